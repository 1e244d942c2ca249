#include "sample_backend/sample_takeout.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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

SampleAnswer takeOutOk(TakeOutJson data = nullptr)
{
    return takeOutEnvelope(0, std::move(data), "操作成功");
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

bool takeOutFlag(const TakeOutJson& switches, const char* key)
{
    return switches.contains(key) && switches.at(key).is_boolean() && switches.at(key).get<bool>();
}

long long takeOutCents(const TakeOutJson& object, const char* key)
{
    if (!object.is_object() || !object.contains(key) || !object.at(key).is_number()) return 0;
    return std::llround(object.at(key).get<double>() * 100.0);
}

long long takeOutStatus(const TakeOutJson& order)
{
    return order.contains("status") && order.at("status").is_number_integer() ? order.at("status").get<long long>() : 0;
}

std::string takeOutText(const TakeOutJson& object, const char* key)
{
    return object.is_object() && object.contains(key) && object.at(key).is_string() ? object.at(key).get<std::string>()
                                                                                    : std::string();
}

// The path without its leading slashes: the station asks some paths with one.
std::string takeOutPath(const std::string& path)
{
    std::size_t start = 0;
    while (start < path.size() && path[start] == '/') ++start;
    return path.substr(start);
}

const char* const kTakeOutPaths[] = {
    "api/es-server/wechat/getMiniproparmSetting",
    "api/order-server/takeOutOrder/list-take-out-food-order",
    "api/order-server/takeOutOrder/get-take-out-food-order-info",
    "api/order-server/takeOutOrder/take-out-food-order-accept-or-refuse",
    "api/order-server/takeOutOrder/user-pick-up-goods",
    "api/order-server/takeOutOrder/take-out-food-stop-refund-order",
    "api/es-server/shop/mac/set/findPosSetting",
    "api/es-server/shop/mac/set/add",
};

}  // namespace

SampleTakeOut::SampleTakeOut(const std::filesystem::path& fixtures)
{
    std::ifstream in(fixtures / "takeout.json");
    if (!in) throw std::runtime_error("cannot read fixture " + (fixtures / "takeout.json").string());
    m_fixture = Json::parse(in, nullptr, false);
    if (!m_fixture.is_object()) throw std::runtime_error("fixture is not a JSON object: takeout.json");
    reset();
}

void SampleTakeOut::reset()
{
    m_recorded.clear();
    m_switches = Json::object();
    m_orders.clear();
    for (const Json& order : m_fixture.value("orders", Json::array()))
        m_orders[takeOutText(order, "orderNo")] = order;
    m_refundedCents.clear();
    m_posSettings.clear();
    m_gateOpen = true;
    m_gateOpened.notify_all();
}

void SampleTakeOut::passGate(std::unique_lock<std::mutex>& lock)
{
    if (!takeOutFlag(m_switches, "holdActions")) return;
    m_gateOpen = false;
    m_gateOpened.wait(lock, [this] { return m_gateOpen; });
}

SampleTakeOut::Json* SampleTakeOut::storedOrder(const std::string& orderNo)
{
    const auto it = m_orders.find(orderNo);
    return it == m_orders.end() ? nullptr : &it->second;
}

bool SampleTakeOut::isTakeOutRefund(const SampleRequest& request) const
{
    if (request.method != "POST" || takeOutPath(request.path) != "api/order-server/offline/refund") return false;
    const Json body = Json::parse(request.body, nullptr, false);
    return body.is_object() && m_orders.contains(takeOutText(body, "originalOrderNo"));
}

std::optional<SampleAnswer> SampleTakeOut::handle(const SampleRequest& request)
{
    const std::string path = takeOutPath(request.path);
    const std::string& method = request.method;
    std::unique_lock lock(m_mutex);
    if (method == "GET" && path == "sample/takeout/recorded") {
        Json data = Json::object();
        data["requests"] = m_recorded;
        return takeOutOk(data);
    }
    if (method == "GET" && path == "sample/takeout/stored") {
        const Json* stored = storedOrder(request.param("orderNo").value_or(""));
        return takeOutOk(stored ? *stored : Json());
    }
    if (method == "POST" && path == "sample/takeout/reset") {
        reset();
        return takeOutOk();
    }
    if (method == "POST" && path == "sample/takeout/release") {
        m_gateOpen = true;
        m_gateOpened.notify_all();
        return takeOutOk();
    }
    if (method == "POST" && (path == "sample/takeout/switches" || path == "sample/takeout/orders")) {
        const Json body = Json::parse(request.body, nullptr, false);
        if (!body.is_object()) return takeOutEnvelope(1402, nullptr, "参数错误");
        if (path == "sample/takeout/switches") {
            for (const auto& [key, value] : body.items()) m_switches[key] = value;
            return takeOutOk(m_switches);
        }
        for (const auto& [orderNo, fields] : body.items()) {
            Json* order = storedOrder(orderNo);
            if (!order) {
                Json made = m_fixture.value("order", Json::object());
                made["orderNo"] = orderNo;
                order = &(m_orders[orderNo] = made);
            }
            if (fields.is_object())
                for (const auto& [key, value] : fields.items()) (*order)[key] = value;
        }
        return takeOutOk();
    }

    const bool takeOutRefund = isTakeOutRefund(request);
    const bool known = takeOutRefund || std::find(std::begin(kTakeOutPaths), std::end(kTakeOutPaths), path) !=
                                            std::end(kTakeOutPaths);
    if (!known) return std::nullopt;
    Json entry = Json::object();
    entry["method"] = method;
    entry["path"] = path;
    Json query = Json::object();
    for (const auto& [key, value] : request.query) query[key] = value;
    entry["query"] = query;
    const Json body = Json::parse(request.body, nullptr, false);
    if (method == "POST") entry["body"] = body.is_discarded() ? Json(request.body) : body;
    m_recorded.push_back(entry);

    if (path == "api/es-server/wechat/getMiniproparmSetting") return settings();
    if (path == "api/order-server/takeOutOrder/list-take-out-food-order") return orderList(request);
    if (path == "api/order-server/takeOutOrder/get-take-out-food-order-info") return details(request);
    if (path == "api/es-server/shop/mac/set/findPosSetting") return findPosSetting(request);
    if (path == "api/es-server/shop/mac/set/add") return addPosSetting(body);

    // The actions on an order: they answer once the gate is open.
    passGate(lock);
    if (takeOutRefund) return refund(body);
    if (path == "api/order-server/takeOutOrder/take-out-food-order-accept-or-refuse") return acceptOrRefuse(request);
    if (path == "api/order-server/takeOutOrder/user-pick-up-goods") return pickUp(request);
    return stopRefund(request);
}

SampleAnswer SampleTakeOut::settings()
{
    if (takeOutFlag(m_switches, "settingsFail")) return takeOutEnvelope(5001, nullptr, "外卖设置查询失败");
    if (takeOutUseOne(m_switches, "settingsWithoutData")) return takeOutOk();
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
    return takeOutOk(data);
}

SampleAnswer SampleTakeOut::orderList(const SampleRequest& request)
{
    if (m_switches.value("listFails", false)) return takeOutEnvelope(5002, nullptr, "外卖订单查询失败");
    return takeOutFlag(m_switches, "storeList") ? storedOrders(request) : waitingOrders(request);
}

SampleAnswer SampleTakeOut::waitingOrders(const SampleRequest& request)
{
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
    return takeOutOk(data);
}

SampleAnswer SampleTakeOut::storedOrders(const SampleRequest& request)
{
    const std::optional<long long> status =
        request.param("status") ? std::optional<long long>(takeOutNumberParam(request, "status", 0)) : std::nullopt;
    const std::string start = request.param("startTime").value_or("");
    const std::string end = request.param("endTime").value_or("");
    const std::string keyword = request.param("keyword").value_or("");
    const long long page = std::max(1LL, takeOutNumberParam(request, "page", 1));
    const long long size = std::max(1LL, takeOutNumberParam(request, "size", 10));

    std::vector<const Json*> found;
    for (const auto& [orderNo, order] : m_orders) {
        const std::string created = takeOutText(order, "createTime");
        if (status && takeOutStatus(order) != *status) continue;
        // Date-time texts of one format compare as they read.
        if (!start.empty() && created < start) continue;
        if (!end.empty() && created > end) continue;
        if (!keyword.empty() && orderNo.find(keyword) == std::string::npos) continue;
        found.push_back(&order);
    }
    std::stable_sort(found.begin(), found.end(), [](const Json* a, const Json* b) {
        const std::string at = takeOutText(*a, "createTime");
        const std::string bt = takeOutText(*b, "createTime");
        return at != bt ? at > bt : takeOutText(*a, "orderNo") > takeOutText(*b, "orderNo");
    });
    Json list = Json::array();
    const long long first = (page - 1) * size;
    for (long long i = first; i < static_cast<long long>(found.size()) && i < first + size; ++i) {
        const Json& order = *found[static_cast<std::size_t>(i)];
        Json row = Json::object();
        row["id"] = order.value("id", Json());
        row["status"] = order.value("status", Json());
        row["orderNo"] = order.value("orderNo", Json());
        row["amount"] = order.value("paidAmount", Json());
        row["createTime"] = order.value("createTime", Json());
        row["memberPhone"] = order.value("memberPhone", Json());
        row["readStatus"] = 0;
        list.push_back(row);
    }
    Json data = Json::object();
    data["total"] = found.size();
    data["pages"] = (static_cast<long long>(found.size()) + size - 1) / size;
    data["list"] = list;
    return takeOutOk(data);
}

SampleAnswer SampleTakeOut::details(const SampleRequest& request)
{
    if (takeOutUseOne(m_switches, "detailsFailures")) return takeOutEnvelope(5003, nullptr, "外卖订单详情查询失败");
    const std::string orderNo = request.param("orderNo").value_or("");
    if (orderNo.empty()) return takeOutEnvelope(1402, nullptr, "参数错误");
    if (const Json* stored = storedOrder(orderNo)) return takeOutOk(*stored);
    Json order = m_fixture.value("order", Json::object());
    order["orderNo"] = orderNo;
    for (const char* key : {"orderStatus", "originalOrderNo"}) {
        if (!m_switches.contains(key)) continue;
        order[std::string(key) == "orderStatus" ? "status" : key] = m_switches.at(key);
    }
    return takeOutOk(order);
}

SampleAnswer SampleTakeOut::acceptOrRefuse(const SampleRequest& request)
{
    if (takeOutUseOne(m_switches, "actionFails")) return takeOutEnvelope(5007, nullptr, "接单操作失败");
    Json* order = storedOrder(request.param("orderNo").value_or(""));
    if (!order) return takeOutEnvelope(5005, nullptr, "订单不存在");
    const long long optState = takeOutNumberParam(request, "optState", 0);
    if (optState != 1 && optState != 2) return takeOutEnvelope(1402, nullptr, "参数错误");
    if (takeOutStatus(*order) != 2) return takeOutEnvelope(5006, nullptr, "订单状态已变更");
    if (optState == 1) {
        (*order)["status"] = order->value("sendType", Json()) == Json(1) ? 10 : 5;
        (*order)["isReceipt"] = 0;
        (*order)["operation"] = "林晓";
    } else {
        (*order)["status"] = 4;
    }
    return takeOutOk();
}

SampleAnswer SampleTakeOut::pickUp(const SampleRequest& request)
{
    if (takeOutUseOne(m_switches, "actionFails")) return takeOutEnvelope(5007, nullptr, "确认取货失败");
    Json* order = storedOrder(request.param("orderNo").value_or(""));
    if (!order) return takeOutEnvelope(5005, nullptr, "订单不存在");
    if (takeOutStatus(*order) != 10) return takeOutEnvelope(5006, nullptr, "订单状态已变更");
    (*order)["status"] = 5;
    return takeOutOk();
}

SampleAnswer SampleTakeOut::stopRefund(const SampleRequest& request)
{
    if (takeOutUseOne(m_switches, "actionFails")) return takeOutEnvelope(5007, nullptr, "终止退款失败");
    Json* order = storedOrder(request.param("refundOrderNo").value_or(""));
    if (!order) return takeOutEnvelope(5005, nullptr, "订单不存在");
    if (!order->value("refundFail", false)) return takeOutEnvelope(5006, nullptr, "订单状态已变更");
    (*order)["refundFail"] = false;
    (*order)["status"] = 7;
    return takeOutOk();
}

SampleAnswer SampleTakeOut::refund(const Json& body)
{
    if (takeOutFlag(m_switches, "refundFails")) return takeOutEnvelope(5009, nullptr, "外卖退款失败");
    const std::string orderNo = takeOutText(body, "originalOrderNo");
    Json* order = storedOrder(orderNo);
    const long long status = order ? takeOutStatus(*order) : 0;
    if (!order || (status != 5 && status != 10)) return takeOutEnvelope(5006, nullptr, "订单状态已变更");
    const long long amount = takeOutCents(body, "refundAmount");
    long long& refunded = m_refundedCents[orderNo];
    if (amount <= 0 || refunded + amount > takeOutCents(*order, "paidAmount"))
        return takeOutEnvelope(4103, nullptr, "退款金额超过订单实付金额");
    refunded += amount;
    (*order)["refundAmount"] = static_cast<double>(refunded) / 100.0;
    const bool cash = body.value("refundType", Json()) == Json(2);
    if (cash) {
        (*order)["status"] = 7;
    } else if (takeOutFlag(m_switches, "originalRefundFails")) {
        (*order)["status"] = 8;
        (*order)["refundFail"] = true;
    } else {
        (*order)["status"] = 6;
    }
    Json answer = Json::object();
    answer["orderNo"] = "TKW" + orderNo;
    answer["originalOrderNo"] = orderNo;
    answer["refundAmount"] = body.value("refundAmount", Json());
    answer["createTime"] = body.value("createTime", Json());
    return takeOutOk(answer);
}

SampleAnswer SampleTakeOut::findPosSetting(const SampleRequest& request)
{
    if (takeOutFlag(m_switches, "posReadFails")) return takeOutEnvelope(5010, nullptr, "接单设置查询失败");
    const std::string macNo = request.param("macNo").value_or("");
    if (macNo.empty()) return takeOutEnvelope(1402, nullptr, "参数错误");
    const auto saved = m_posSettings.find(macNo);
    const Json types = saved != m_posSettings.end()
                           ? saved->second
                           : m_fixture.value("posSetting", Json::object()).value("types", Json::array());
    Json list = Json::array();
    for (const Json& type : types) {
        Json item = Json::object();
        item["macNo"] = macNo;
        item["shopId"] = 101;
        item["type"] = type;
        list.push_back(item);
    }
    return takeOutOk(list);
}

SampleAnswer SampleTakeOut::addPosSetting(const Json& body)
{
    if (takeOutFlag(m_switches, "posSaveFails")) return takeOutEnvelope(5011, nullptr, "接单设置保存失败");
    const std::string macNo = takeOutText(body, "macNo");
    if (macNo.empty() || !body.contains("list") || !body.at("list").is_array())
        return takeOutEnvelope(1402, nullptr, "参数错误");
    Json types = Json::array();
    for (const Json& item : body.at("list"))
        if (item.is_object() && item.value("status", Json()) == Json(1)) types.push_back(item.value("type", Json()));
    m_posSettings[macNo] = types;
    return takeOutOk();
}
