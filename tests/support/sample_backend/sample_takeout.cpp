#include "sample_backend/sample_takeout.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using TakeOutJson = nlohmann::ordered_json;

SampleAnswer takeOutEnvelope(int code, TakeOutJson data, const std::string& message)
{
    TakeOutJson body = TakeOutJson::object();
    body["code"] = code;
    body["message"] = message;
    body["data"] = std::move(data);
    return {200, body.dump(), "application/json; charset=utf-8"};
}

long long takeOutNumberParam(const SampleRequest& request, const char* key, long long fallback)
{
    const std::optional<std::string> text = request.param(key);
    if (!text || text->empty()) return fallback;
    try {
        return std::stoll(*text);
    } catch (const std::exception&) {
        return fallback;
    }
}

// Counts a switch down by one; true while it was above 0.
bool takeOutUseOne(TakeOutJson& switches, const char* key)
{
    if (!switches.contains(key) || !switches.at(key).is_number_integer()) return false;
    const long long left = switches.at(key).get<long long>();
    if (left <= 0) return false;
    switches[key] = left - 1;
    return true;
}

}  // namespace

SampleTakeOut::SampleTakeOut(const std::filesystem::path& fixtures)
{
    std::ifstream in(fixtures / "takeout.json");
    if (!in) throw std::runtime_error("cannot read fixture " + (fixtures / "takeout.json").string());
    m_fixture = Json::parse(in, nullptr, false);
    if (!m_fixture.is_object()) throw std::runtime_error("fixture is not a JSON object: takeout.json");
}

std::optional<SampleAnswer> SampleTakeOut::handle(const SampleRequest& request)
{
    const std::string& path = request.path;
    const std::string& method = request.method;
    std::lock_guard lock(m_mutex);
    if (method == "GET" && path == "sample/takeout/recorded") {
        Json data = Json::object();
        data["requests"] = m_recorded;
        return takeOutEnvelope(0, data, "操作成功");
    }
    if (method == "POST" && path == "sample/takeout/reset") {
        m_recorded.clear();
        m_switches = Json::object();
        return takeOutEnvelope(0, nullptr, "操作成功");
    }
    if (method == "POST" && path == "sample/takeout/switches") {
        const Json body = Json::parse(request.body, nullptr, false);
        if (!body.is_object()) return takeOutEnvelope(1402, nullptr, "参数错误");
        for (const auto& [key, value] : body.items()) m_switches[key] = value;
        return takeOutEnvelope(0, m_switches, "操作成功");
    }
    if (method != "GET") return std::nullopt;
    const bool known = path == "api/es-server/wechat/getMiniproparmSetting" ||
                       path == "api/order-server/takeOutOrder/list-take-out-food-order" ||
                       path == "api/order-server/takeOutOrder/get-take-out-food-order-info";
    if (!known) return std::nullopt;
    Json entry = Json::object();
    entry["method"] = method;
    entry["path"] = path;
    Json query = Json::object();
    for (const auto& [key, value] : request.query) query[key] = value;
    entry["query"] = query;
    m_recorded.push_back(entry);
    if (path == "api/es-server/wechat/getMiniproparmSetting") return settings();
    if (path == "api/order-server/takeOutOrder/list-take-out-food-order") return waitingOrders(request);
    return details(request);
}

SampleAnswer SampleTakeOut::settings()
{
    if (takeOutUseOne(m_switches, "settingsWithoutData")) return takeOutEnvelope(0, nullptr, "操作成功");
    Json data = m_fixture.value("settings", Json::object());
    // The back end's clock, as epoch milliseconds in a text.
    data["date"] = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count());
    for (const char* key : {"receipt", "sendSettingUser", "timeOut", "date"}) {
        if (!m_switches.contains(key)) continue;
        if (m_switches.at(key).is_null())
            data.erase(key);
        else
            data[key] = m_switches.at(key);
    }
    return takeOutEnvelope(0, data, "操作成功");
}

SampleAnswer SampleTakeOut::waitingOrders(const SampleRequest& request)
{
    if (m_switches.value("listFails", false)) return takeOutEnvelope(5002, nullptr, "外卖订单查询失败");
    std::vector<std::string> numbers;
    if (m_switches.contains("waitingOrders") && m_switches.at("waitingOrders").is_array()) {
        for (const Json& number : m_switches.at("waitingOrders")) numbers.push_back(number.get<std::string>());
    } else {
        const long long count = m_fixture.value("waitingCount", 0LL);
        for (long long i = 1; i <= count; ++i) {
            char number[32];
            std::snprintf(number, sizeof number, "TO2026121500%04lld", i);
            numbers.emplace_back(number);
        }
    }
    const long long status = takeOutNumberParam(request, "status", 0);
    const long long page = std::max(1LL, takeOutNumberParam(request, "page", 1));
    const long long size = std::max(1LL, takeOutNumberParam(request, "size", 10));
    Json list = Json::array();
    if (status == 2 || status == 0) {
        const long long first = (page - 1) * size;
        for (long long i = first; i < static_cast<long long>(numbers.size()) && i < first + size; ++i) {
            Json order = Json::object();
            order["id"] = 9000 + i;
            order["status"] = 2;
            order["orderNo"] = numbers[static_cast<std::size_t>(i)];
            order["amount"] = 39.5;
            order["createTime"] = "2026-12-15 11:20:05";
            order["memberPhone"] = "13800138000";
            order["readStatus"] = 0;
            list.push_back(order);
        }
    }
    Json data = Json::object();
    data["total"] = numbers.size();
    data["pages"] = (static_cast<long long>(numbers.size()) + size - 1) / size;
    data["list"] = list;
    return takeOutEnvelope(0, data, "操作成功");
}

SampleAnswer SampleTakeOut::details(const SampleRequest& request)
{
    if (takeOutUseOne(m_switches, "detailsFailures")) return takeOutEnvelope(5003, nullptr, "外卖订单详情查询失败");
    const std::string orderNo = request.param("orderNo").value_or("");
    if (orderNo.empty()) return takeOutEnvelope(1402, nullptr, "参数错误");
    Json order = m_fixture.value("order", Json::object());
    order["orderNo"] = orderNo;
    for (const char* key : {"orderStatus", "originalOrderNo"}) {
        if (!m_switches.contains(key)) continue;
        order[std::string(key) == "orderStatus" ? "status" : key] = m_switches.at(key);
    }
    return takeOutEnvelope(0, order, "操作成功");
}
