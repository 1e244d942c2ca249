/*
 * Carries JSON between text and value trees and describes type mismatches. Writing walks the tree
 * and formats reals by its own rules, leaving the other scalars to the library. Parsing first
 * scans the raw text for excessive nesting and only then calls the library's parser. A type error
 * starts without a path and gains one piece for each enclosing level that wraps it through
 * within().
 */
#include "models/json_mapping.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace jsonmap {

// The base class is initialised before the members, so the message is built while the three
// strings are still intact; only then are they moved.
JsonTypeError::JsonTypeError(std::string path, std::string expected, std::string found)
    : std::runtime_error((path.empty() ? std::string() : path + ": ") + "expected " + expected + ", found " + found),
      path_(std::move(path)), expected_(std::move(expected)), found_(std::move(found))
{
}

// Builds a new error, message included, with the outer step in front. "price" within "[2]" gives
// "[2].price", and that within "list" gives "list[2].price": an index follows without a dot.
JsonTypeError JsonTypeError::within(const std::string& outer) const
{
    std::string path = outer;
    if (!path_.empty()) path += (path_.front() == '[' ? "" : ".") + path_;
    return JsonTypeError(path, expected_, found_);
}

std::string kindName(const Json& value)
{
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

void throwTypeError(const char* expected, const Json& found)
{
    throw JsonTypeError({}, expected, kindName(found));
}

}  // namespace jsonmap

namespace JsonText {

std::string formatReal(double value)
{
    if (std::isnan(value) || std::isinf(value)) return "null";  // JSON has no such numbers
    // Settled here because the later test value < 0 is false for negative zero and would lose its
    // sign.
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest round-trip digits and exponent: "d.ddde+XX".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i) {
        if (text[i] >= '0' && text[i] <= '9') digits += text[i];
    }
    const int k = static_cast<int>(digits.size());
    // For 12.5 the text is "1.25e+01", so digits is "125", k is 3 and n is 2: the decimal point
    // belongs after the second digit.
    const int n = std::stoi(text.substr(e + 1)) + 1;  // value = 0.digits x 10^n

    std::string out = value < 0 ? "-" : "";
    // Whole numbers: 1500 has digits "15" and n = 4, giving "1500.0". The ".0" keeps the value a
    // real when it is read back.
    if (k <= n && n <= 21) {
        out += digits + std::string(static_cast<size_t>(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<size_t>(n)) + "." + digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        // Small fractions: 0.00125 has digits "125" and n = -2, so two zeros follow the point. The
        // smallest power of ten written this way is 0.000001.
        out += "0." + std::string(static_cast<size_t>(-n), '0') + digits;
    } else {
        // Everything else gets an exponent without padding: 1e21 becomes "1e+21" and 1.5e-7
        // becomes "1.5e-7".
        out += digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
    }
    return out;
}

namespace {

// Arrays and objects are walked by hand because the library's dump of a whole container would
// format the reals inside it its own way. The template serves both JSON types that dump() accepts.
template <class J>
void write(const J& json, std::string& out)
{
    switch (json.type()) {
    case J::value_t::number_float: out += formatReal(json.template get<double>()); break;
    // The replace handler puts a replacement character where a string is not valid UTF-8; the
    // default handler would throw.
    case J::value_t::string: out += json.dump(-1, ' ', false, J::error_handler_t::replace); break;
    case J::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& item : json) {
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
            // Wrapping the key in a JSON value gives it the same quoting and escaping as a string
            // value.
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

}  // namespace

std::string dump(const jsonmap::Json& json)
{
    std::string out;
    write(json, out);
    return out;
}

std::string dump(const nlohmann::json& json)
{
    std::string out;
    write(json, out);
    return out;
}

namespace {

// Where the text opens more than kMaxNesting arrays and objects at once; none
// when it stays within. Brackets inside strings do not count.
std::optional<std::size_t> tooDeepAt(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string and a
            // bracket after it is still ignored.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Exactly kMaxNesting open levels pass; the bracket that opens one more is reported by
            // its index.
            if (++depth > kMaxNesting) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace

jsonmap::Json parse(std::string_view text)
{
    // Uses the library's own syntax error type, so a caller catches excessive depth and malformed
    // text alike. The index is raised by one because the library counts positions from 1.
    if (const auto at = tooDeepAt(text))
        throw jsonmap::Json::parse_error::create(
            101, *at + 1, "values are nested deeper than " + std::to_string(kMaxNesting) + " levels", nullptr);
    return jsonmap::Json::parse(text);
}

// Never throws for bad text: too deep or malformed input both come back as a discarded value,
// which the caller must test with is_discarded() before use.
jsonmap::Json parseOrDiscard(std::string_view text)
{
    if (tooDeepAt(text)) return jsonmap::Json(jsonmap::Json::value_t::discarded);
    return jsonmap::Json::parse(text, nullptr, false);
}

}  // namespace JsonText
