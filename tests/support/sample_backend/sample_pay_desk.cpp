/*
 * Plays the paying side of a shop's back end for tests: it creates orders, answers the requests
 * that pay them or ask about them, and behaves as a set of switches tells it to. handle routes
 * each request, and journals the pay requests before answering them, so a held request can be read
 * back while it waits. Orders, switches and journal share m_mutex, while the gates that hold
 * requests are passed without it. Whichever way an order gets paid, it goes through markPaid,
 * which tells the registered callbacks.
 */
#include "sample_backend/sample_pay_desk.h"

#include <algorithm>
#include <string>

namespace {

using PayJson = nlohmann::ordered_json;

std::optional<long long> payDeskInteger(const std::optional<std::string>& text)
{
    return sampleInteger(text);
}

// Falls back when the switch is missing or not a JSON integer, so the text "2" also counts as
// missing.
long long payDeskNumber(const PayJson& switches, const char* key, long long fallback)
{
    const auto it = switches.find(key);
    return (it != switches.end() && it->is_number_integer()) ? it->get<long long>() : fallback;
}

const std::string kOrderPath = "api/order-server/offline/id/";

}  // namespace

SamplePayDesk::SamplePayDesk() : m_switches(defaultSwitches()) {}

// The state that setSwitches starts from each time. A mode such as "ok" or "paid" is compared
// nowhere; it only has to differ from the special modes the handlers test for.
PayJson SamplePayDesk::defaultSwitches()
{
    PayJson switches = PayJson::object();
    // One entry per status query of an order, the last one repeating: here two queries answer -1
    // and the third answers 1 and pays the order.
    switches["statuses"] = PayJson::array({-1, -1, 1});
    switches["detailsUnpaid"] = 0;
    switches["qrCode"] = "ok";
    switches["order"] = "ok";
    switches["sweep"] = "paid";
    switches["wait"] = "paid";
    switches["phonePaid"] = "ok";
    switches["hold"] = PayJson::array();
    PayJson banks = PayJson::array();
    banks.push_back({{"name", "中国银行"}, {"id", 1}, {"shopId", 101}, {"select", false}});
    banks.push_back({{"name", "工商银行"}, {"id", 2}, {"shopId", 101}, {"select", false}});
    switches["banks"] = banks;
    return switches;
}

std::optional<SampleAnswer> SamplePayDesk::handle(const SampleRequest& request)
{
    const std::string& path = request.path;
    const std::string& method = request.method;
    if (method == "POST" && path == "sample/pay/switches") return setSwitches(request);
    if (method == "POST" && path == "sample/pay/release") {
        // Opens the gates without m_mutex and leaves the "hold" switch as it was; holding again
        // takes a new set of switches.
        for (SampleGate* gate : {&m_statusGate, &m_sweepGate, &m_waitGate, &m_phonePaidGate}) gate->hold(false);
        return envelope(0, nullptr, "操作成功");
    }
    if (method == "GET" && path == "sample/pay/journal") return journal();

    // A path outside this list is left to others and never reaches the journal.
    const bool payPath = path == "api/order-server/offline/noPaid" || path.rfind("api/pay-server/", 0) == 0 ||
                         path == "api/order-server/offline/getOrderPayStatus" || path.rfind(kOrderPath, 0) == 0 ||
                         path == "api/order-server/offline/phonePaid" ||
                         path == "api/order-server/bank/get-shop-bank-list";
    if (!payPath) return std::nullopt;
    record(request);

    if (method == "POST" && path == "api/order-server/offline/noPaid") return createOrder(request);
    if (method == "GET" && path == "api/pay-server/chargeQrCode/getScanQRCode") return qrCode(request);
    if (method == "GET" && path == "api/order-server/offline/getOrderPayStatus") return payStatus(request);
    if (method == "GET" && path.rfind(kOrderPath, 0) == 0) {
        // An id that does not read as a number falls through to the final nullopt, though the
        // request is already in the journal.
        const auto id = payDeskInteger(path.substr(kOrderPath.size()));
        if (id) return orderDetails(*id);
    }
    if (method == "GET" && path == "api/order-server/offline/phonePaid") return phonePaid(request);
    if (method == "POST" && path == "api/pay-server/pay/passiveSweepPay") return sweep(request);
    if (method == "GET" && path == "api/pay-server/pay/getOrderInfoByOrderNo") return wait(request);
    if (method == "GET" && path == "api/order-server/bank/get-shop-bank-list") return banks();
    return std::nullopt;
}

// Replaces the switches rather than adding to them: a switch the body leaves out returns to its
// default, so {"wait": "error"} after {"sweep": "refused"} sets sweep back to "paid". The journal
// starts afresh too, but the orders and their numbering stay.
SampleAnswer SamplePayDesk::setSwitches(const SampleRequest& request)
{
    // With exceptions off, a malformed body parses to a discarded value, which the object check
    // below turns into code 1402.
    const Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object()) return envelope(1402, nullptr, "参数错误");
    std::lock_guard lock(m_mutex);
    m_switches = defaultSwitches();
    for (const auto& [key, value] : body.items()) m_switches[key] = value;
    m_journal = Json::array();
    // Only the peak is reset. Requests still waiting stay in m_pollingInFlight, so the next poll
    // to arrive counts them in the new peak.
    m_mostPollingInFlight = 0;
    holdAsSwitched();
    return envelope(0, m_switches, "操作成功");
}

// Needs m_mutex held, as it reads the switches. A kind that is not listed has its gate opened, so
// new switches also let go what earlier ones held; a "hold" that is no array holds nothing.
void SamplePayDesk::holdAsSwitched()
{
    const Json& held = m_switches["hold"];
    const auto holds = [&](const char* kind) {
        return held.is_array() && std::find(held.begin(), held.end(), Json(kind)) != held.end();
    };
    m_statusGate.hold(holds("status"));
    m_sweepGate.hold(holds("sweep"));
    m_waitGate.hold(holds("wait"));
    m_phonePaidGate.hold(holds("phonePaid"));
}

SampleAnswer SamplePayDesk::journal()
{
    std::lock_guard lock(m_mutex);
    Json data = Json::object();
    data["requests"] = m_journal;
    // The orders created so far and whether each is paid now.
    Json orders = Json::array();
    for (const auto& [id, order] : m_orders) {
        Json entry = Json::object();
        entry["id"] = id;
        entry["orderNo"] = order.orderNo;
        entry["paid"] = order.paid;
        // Null when the order request was not an object or did not name the field.
        entry["payWay"] = order.request.is_object() ? order.request.value("payWay", Json()) : Json();
        entry["bankName"] = order.request.is_object() ? order.request.value("bankName", Json()) : Json();
        orders.push_back(std::move(entry));
    }
    data["orders"] = std::move(orders);
    data["mostPollingInFlight"] = m_mostPollingInFlight;
    return envelope(0, data, "操作成功");
}

void SamplePayDesk::record(const SampleRequest& request)
{
    Json entry = Json::object();
    entry["method"] = request.method;
    entry["path"] = request.path;
    Json query = Json::object();
    for (const auto& [key, value] : request.query) query[key] = value;
    entry["query"] = query;
    entry["body"] = request.body;
    std::lock_guard lock(m_mutex);
    m_journal.push_back(std::move(entry));
}

// Call with m_mutex held. A switch that is missing or not text matches no special mode, so the
// handler takes its ordinary course.
std::string SamplePayDesk::text(const char* key) const
{
    const auto it = m_switches.find(key);
    return (it != m_switches.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

// Searches every order, as the map is keyed by id. The pointer refers into m_orders, so use it
// only under the m_mutex the caller already holds; null means no such order.
SamplePayDesk::Order* SamplePayDesk::orderByNo(const std::string& orderNo)
{
    for (auto& [id, order] : m_orders)
        if (order.orderNo == orderNo) return &order;
    return nullptr;
}

SampleAnswer SamplePayDesk::createOrder(const SampleRequest& request)
{
    const Json body = Json::parse(request.body, nullptr, false);
    std::lock_guard lock(m_mutex);
    const std::string mode = text("order");
    // Both refusals come before the id is taken, so they leave no order behind and no gap in the
    // numbering.
    if (mode == "error") return envelope(1501, nullptr, "下单失败");
    if (mode == "noData") return envelope(0, nullptr, "操作成功");
    Order order;
    order.id = m_nextId++;
    order.orderNo = "SO" + std::to_string(order.id);
    // Kept whole because markPaid later hands it to the callbacks, and the journal and details
    // read fields from it.
    order.request = body;
    Json data = Json::object();
    data["id"] = order.id;
    data["orderNo"] = order.orderNo;
    data["payWay"] = body.is_object() ? body.value("payWay", Json()) : Json();
    data["paidAmount"] = body.is_object() ? body.value("paidAmount", Json()) : Json();
    data["totalPrice"] = body.is_object() ? body.value("totalPrice", Json()) : Json();
    data["memberId"] = body.is_object() ? body.value("memberId", Json()) : Json();
    data["customerPhone"] = body.is_object() ? body.value("customerPhone", Json()) : Json();
    // A number here, whereas orderDetails answers isPay as the text "0" or "1".
    data["isPay"] = 0;
    data["point"] = 12;
    data["createTime"] =
        body.is_object() && body.contains("createTime") ? body["createTime"] : Json("2026-03-05 14:07:09");
    // The goods of the order, as the sale ticket prints them.
    Json lines = Json::array();
    // Each detail gives one line with the same seven keys, null where the detail lacks one;
    // without a details array the list is empty.
    if (body.is_object() && body.contains("details") && body["details"].is_array()) {
        for (const Json& detail : body["details"]) {
            Json line = Json::object();
            for (const char* key : {"name", "type", "count", "price", "note", "commodityId", "sumPrice"})
                line[key] = detail.is_object() ? detail.value(key, Json()) : Json();
            lines.push_back(std::move(line));
        }
    }
    data["orderOfflineDetail"] = std::move(lines);
    m_orders[order.id] = std::move(order);
    return envelope(0, data, "操作成功");
}

SampleAnswer SamplePayDesk::qrCode(const SampleRequest& request)
{
    std::lock_guard lock(m_mutex);
    const std::string mode = text("qrCode");
    if (mode == "error") return envelope(1502, nullptr, "获取支付码失败");
    if (mode == "noUrl") return envelope(0, Json::object(), "操作成功");
    // The id is not looked up, so an unknown order gets a code as well; order 7 yields a link
    // ending in "Order-7".
    const std::string orderId = request.param("orderId").value_or("");
    Json data = Json::object();
    data["url"] = "https://pay.sample.test/qr/Order-" + orderId;
    return envelope(0, data, "操作成功");
}

// Counts status and detail polls together while they wait: two held status queries and one details
// query make a peak of 3. Call it without m_mutex, which it takes twice itself.
void SamplePayDesk::holdPolling()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_pollingInFlight;
        if (m_pollingInFlight > m_mostPollingInFlight) m_mostPollingInFlight = m_pollingInFlight;
    }
    // Waited for outside the lock; otherwise one held poll would block the journal, new switches
    // and every other poll.
    m_statusGate.pass();
    std::lock_guard lock(m_mutex);
    --m_pollingInFlight;
}

SampleAnswer SamplePayDesk::payStatus(const SampleRequest& request)
{
    holdPolling();
    std::lock_guard lock(m_mutex);
    Order* order = orderByNo(request.param("orderNo").value_or(""));
    if (!order) return envelope(1503, nullptr, "订单不存在");
    // A paid order answers 1 whatever the switches say, and uses up no entry of "statuses".
    if (order->paid) return envelope(0, 1, "操作成功");
    const Json& statuses = m_switches["statuses"];
    if (!statuses.is_array() || statuses.empty()) return envelope(0, -1, "操作成功");
    // The count is kept per order and capped at the last entry: with three statuses, the queries
    // read entries 0, 1, 2, 2 and so on.
    const Json answer = statuses.at(std::min(order->statusAnswers, statuses.size() - 1));
    ++order->statusAnswers;
    // A text entry stands for a failed query and a null for a success without data; both are used
    // up like any other entry.
    if (answer.is_string()) return envelope(1504, nullptr, "支付状态查询失败");
    if (answer.is_null()) return envelope(0, nullptr, "操作成功");
    if (answer == 1) markPaid(*order);
    return envelope(0, answer, "操作成功");
}

// Callers hold m_mutex, so the callbacks run under it. The early return makes a second payment of
// the same order do nothing, so each callback hears of an order once at most.
void SamplePayDesk::markPaid(Order& order)
{
    if (order.paid) return;
    order.paid = true;
    if (m_paid) m_paid(order.request, order.orderNo);
    // Told only of orders whose tableId is an integer, whereas m_paid hears of every paid order.
    if (m_tablePaid && order.request.is_object() && order.request.value("tableId", Json()).is_number_integer())
        m_tablePaid(order.request);
}

SampleAnswer SamplePayDesk::orderDetails(long long id)
{
    holdPolling();
    std::lock_guard lock(m_mutex);
    const auto it = m_orders.find(id);
    if (it == m_orders.end()) return envelope(1503, nullptr, "订单不存在");
    Order& order = it->second;
    bool paid = order.paid;
    // Lets the details lag behind the payment: with detailsUnpaid 2, the first two answers after
    // it still say "0" and the third says "1".
    if (paid && order.detailsAnswers < payDeskNumber(m_switches, "detailsUnpaid", 0)) paid = false;
    // Polls made before the payment do not count, so they cannot use up the lag.
    if (order.paid) ++order.detailsAnswers;
    Json data = Json::object();
    data["id"] = order.id;
    data["orderNo"] = order.orderNo;
    data["isPay"] = paid ? "1" : "0";
    data["paidAmount"] = order.request.is_object() ? order.request.value("paidAmount", Json()) : Json();
    return envelope(0, data, "操作成功");
}

SampleAnswer SamplePayDesk::phonePaid(const SampleRequest& request)
{
    // Held before anything is done, so the order stays unpaid meanwhile, and the switch read below
    // is the one in force after the release.
    m_phonePaidGate.pass();
    std::lock_guard lock(m_mutex);
    if (text("phonePaid") == "error") return envelope(1505, nullptr, "确认收款失败");
    const auto id = payDeskInteger(request.param("id"));
    const auto it = id ? m_orders.find(*id) : m_orders.end();
    if (it == m_orders.end()) return envelope(1503, nullptr, "订单不存在");
    markPaid(it->second);
    return envelope(0, nullptr, "操作成功");
}

SampleAnswer SamplePayDesk::sweep(const SampleRequest& request)
{
    // Charged before the gate, so while this answer is held a status query already finds the order
    // paid. chargeCode has given up m_mutex by the time the gate is reached.
    SampleAnswer answer = chargeCode(request);
    // The charge stands; only its answer is late.
    m_sweepGate.pass();
    return answer;
}

SampleAnswer SamplePayDesk::chargeCode(const SampleRequest& request)
{
    const Json body = Json::parse(request.body, nullptr, false);
    std::lock_guard lock(m_mutex);
    if (!body.is_object() || !body.contains("authCode") || !body["authCode"].is_string())
        return envelope(1402, nullptr, "参数错误");
    // An ordId sent as text, such as "7", is not converted and ends as an unknown order.
    const auto it = body.contains("ordId") && body["ordId"].is_number_integer()
                        ? m_orders.find(body["ordId"].get<long long>())
                        : m_orders.end();
    if (it == m_orders.end()) return envelope(1503, nullptr, "订单不存在");
    const std::string mode = text("sweep");
    if (mode == "refused") return envelope(1003, nullptr, "付款码已失效，请刷新后重试");
    // Leaves the order unpaid; a later wait request can still settle it.
    if (mode == "1002") return envelope(1002, nullptr, "等待用户输入密码");
    // "lost": the charge did not go through, and its answer never comes in time.
    if (mode != "lost") markPaid(it->second);
    return envelope(0, nullptr, "操作成功");
}

// Here the gate comes before the payment, unlike in sweep, so a held order stays unpaid until the
// release.
SampleAnswer SamplePayDesk::wait(const SampleRequest& request)
{
    m_waitGate.pass();
    std::lock_guard lock(m_mutex);
    const std::string mode = text("wait");
    if (mode == "error") return envelope(1506, nullptr, "用户取消支付");
    Order* order = orderByNo(request.param("orderNo").value_or(""));
    if (!order) return envelope(1503, nullptr, "订单不存在");
    // Mode "unpaid" also answers code 0, so the code alone does not show that the order was paid.
    if (mode != "unpaid") markPaid(*order);
    return envelope(0, nullptr, "操作成功");
}

SampleAnswer SamplePayDesk::banks()
{
    std::lock_guard lock(m_mutex);
    const Json& banks = m_switches["banks"];
    // Switching "banks" to anything but an array, null for instance, brings on the failure answer;
    // an empty array is a success without banks.
    if (!banks.is_array()) return envelope(1507, nullptr, "获取银行列表失败");
    return envelope(0, banks, "操作成功");
}

// Failures travel in the body's code while the answer's status stays 200, and data is present even
// when null.
SampleAnswer SamplePayDesk::envelope(int code, Json data, const std::string& message)
{
    Json body = Json::object();
    body["code"] = code;
    body["message"] = message;
    body["data"] = std::move(data);
    return {200, body.dump(), "application/json; charset=utf-8"};
}
