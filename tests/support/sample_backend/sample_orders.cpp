#include "sample_backend/sample_orders.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace {

using OrdersJson = nlohmann::ordered_json;

SampleAnswer ordersEnvelope(int code, OrdersJson data, const std::string& message)
{
    OrdersJson body = OrdersJson::object();
    body["code"] = code;
    body["message"] = message;
    body["data"] = std::move(data);
    return {200, body.dump(), "application/json; charset=utf-8"};
}

SampleAnswer ordersOk(OrdersJson data)
{
    return ordersEnvelope(0, std::move(data), "操作成功");
}

// Money in whole cents, read from a JSON number (absent: 0).
long long ordersCents(const OrdersJson& object, const char* key)
{
    if (!object.is_object() || !object.contains(key) || !object.at(key).is_number()) return 0;
    return std::llround(object.at(key).get<double>() * 100.0);
}

double ordersYuan(long long cents)
{
    return static_cast<double>(cents) / 100.0;
}

OrdersJson ordersValue(const OrdersJson& object, const char* key)
{
    return object.is_object() && object.contains(key) ? object.at(key) : OrdersJson();
}

} // namespace

SampleOrders::SampleOrders(const std::filesystem::path& fixtures)
{
    std::ifstream in(fixtures / "sample_orders.json");
    if (!in) throw std::runtime_error("cannot read fixture " + (fixtures / "sample_orders.json").string());
    m_fixture = Json::parse(in, nullptr, false);
    if (!m_fixture.is_object()) throw std::runtime_error("fixture is not a JSON object: sample_orders.json");
    reset();
}

void SampleOrders::reset()
{
    m_recorded.clear();
    m_members.clear();
    m_orders.clear();
    m_refundedCents.clear();
    m_nextOrder = 1;
    for (const Json& member : m_fixture.value("members", Json::array()))
        if (member.contains("id")) m_members[member.at("id").get<long long>()] = member;
}

std::optional<SampleAnswer> SampleOrders::handle(const SampleRequest& request)
{
    const std::string& path = request.path;
    const std::string& method = request.method;
    std::lock_guard lock(m_mutex);
    if (method == "GET" && path == "sample/orders/recorded") return recorded();
    if (method == "POST" && path == "sample/orders/reset") {
        reset();
        return ordersOk(nullptr);
    }
    if (method == "GET" && path == "api/es-server/credit/list") {
        Json page = Json::object();
        const Json signers = m_fixture.value("signers", Json::array());
        page["total"] = signers.size();
        page["pages"] = 1;
        page["list"] = signers;
        return ordersOk(page);
    }
    if (method == "GET" && path == "api/es-server/weChatMember/getForm") return ordersOk(m_fixture.value("memberForm", Json::array()));
    if (method == "GET" && (path == "api/order-server/offline/findOrderAmountByMember" ||
                            path == "api/es-server/shop/balance/getTotalRecharge")) {
        const std::string id = request.param("memberId").value_or("");
        const Json statistics = m_fixture.value("memberStatistics", Json::object()).value(id, Json());
        if (statistics.is_null()) return ordersOk(nullptr);
        Json data = Json::object();
        if (path.find("Recharge") != std::string::npos) data["recharge"] = ordersValue(statistics, "recharge");
        else {
            data["amount"] = ordersValue(statistics, "amount");
            data["count"] = ordersValue(statistics, "count");
        }
        return ordersOk(data);
    }

    static const std::map<std::string, std::string> payments = {
        {"api/order-server/offline/cashPaid", "cash"},
        {"api/order-server/offline/balancePaid", "balance"},
        {"api/order-server/credit/cashPaid", "credit"},
    };
    const bool isRefund = path == "api/order-server/offline/refund";
    const auto payment = payments.find(path);
    if (method != "POST" || (!isRefund && payment == payments.end())) return std::nullopt;

    const Json body = Json::parse(request.body, nullptr, false);
    Json entry = Json::object();
    entry["method"] = method;
    entry["path"] = path;
    entry["body"] = body.is_discarded() ? Json(request.body) : body;
    m_recorded.push_back(entry);
    if (!body.is_object()) return ordersEnvelope(400, nullptr, "请求体不是 JSON 对象");
    return isRefund ? refund(body) : pay(request, body, payment->second);
}

SampleAnswer SampleOrders::pay(const SampleRequest&, const Json& body, const std::string& kind)
{
    const long long total = ordersCents(body, "totalPrice");
    const long long paid = ordersCents(body, "paidAmount");
    if (!body.contains("details") || !body.at("details").is_array() || body.at("details").empty())
        return ordersEnvelope(4001, nullptr, "订单没有商品");
    if (paid < 0 || paid > total) return ordersEnvelope(4002, nullptr, "实付金额不正确");
    if (kind == "cash" && ordersCents(body, "collection") < paid) return ordersEnvelope(4003, nullptr, "实收金额不足");
    if (kind == "credit" && !body.value("creditId", Json()).is_number_integer())
        return ordersEnvelope(4004, nullptr, "请选择签单人");

    const Json memberId = ordersValue(body, "memberId");
    Json* member = nullptr;
    if (memberId.is_number_integer()) {
        const auto it = m_members.find(memberId.get<long long>());
        if (it != m_members.end()) member = &it->second;
    }
    if (kind == "balance") {
        if (!member) return ordersEnvelope(4005, nullptr, "会员不存在");
        const long long balance = ordersCents(*member, "balance");
        if (balance < paid) return ordersEnvelope(4006, nullptr, "储值余额不足");
        (*member)["balance"] = ordersYuan(balance - paid);
    }

    if (member && ordersValue(body, "orderType") == Json(2))
        (*member)["balance"] = ordersYuan(ordersCents(*member, "balance") + paid + ordersCents(body, "givenBalance"));

    const std::string orderNo = (kind == "credit" ? "QD" : "XS") + std::to_string(100000 + m_nextOrder++);
    Json order = Json::object();
    order["orderNo"] = orderNo;
    order["createTime"] = ordersValue(body, "createTime");
    order["payWay"] = ordersValue(body, "payWay");
    order["totalPrice"] = ordersValue(body, "totalPrice");
    order["paidAmount"] = ordersValue(body, "paidAmount");
    order["discount"] = ordersValue(body, "discount");
    order["collection"] = ordersValue(body, "collection");
    order["changes"] = ordersValue(body, "changes");
    order["memberId"] = member ? memberId : Json();
    order["customerPhone"] = member ? ordersValue(*member, "phone") : Json();
    order["point"] = member ? Json(paid / 100) : Json();
    order["pointDeduction"] = ordersValue(body, "pointDeduction");
    order["orderType"] = ordersValue(body, "orderType");
    order["givenBalance"] = ordersValue(body, "givenBalance");
    order["areaName"] = ordersValue(body, "areaName");
    order["deskName"] = ordersValue(body, "deskName");
    order["number"] = ordersValue(body, "number");
    Json lines = Json::array();
    for (const Json& detail : body.at("details")) {
        Json line = Json::object();
        for (const char* key : {"name", "type", "count", "price", "note", "tastes", "commodityId", "sumPrice"})
            line[key] = ordersValue(detail, key);
        lines.push_back(line);
    }
    order[kind == "credit" ? "orderCreditDetail" : "orderOfflineDetail"] = lines;
    if (member) (*member)["point"] = ordersValue(*member, "point").is_number()
                                         ? Json(ordersValue(*member, "point").get<double>() + double(paid / 100))
                                         : Json(double(paid / 100));
    m_orders[orderNo] = order;
    return ordersOk(order);
}

SampleAnswer SampleOrders::refund(const Json& body)
{
    const long long refund = ordersCents(body, "refundAmount");
    if (refund <= 0) return ordersEnvelope(4101, nullptr, "退款金额不正确");
    long long lines = 0;
    const Json details = ordersValue(body, "refundDetails");
    if (details.is_array())
        for (const Json& line : details) lines += ordersCents(line, "sumPrice");
    if (lines > refund) return ordersEnvelope(4102, nullptr, "退货商品金额超过退款金额");
    const Json original = ordersValue(body, "originalOrderNo");
    if (original.is_string()) {
        const auto it = m_orders.find(original.get<std::string>());
        const long long paid = it != m_orders.end() ? ordersCents(it->second, "paidAmount")
                                                    : ordersCents(body, "originalAmount");
        long long& refunded = m_refundedCents[original.get<std::string>()];
        if (refunded + refund > paid) return ordersEnvelope(4103, nullptr, "退款金额超过订单实付金额");
        refunded += refund;
    }
    Json order = Json::object();
    order["orderNo"] = "TK" + std::to_string(100000 + m_nextOrder++);
    order["createTime"] = ordersValue(body, "createTime");
    order["originalOrderNo"] = original;
    order["refundAmount"] = ordersValue(body, "refundAmount");
    order["payWay"] = ordersValue(body, "payWay");
    Json lineOut = Json::array();
    if (details.is_array()) {
        for (const Json& detail : details) {
            Json line = Json::object();
            line["name"] = ordersValue(detail, "name");
            line["type"] = ordersValue(detail, "type");
            line["refundCount"] = ordersValue(detail, "refundCount");
            line["refundPrice"] = ordersValue(detail, "refundPrice");
            line["sumPrice"] = ordersValue(detail, "sumPrice");
            lineOut.push_back(line);
        }
    }
    order["orderOfflineDetail"] = lineOut;
    return ordersOk(order);
}

nlohmann::ordered_json SampleOrders::memberFigures(long long memberId)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_members.find(memberId);
    if (it == m_members.end()) return Json();
    Json figures = Json::object();
    figures["balance"] = ordersValue(it->second, "balance");
    figures["point"] = ordersValue(it->second, "point");
    return figures;
}

SampleAnswer SampleOrders::recorded() const
{
    Json data = Json::object();
    data["requests"] = m_recorded;
    return ordersOk(data);
}
