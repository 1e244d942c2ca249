#include "models/json_mapping.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace jsonmap {

JsonTypeError::JsonTypeError(std::string path, std::string expected, std::string found)
    : std::runtime_error((path.empty() ? std::string() : path + ": ") + "expected " + expected + ", found " + found),
      path_(std::move(path)), expected_(std::move(expected)), found_(std::move(found)) {}

JsonTypeError JsonTypeError::within(const std::string &outer) const {
    std::string path = outer;
    if (!path_.empty()) path += (path_.front() == '[' ? "" : ".") + path_;
    return JsonTypeError(path, expected_, found_);
}

std::string kindName(const Json &value) {
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer " + value.dump();
    case Json::value_t::number_float: return "real " + JsonText::formatReal(value.get<double>());
    case Json::value_t::string: return "text";
    case Json::value_t::array: return "array";
    case Json::value_t::object: return "object";
    default: return "binary";
    }
}

void throwTypeError(const char *expected, const Json &found) { throw JsonTypeError({}, expected, kindName(found)); }

} // namespace jsonmap

namespace JsonText {

std::string formatReal(double value) {
    if (std::isnan(value) || std::isinf(value)) return "null"; // JSON has no such numbers
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest round-trip digits and the decimal exponent, from to_chars' scientific form.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const bool negative = sci.front() == '-';
    if (negative) sci.erase(0, 1);
    const auto ePos = sci.find('e');
    std::string digits = sci.substr(0, ePos);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-6 && magnitude < 1e21) {
        const int pointAt = exponent + 1; // digits before the decimal point
        if (pointAt <= 0) {
            out += "0." + std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
        } else if (static_cast<std::size_t>(pointAt) >= digits.size()) {
            out += digits + std::string(static_cast<std::size_t>(pointAt) - digits.size(), '0') + ".0";
        } else {
            out += digits.substr(0, pointAt) + "." + digits.substr(pointAt);
        }
    } else {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "e";
        out += exponent < 0 ? "-" : "+";
        out += std::to_string(std::abs(exponent));
    }
    return out;
}

namespace {

template <class J>
void write(const J &json, std::string &out) {
    switch (json.type()) {
    case J::value_t::number_float: out += formatReal(json.template get<double>()); break;
    case J::value_t::string:
        out += json.dump(-1, ' ', false, J::error_handler_t::replace);
        break;
    case J::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto &item : json) {
            if (!first) out += ',';
            first = false;
            write(item, out);
        }
        out += ']';
        break;
    }
    case J::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (!first) out += ',';
            first = false;
            out += J(it.key()).dump(-1, ' ', false, J::error_handler_t::replace);
            out += ':';
            write(it.value(), out);
        }
        out += '}';
        break;
    }
    default: out += json.dump(); break;
    }
}

} // namespace

std::string dump(const jsonmap::Json &json) {
    std::string out;
    write(json, out);
    return out;
}

std::string dump(const nlohmann::json &json) {
    std::string out;
    write(json, out);
    return out;
}

jsonmap::Json parse(std::string_view text) { return jsonmap::Json::parse(text); }

} // namespace JsonText
