/*
 * Takes payments and refunds, keeps them beside the fixture's orders and serves them as list,
 * details and sign-bill pages. handle locks the mutex for the request and the methods it calls
 * rely on that; keepDeskSale, memberFigures and takings lock it themselves, so they must not be
 * called while it is held. A payment runs through pay, paidOrder and keptSale and ends in two
 * stores: m_orders, by order number, sets the limit for refunds, and m_offline is what the order
 * tab reads. reset rebuilds this state from the fixture, with its dates moved towards the clock's
 * start.
 */
#include "sample_backend/sample_orders.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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
    // Rounded, not cut off: 19.99 times 100 is slightly below 1999 as a double and would lose a
    // cent in a plain conversion.
    return std::llround(object.at(key).get<double>() * 100.0);
}

// Money at the precision the till's records keep (0.856 kg at 6.98 is
// 5.97488), in billionths of a yuan, read from a JSON number (absent: 0).
long long ordersExact(const OrdersJson& object, const char* key)
{
    if (!object.is_object() || !object.contains(key) || !object.at(key).is_number()) return 0;
    // 5.97488 becomes 5974880000. At this scale a long long holds about 9.2 billion yuan.
    return std::llround(object.at(key).get<double>() * 1e9);
}

double ordersYuan(long long cents)
{
    return static_cast<double>(cents) / 100.0;
}

// Gives a copy, and null for a missing key. Records built from it therefore carry a key with null
// where the source has none, and callers cannot tell the two apart.
OrdersJson ordersValue(const OrdersJson& object, const char* key)
{
    return object.is_object() && object.contains(key) ? object.at(key) : OrdersJson();
}

std::string ordersText(const OrdersJson& object, const char* key)
{
    const OrdersJson value = ordersValue(object, key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

// The list code of an order: a sale naming the sale it returns is a return
// (2), the back end's recharge (2) is 3; the other codes stay.
int ordersListType(const OrdersJson& order)
{
    const OrdersJson type = ordersValue(order, "orderType");
    // An order without an integer type counts as a sale. Type 1 with an original number gives 2,
    // type 2 gives 3 and type 4 stays 4. The stored codes differ from these, so compare a
    // requested type with this result, not with the stored field.
    const int code = type.is_number_integer() ? type.get<int>() : 1;
    if (code == 1 && !ordersText(order, "originalOrderNo").empty()) return 2;
    if (code == 2) return 3;
    return code;
}

// The list row of an order.
OrdersJson ordersRow(const OrdersJson& order)
{
    OrdersJson row = OrdersJson::object();
    // The list carries the type as text, "2" for a return, while the stored order holds a number.
    row["orderType"] = std::to_string(ordersListType(order));
    for (const char* key : {"signatureClerk", "orderNo", "isPay", "orderId", "totalPrice", "payWay", "createTime",
                            "cashier", "givenBalance", "paidAmount", "refundAmount", "isRefund", "customerPhone"})
        row[key] = ordersValue(order, key);
    return row;
}

// The lines of an order as the order request sent them.
OrdersJson ordersLines(const OrdersJson& details)
{
    OrdersJson lines = OrdersJson::array();
    // Missing or malformed details give an empty array, so an order still has lines to walk
    // through.
    if (!details.is_array()) return lines;
    for (const OrdersJson& detail : details) {
        OrdersJson line = OrdersJson::object();
        for (const char* key : {"name", "specification", "type", "unit", "count", "price", "totalPrice", "buyingPrice",
                                "commodityId", "barcode", "note", "tastes", "commodityType", "sunId", "addMaterialId",
                                "discountType", "fold", "sumPrice"})
            line[key] = ordersValue(detail, key);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

SampleOrders::SampleOrders(const std::filesystem::path& fixtures, SampleClock clock) : m_clock(clock)
{
    std::ifstream in(fixtures / "sample_orders.json");
    if (!in) throw std::runtime_error("cannot read fixture " + (fixtures / "sample_orders.json").string());
    m_fixture = Json::parse(in, nullptr, false);
    if (!m_fixture.is_object()) throw std::runtime_error("fixture is not a JSON object: sample_orders.json");
    // Comes last, because it builds the orders from m_fixture and moves their dates by m_clock. No
    // lock is needed here: no other thread can know the object yet.
    reset();
}

long long SampleOrders::fixtureDayShift() const
{
    const std::string asOf = m_fixture.value("asOf", std::string());
    const std::optional<long long> asOfMs = SampleClock::parseLocal(asOf);
    // Without a readable asOf the fixture's dates stay as they are written.
    if (!asOfMs) return 0;
    const std::string start = SampleClock::localText(m_clock.startMs());
    // Whole calendar days from the fixture's day to the start's, counted at noon (an hour's daylight saving aside).
    const auto noonOf = [](const std::string& text) {
        return SampleClock::parseLocal(text.substr(0, 10) + " 12:00:00").value_or(0);
    };
    // The rounding absorbs a changed clock: noon to noon over three days may be 71 hours, which is
    // 2.96 days and rounds to 3.
    long long days = std::llround(static_cast<double>(noonOf(start) - noonOf(asOf)) / 86'400'000.0);
    // An order of the fixture's day after the start's time of day would lie ahead of the start.
    if (start.substr(11) < asOf.substr(11)) --days;
    // With an asOf at 18:00 and a start three days later at 09:00, the 3 days drop to 2, so an
    // order made at 17:30 on the fixture's day lands on the evening before the start.
    return days;
}

void SampleOrders::reset()
{
    // Except in the constructor, the caller holds the mutex. Fixture and clock stay; orders,
    // balances, refund sums, takings, switches and both request records begin anew, and the next
    // order number is 100001 again.
    m_recorded.clear();
    m_members.clear();
    m_orders.clear();
    m_refunded.clear();
    m_takings.clear();
    m_nextOrder = 1;
    m_listSwitch = Json::object();
    m_listQueries = Json::array();
    // Payments change these copies and not the fixture, which is how a reset brings the first
    // balances back.
    for (const Json& member : m_fixture.value("members", Json::array()))
        if (member.contains("id")) m_members[member.at("id").get<long long>()] = member;

    m_offline.clear();
    m_nextOrderId = 1;
    // One shift serves the fixture's orders and the generated sales alike, so their distance in
    // days is kept.
    const long long days = fixtureDayShift();
    for (Json order : m_fixture.value("offlineOrders", Json::array())) {
        order["createTime"] = SampleClock::movedByDays(ordersText(order, "createTime"), days);
        m_offline.push_back(order);
        // Stays one above the highest id seen, so an order kept later cannot take the id of one
        // from the fixture.
        m_nextOrderId = std::max(m_nextOrderId, order.value("orderId", 0LL) + 1);
    }
    // Plain cash sales of one day, for paging.
    const Json filler = m_fixture.value("fillerSales", Json::object());
    const long long count = filler.value("count", 0LL);
    // Without a firstId the sales follow on from the ids of the orders read above.
    const long long firstId = filler.value("firstId", m_nextOrderId);
    for (long long i = 0; i < count; ++i) {
        Json order = Json::object();
        const long long id = firstId + i;
        char time[48];
        // One sale a minute from 08:00: number 75 gets 8 + 1 hours and 15 minutes, " 09:15:00". Up
        // to 960 sales fit before midnight; beyond that the hour would pass 23.
        std::snprintf(time, sizeof time, " %02lld:%02lld:00", 8 + i / 60, i % 60);
        order["orderId"] = id;
        order["cashier"] = "林晓";
        order["isRefund"] = 0;
        order["orderNo"] = "XS3" + std::to_string(id);
        order["createTime"] = SampleClock::movedByDays(filler.value("day", std::string("2026-03-02")) + time, days);
        order["orderType"] = 1;
        order["isPay"] = 1;
        order["payWay"] = 1;
        // Sale i costs i + 1 yuan, so the amounts differ from row to row and show which rows a
        // page holds.
        order["totalPrice"] = double(i + 1);
        order["paidAmount"] = double(i + 1);
        order["collection"] = double(i + 1);
        order["changes"] = 0.0;
        Json line = Json::object();
        line["name"] = "面包";
        line["count"] = double(i + 1);
        line["price"] = 1.0;
        line["totalPrice"] = 1.0;
        line["type"] = 1;
        line["commodityType"] = 1;
        order["orderOfflineDetail"] = Json::array({line});
        m_offline.push_back(order);
        m_nextOrderId = std::max(m_nextOrderId, id + 1);
    }
}

void SampleOrders::keepOrder(Json order)
{
    // Sets the id, the cashier and the refund mark over whatever the order brings; its order
    // number must be there already. The caller holds the mutex.
    order["orderId"] = m_nextOrderId++;
    order["cashier"] = "林晓";
    order["isRefund"] = 0;
    m_offline.push_back(std::move(order));
}

const nlohmann::ordered_json* SampleOrders::orderById(long long id) const
{
    // The pointer leads into m_offline: use it under the lock and before another order is kept.
    // Null means that no kept order has the id.
    for (const Json& order : m_offline)
        if (order.value("orderId", 0LL) == id) return &order;
    return nullptr;
}

std::optional<SampleAnswer> SampleOrders::offlineOrders(const SampleRequest& request,
                                                        std::unique_lock<std::mutex>& lock)
{
    // The lock comes in by reference because the wait below has to release it; otherwise the
    // listSwitch request that ends the hold could not get in. After ten seconds the query goes on
    // by itself. The orders are searched after the wait, so sales made meanwhile are in the
    // answer. A missing type reads as "0", which lets all types through.
    const std::string type = request.param("orderType").value_or("0");
    // A held answer of one query, so that a newer one overtakes it.
    m_listSwitched.wait_for(lock, std::chrono::seconds(10),
                            [&] { return m_listSwitch.value("holdOrderType", std::string()) != type; });
    // A success code with null data, which differs from an empty list with a total of 0.
    if (m_listSwitch.value("noData", false)) return ordersEnvelope(0, nullptr, "操作成功");

    const long long code = std::atoll(type.c_str());
    const std::string search = request.param("orderNoOrName").value_or("");
    const std::optional<std::string> start = request.param("startDate");
    const std::optional<std::string> end = request.param("endDate");
    // Pointers into m_offline, good to the end of this method because the lock is not released
    // again after the wait.
    std::vector<const Json*> found;
    for (const Json& order : m_offline) {
        if (code != 0 && ordersListType(order) != code) continue;
        const std::string created = ordersText(order, "createTime");
        // Times are compared as text, which is right for year-first times of fixed width. Both
        // bounds are inclusive, but an end given as a bare date leaves out that day's orders, as
        // the longer text is the greater one.
        if (start && created < *start) continue;
        if (end && created > *end) continue;
        if (!search.empty() && ordersText(order, "orderNo").find(search) == std::string::npos) continue;
        found.push_back(&order);
    }
    // Newest first.
    std::stable_sort(found.begin(), found.end(), [](const Json* a, const Json* b) {
        const std::string ta = ordersText(*a, "createTime"), tb = ordersText(*b, "createTime");
        if (ta != tb) return ta > tb;
        // Of orders made in the same second, the one with the higher id comes first, so the pages
        // have a fixed order.
        return a->value("orderId", 0LL) > b->value("orderId", 0LL);
    });
    // A size of at least 1 keeps the division for the page count valid, and a page of at least 1
    // keeps the first index from going negative.
    const long long size = std::max(1LL, std::atoll(request.param("size").value_or("20").c_str()));
    const long long page = std::max(1LL, std::atoll(request.param("page").value_or("1").c_str()));
    Json list = Json::array();
    // Of 45 orders at size 20, page 3 covers the indices 40 to 44, and a page beyond gives an
    // empty list.
    for (long long i = (page - 1) * size; i < page * size && i < (long long)found.size(); ++i)
        list.push_back(ordersRow(*found[size_t(i)]));
    Json data = Json::object();
    data["total"] = found.size();
    // Rounds up: (45 + 19) / 20 = 3.
    data["pages"] = (long long)(found.size() + size - 1) / size;
    data["list"] = list;
    return ordersOk(data);
}

std::optional<SampleAnswer> SampleOrders::offlineOrder(const std::string& id) const
{
    // An order of the mobile payments is the pay desk's to answer.
    const Json* order = orderById(std::atoll(id.c_str()));
    // No answer instead of an error, so that handle passes the request on.
    if (!order) return std::nullopt;
    // A flag in the details, an integer in the list.
    Json details = *order;
    // A 0 or a missing mark gives false.
    details["isRefund"] = ordersValue(*order, "isRefund") == Json(1);
    return ordersOk(details);
}

SampleAnswer SampleOrders::signBillOrder(const SampleRequest& request) const
{
    const Json* order = orderById(std::atoll(request.param("orderId").value_or("0").c_str()));
    // Unlike offlineOrder, an unknown id is answered here with an error and not passed on.
    if (!order) return ordersEnvelope(4201, nullptr, "订单不存在");
    Json base = Json::object();
    for (const char* key :
         {"orderType", "orderNo", "totalPrice", "priceReduce", "payWay", "discount", "point", "originalOrderNo",
          "createTime", "givenBalance", "paidAmount", "wipeZero", "customerPhone", "bargainerId", "bargainerName"})
        base[key] = ordersValue(*order, key);
    base["signatureClerk"] = ordersValue(*order, "signatureClerk");
    const Json isPay = ordersValue(*order, "isPay");
    // The head carries this as text: 0 becomes "0", and a value that is no integer becomes null.
    base["isPay"] = isPay.is_number_integer() ? Json(std::to_string(isPay.get<long long>())) : Json();
    base["memberDiscount"] = ordersValue(*order, "pointDeductionAmount");
    base["shopName"] = "晓林便利文三路店";
    // A back end whose sign-bill head carries another order type.
    if (m_listSwitch.contains("signBillDetailsType")) base["orderType"] = m_listSwitch.at("signBillDetailsType");
    Json detail = Json::object();
    detail["orderBase"] = base;
    // Reads orderOfflineDetail for sign-bill orders too, because keptSale stores the lines of both
    // kinds under that key.
    detail["orderDetails"] = ordersValue(*order, "orderOfflineDetail");
    Json data = Json::object();
    data["orderDetail"] = detail;
    data["username"] = ordersValue(*order, "cashier");
    return ordersOk(data);
}

std::optional<SampleAnswer> SampleOrders::handle(const SampleRequest& request)
{
    const std::string& path = request.path;
    const std::string& method = request.method;
    // A unique_lock, since offlineOrders waits on it; the other branches hold it until they
    // return.
    std::unique_lock lock(m_mutex);
    if (method == "GET" && path == "sample/orders/recorded") return recorded();
    if (method == "POST" && path == "sample/orders/listSwitch") {
        const Json body = Json::parse(request.body, nullptr, false);
        // The new switch replaces the old one whole, and a body that is no object clears it. The
        // waiting list queries are then woken to test their hold again.
        m_listSwitch = body.is_object() ? body : Json::object();
        m_listSwitched.notify_all();
        return ordersOk(nullptr);
    }
    if (method == "POST" && path == "sample/orders/patch") {
        const Json body = Json::parse(request.body, nullptr, false);
        if (!body.is_object()) return ordersEnvelope(1402, nullptr, "参数错误");
        // The body is keyed by order id as text: {"12": {"isPay": 0}} changes that field of order
        // 12 and leaves its others. m_orders is not touched, so the limit for refunds stays at the
        // amount paid at the sale.
        for (Json& order : m_offline) {
            const std::string id = std::to_string(order.value("orderId", 0LL));
            if (body.contains(id) && body.at(id).is_object()) order.update(body.at(id));
        }
        return ordersOk(nullptr);
    }
    if (method == "GET" && path == "sample/orders/tabRequests") return ordersOk(m_listQueries);
    // Recorded before the answer is worked out, so a query still held by the switch is in the
    // record already, and so is one that ends with no answer here.
    if (method == "GET" && path.rfind("api/order-server/", 0) == 0) {
        Json entry = Json::object();
        entry["path"] = path;
        Json query = Json::object();
        for (const auto& [key, value] : request.query) query[key] = value;
        entry["query"] = query;
        m_listQueries.push_back(entry);
    }
    if (method == "GET" && path == "api/order-server/offline/list") return offlineOrders(request, lock);
    static const std::string byId = "api/order-server/offline/id/";
    if (method == "GET" && path.rfind(byId, 0) == 0) {
        // An unknown id falls through; no later branch takes this GET, so it ends with no answer.
        if (auto order = offlineOrder(path.substr(byId.size()))) return order;
    }
    if (method == "GET" && path == "api/order-server/orderDetail/offlineOrderDetail") return signBillOrder(request);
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
    if (method == "GET" && path == "api/es-server/weChatMember/getForm")
        return ordersOk(m_fixture.value("memberForm", Json::array()));
    if (method == "GET" && (path == "api/order-server/offline/findOrderAmountByMember" ||
                            path == "api/es-server/shop/balance/getTotalRecharge")) {
        const std::string id = request.param("memberId").value_or("");
        // Both statistics come from one fixture record per member, and the path decides which two
        // values are shown. A member without a record gets null data.
        const Json statistics = m_fixture.value("memberStatistics", Json::object()).value(id, Json());
        if (statistics.is_null()) return ordersOk(nullptr);
        Json data = Json::object();
        if (path.find("Recharge") != std::string::npos) {
            data["recharge"] = ordersValue(statistics, "recharge");
            data["integral"] = ordersValue(statistics, "integral");
        } else {
            data["amount"] = ordersValue(statistics, "amount");
            data["count"] = ordersValue(statistics, "count");
        }
        return ordersOk(data);
    }

    // The kind drives the rest: which checks pay makes, the prefix of the order number and the key
    // of the answered lines.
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
    // Recorded before the checks, so refused payments and refunds show in the record as well, with
    // a body that is not JSON as raw text.
    m_recorded.push_back(entry);
    if (!body.is_object()) return ordersEnvelope(400, nullptr, "请求体不是 JSON 对象");
    // For a refund payment is the end iterator; it may be read only in the other branch.
    return isRefund ? refund(body) : pay(request, body, payment->second);
}

SampleAnswer SampleOrders::pay(const SampleRequest&, const Json& body, const std::string& kind)
{
    // The refusals come before the changes: a refused payment leaves balance, order numbers and
    // stored orders as they were. Keep a new check above the deduction of the balance. Amounts are
    // compared in whole cents, so 0.1 and 0.2 add no rounding noise.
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
        // An unknown member id is no error by itself: the sale goes through as one without a
        // member, except when it is paid from the balance. The pointer leads into m_members, so
        // changes through it last until the next reset.
        const auto it = m_members.find(memberId.get<long long>());
        if (it != m_members.end()) member = &it->second;
    }
    if (kind == "balance") {
        if (!member) return ordersEnvelope(4005, nullptr, "会员不存在");
        // A balance of 100 less a payment of 30.50 is 10000 - 3050 = 6950 cents, stored as 69.5. A
        // payment equal to the balance passes and leaves 0.
        const long long balance = ordersCents(*member, "balance");
        if (balance < paid) return ordersEnvelope(4006, nullptr, "储值余额不足");
        (*member)["balance"] = ordersYuan(balance - paid);
    }

    // Payments and refunds share one counter: a first sale XS100001 is followed by the refund
    // TK100002. Sign-bill orders get QD.
    const std::string orderNo = (kind == "credit" ? "QD" : "XS") + std::to_string(100000 + m_nextOrder++);
    const Json order = paidOrder(body, orderNo, kind, member);
    if (member) creditMember(*member, body);
    // The answered form goes here, where refund looks up the paid amount; the fuller form for the
    // order tab is kept next.
    m_orders[orderNo] = order;
    keepOrder(keptSale(body, order, kind));
    // Holds the clock's time and not the createTime that the request claims. The table function
    // below is called with the mutex held, so it must not call memberFigures, takings or
    // keepDeskSale.
    m_takings.push_back({kind, m_clock.nowMs(), body});
    // The table the order came from is closed.
    if (ordersValue(body, "tableId").is_number_integer() && m_tablePaid) m_tablePaid(body);
    return ordersOk(order);
}

nlohmann::ordered_json SampleOrders::paidOrder(const Json& body, const std::string& orderNo, const std::string& kind,
                                               const Json* member) const
{
    // Builds what the till gets back and changes nothing. Fields that the request leaves out
    // become null; the member fields are null when no member was found, even if the request named
    // one.
    const long long paid = ordersCents(body, "paidAmount");
    Json order = Json::object();
    order["orderNo"] = orderNo;
    order["createTime"] = ordersValue(body, "createTime");
    order["payWay"] = ordersValue(body, "payWay");
    order["totalPrice"] = ordersValue(body, "totalPrice");
    order["paidAmount"] = ordersValue(body, "paidAmount");
    order["discount"] = ordersValue(body, "discount");
    order["collection"] = ordersValue(body, "collection");
    order["changes"] = ordersValue(body, "changes");
    order["memberId"] = member ? ordersValue(body, "memberId") : Json();
    order["customerPhone"] = member ? ordersValue(*member, "phone") : Json();
    // One point for each whole yuan: 12.80 paid is 1280 / 100 = 12 points. creditMember reckons
    // the same way, and the two must agree for the receipt to match the member's points.
    order["point"] = member ? Json(paid / 100) : Json();
    order["pointDeduction"] = ordersValue(body, "pointDeduction");
    order["orderType"] = ordersValue(body, "orderType");
    order["givenBalance"] = ordersValue(body, "givenBalance");
    order["areaName"] = ordersValue(body, "areaName");
    order["deskName"] = ordersValue(body, "deskName");
    order["number"] = ordersValue(body, "number");
    Json lines = Json::array();
    for (const Json& detail : ordersValue(body, "details")) {
        Json line = Json::object();
        for (const char* key : {"name", "type", "count", "price", "note", "tastes", "commodityId", "sumPrice"})
            line[key] = ordersValue(detail, key);
        lines.push_back(line);
    }
    // Sign-bill orders are answered with their lines under a key of their own.
    order[kind == "credit" ? "orderCreditDetail" : "orderOfflineDetail"] = lines;
    return order;
}

nlohmann::ordered_json SampleOrders::keptSale(const Json& body, const Json& order, const std::string& kind) const
{
    // The order as the order tab reads it back.
    Json kept = order;
    // The short lines of the answer go, and the fuller ones are put under orderOfflineDetail
    // whatever the kind. Without the erase a sign-bill order would carry both.
    kept.erase(kind == "credit" ? "orderCreditDetail" : "orderOfflineDetail");
    // ordersListType passes 4 through, so a query for type 4 finds the sign-bill orders.
    if (kind == "credit") kept["orderType"] = 4;
    kept["orderOfflineDetail"] = ordersLines(ordersValue(body, "details"));
    // A sign-bill order is kept as unpaid.
    kept["isPay"] = kind == "credit" ? 0 : 1;
    for (const char* key : {"paySoft", "priceReduce", "pointDeductionAmount", "wipeZero", "tableId", "salesman",
                            "salesmanId", "bankName"})
        kept[key] = ordersValue(body, key);
    // The order keeps the table it came from.
    if (ordersValue(body, "tableId").is_number_integer()) {
        kept["tableNumber"] = ordersValue(body, "deskName");
        kept["dinnerType"] = 0;
    }
    if (kind == "credit") {
        const Json creditId = ordersValue(body, "creditId");
        // When no signer has the id, signatureClerk stays out and the list row shows null.
        for (const Json& signer : m_fixture.value("signers", Json::array()))
            if (ordersValue(signer, "id") == creditId) kept["signatureClerk"] = ordersValue(signer, "name");
    }
    return kept;
}

void SampleOrders::keepDeskSale(const Json& body, const std::string& orderNo)
{
    // Looks at the argument alone, so it needs no lock yet. A body without an array of details is
    // dropped without a trace.
    if (!body.is_object() || !ordersValue(body, "details").is_array()) return;
    std::lock_guard lock(m_mutex);
    const Json memberId = ordersValue(body, "memberId");
    Json* member = nullptr;
    if (memberId.is_number_integer()) {
        const auto it = m_members.find(memberId.get<long long>());
        if (it != m_members.end()) member = &it->second;
    }
    // The order number comes from the caller, so m_nextOrder does not move. Unlike pay, this
    // checks no amounts, takes nothing from the balance and does not report the table as paid.
    const Json order = paidOrder(body, orderNo, "desk", member);
    // Her figures grow as with an order paid in cash, a recharge's balance among them.
    if (member) creditMember(*member, body);
    m_orders[orderNo] = order;
    keepOrder(keptSale(body, order, "desk"));
    m_takings.push_back({"desk", m_clock.nowMs(), body});
}

void SampleOrders::creditMember(Json& member, const Json& body)
{
    // Adds to what the member has. The caller holds the mutex and passes an entry of m_members,
    // not a copy.
    const long long paid = ordersCents(body, "paidAmount");
    // Only a recharge, stored type 2, raises the balance: 20 on the card, 100 paid and 10 given
    // make 130. The points for the 100 paid are added as well.
    if (ordersValue(body, "orderType") == Json(2))
        member["balance"] = ordersYuan(ordersCents(member, "balance") + paid + ordersCents(body, "givenBalance"));
    // A member without points yet starts from zero. The cents are dropped by the whole division
    // before the conversion to double.
    member["point"] = ordersValue(member, "point").is_number()
                          ? Json(ordersValue(member, "point").get<double>() + double(paid / 100))
                          : Json(double(paid / 100));
}

SampleAnswer SampleOrders::refund(const Json& body)
{
    // Compared as the records keep them: lines of weighed goods rounded to the
    // cent one by one could add up to a cent more than the refund.
    const long long refund = ordersExact(body, "refundAmount");
    if (refund <= 0) return ordersEnvelope(4101, nullptr, "退款金额不正确");
    // Two lines of 2.496 make 4.992 and pass against a refund of 4.992; in cents they would be 250
    // + 250 = 500 against 499 and be refused. A sum below the refund is accepted.
    long long lines = 0;
    const Json details = ordersValue(body, "refundDetails");
    if (details.is_array())
        for (const Json& line : details) lines += ordersExact(line, "sumPrice");
    if (lines > refund) return ordersEnvelope(4102, nullptr, "退货商品金额超过退款金额");
    const Json original = ordersValue(body, "originalOrderNo");
    if (original.is_string()) {
        const auto it = m_orders.find(original.get<std::string>());
        // A sale made since the last reset is limited by its own paid amount. For other numbers,
        // the fixture's orders among them, the limit is the originalAmount of the request.
        const long long paid =
            it != m_orders.end() ? ordersExact(it->second, "paidAmount") : ordersExact(body, "originalAmount");
        // The refunds of an order add up over several requests, starting from 0. Of 50 paid, a
        // refund of 30 leaves room for 20; one of 25 is refused and does not change the sum. A
        // refund without an original number has no such limit.
        long long& refunded = m_refunded[original.get<std::string>()];
        if (refunded + refund > paid) return ordersEnvelope(4103, nullptr, "退款金额超过订单实付金额");
        refunded += refund;
    }
    Json order = Json::object();
    // Taken after the checks, so a refused refund uses up no number.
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

    // The return as the order tab reads it back; the returned order is marked.
    Json kept = order;
    // Stored as a sale; the original number, when there is one, makes ordersListType show it as 2.
    // A stored 2 would show as a recharge.
    kept["orderType"] = 1;
    kept["isPay"] = 1;
    kept["refundType"] = ordersValue(body, "refundType");
    kept["paidAmount"] = ordersValue(body, "refundAmount");
    Json keptLines = Json::array();
    if (details.is_array())
        for (const Json& detail : details) {
            // One line in gives one line out, so at(0) is there. The count is then set to the
            // returned quantity, because the order tab reads count and not refundCount.
            Json line = ordersLines(Json::array({detail})).at(0);
            line["refundCount"] = ordersValue(detail, "refundCount");
            line["refundPrice"] = ordersValue(detail, "refundPrice");
            line["count"] = ordersValue(detail, "refundCount");
            keptLines.push_back(line);
        }
    kept["orderOfflineDetail"] = keptLines;
    keepOrder(std::move(kept));
    // Refunds stand among the takings under their own kind, with the amount in the body's
    // refundAmount, so a reader has to tell the kinds apart before adding up.
    m_takings.push_back({"refund", m_clock.nowMs(), body});
    // A part refund sets the mark as well. It goes on the order in m_offline; the entry in
    // m_orders stays unmarked.
    if (original.is_string())
        for (Json& returned : m_offline)
            if (ordersText(returned, "orderNo") == original.get<std::string>()) returned["isRefund"] = 1;
    return ordersOk(order);
}

nlohmann::ordered_json SampleOrders::memberFigures(long long memberId)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_members.find(memberId);
    // Null, and not zeros, for an unknown member lets the caller keep the figures it has.
    if (it == m_members.end()) return Json();
    Json figures = Json::object();
    figures["balance"] = ordersValue(it->second, "balance");
    figures["point"] = ordersValue(it->second, "point");
    return figures;
}

std::vector<SampleOrders::Taking> SampleOrders::takings() const
{
    // Returns a copy made under the lock, so the caller can walk through it while further payments
    // come in.
    std::lock_guard lock(m_mutex);
    return m_takings;
}

SampleAnswer SampleOrders::recorded() const
{
    // Runs under the lock of handle. Holds the payments and refunds; the queries of the order tab
    // are in m_listQueries.
    Json data = Json::object();
    data["requests"] = m_recorded;
    return ordersOk(data);
}
