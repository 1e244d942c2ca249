#pragma once
// The sample shop's mobile and card payments: orders created as not yet paid,
// the official pay code, the pay status and order details, the cashier's
// confirmation, the charge of a customer's pay code and the wait for the
// customer to confirm it on the phone.
//
// How the desk answers is set by switches, so that a test (or a person trying
// the till against the sample shop) can walk every path:
//   POST sample/pay/switches  {switches}  sets them (missing ones take their default)
//   POST sample/pay/release                lets the answers held go, and holds none
//                                          after it (until switches hold some again)
//   GET  sample/pay/journal                the pay requests so far, oldest first
// The switches (defaults in brackets):
//   statuses  [[-1, -1, 1]]  the pay-status answers of an order, one per query, the
//             last one repeated: an integer is the answer's data (-1 waiting,
//             0 in progress, 1 paid, 2 failed), "error" a refusal, null an
//             answer without data. A paid order answers 1 from then on.
//   detailsUnpaid [0]        how many details answers still say unpaid after
//                            the order was paid
//   qrCode    ["ok"]         "ok", "error", "noUrl"
//   order     ["ok"]         the order creation: "ok", "error", "noData"
//   sweep     ["paid"]       the customer-code charge: "paid", "1002", "refused",
//                            "lost" (not charged; meant with a late answer)
//   wait      ["paid"]       the wait for the customer: "paid", "unpaid" (answers
//                            success, the order stays unpaid), "error"
//   phonePaid ["ok"]         the cashier's confirmation: "ok", "error"
//   hold      [[]]           the answers held back until a release (10 s at
//                            most): any of "status" (the status
//                            and details answers), "sweep" (the charge's answer;
//                            the charge itself is made at once), "wait", "phonePaid"
//   banks     [two banks]    the shop's banks (an array), or "error"
// The journal lists, per request, its path, query and body, the most status
// and details requests that were in flight at once, and the orders created so
// far with whether each is paid.

#include "sample_backend/sample_gate.h"
#include "sample_backend/sample_shop.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class SamplePayDesk
{
public:
    SamplePayDesk();

    // The answer of a pay path, none for any other path.
    std::optional<SampleAnswer> handle(const SampleRequest& request);
    // Told of every order that turns paid and names a table (`tableId`), with its order request.
    void onTablePaid(std::function<void(const nlohmann::ordered_json&)> paid) { m_tablePaid = std::move(paid); }
    // Told of every order that turns paid, with its order request and its number.
    void onPaid(std::function<void(const nlohmann::ordered_json&, const std::string&)> paid)
    {
        m_paid = std::move(paid);
    }

private:
    using Json = nlohmann::ordered_json;

    struct Order
    {
        long long id = 0;
        std::string orderNo;
        Json request;
        std::size_t statusAnswers = 0;
        long long detailsAnswers = 0;
        bool paid = false;
    };

    SampleAnswer setSwitches(const SampleRequest& request);
    SampleAnswer journal();
    SampleAnswer createOrder(const SampleRequest& request);
    SampleAnswer qrCode(const SampleRequest& request);
    SampleAnswer payStatus(const SampleRequest& request);
    SampleAnswer orderDetails(long long id);
    SampleAnswer phonePaid(const SampleRequest& request);
    SampleAnswer sweep(const SampleRequest& request);
    SampleAnswer chargeCode(const SampleRequest& request);
    SampleAnswer wait(const SampleRequest& request);
    SampleAnswer banks();

    // Holds the answer back while the switches say so, counting the requests in flight.
    void holdPolling();
    // The gates hold the kinds of answer the switches name.
    void holdAsSwitched();
    Order* orderByNo(const std::string& orderNo);
    void record(const SampleRequest& request);
    // The order paid: the order list shows it, and a table it names is closed.
    void markPaid(Order& order);

    static Json defaultSwitches();
    static SampleAnswer envelope(int code, Json data, const std::string& message);
    std::string text(const char* key) const;

    std::function<void(const Json&)> m_tablePaid;
    std::function<void(const Json&, const std::string&)> m_paid;
    std::mutex m_mutex;
    Json m_switches;
    SampleGate m_statusGate;
    SampleGate m_sweepGate;
    SampleGate m_waitGate;
    SampleGate m_phonePaidGate;
    Json m_journal = Json::array();
    std::map<long long, Order> m_orders;
    long long m_nextId = 7001;
    int m_pollingInFlight = 0;
    int m_mostPollingInFlight = 0;
};
