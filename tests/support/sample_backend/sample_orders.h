#pragma once
// The settlement side of the sample shop: orders paid in cash, from a
// member's stored value or on a signer's account, refunds, the signers and
// the member figures shown at the till. Every order, payment and refund
// request is recorded as it arrived, and a test reads the record back:
//   GET  sample/orders/recorded  -> {"requests": [{"method", "path", "body"}, ...]}
//   POST sample/orders/reset     -> forgets the record and restores the balances
// A paid member recharge (orderType 2) adds its amount and gift to the
// member's balance, paid in cash or at the pay desk (mobile or card). Members' balances and points, the signers and the member form come from
// <fixtures>/sample_orders.json.
//
// The fixture's orders are written as of its `asOf` moment and are moved by
// whole days to the back end's start (a day more when the start lies earlier
// in its day), so that they lie in the last days before it.
//
// The shop's in-store orders: those of the fixture (`offlineOrders`, every
// type: sales with add-ons, a table and a member, a return, a recharge, a sign
// bill, a self-service order; and `fillerSales` plain sales for paging), and
// every order, recharge, sign bill and refund paid here since the last reset,
// the sales paid by mobile or card at the pay desk among them (keepDeskSale).
//   GET  api/order-server/offline/list                  page, size, shopId, orderType (list codes: 0 all,
//        1 sales, 2 returns, 3 recharges, 4 sign bills, 8 self-service), orderNoOrName, startDate, endDate
//   GET  api/order-server/offline/id/{id}               an order with its lines
//   GET  api/order-server/orderDetail/offlineOrderDetail  orderId, orderType 4: a sign bill as its head and lines
//   POST sample/orders/listSwitch {"holdOrderType", "noData"}
//        holds the list answers of one orderType parameter (text) until a switch that does not name it
//        (10 s at most), or answers the list without data;
//        with "signBillDetailsType" the sign-bill head carries that orderType instead of the order's
//   GET  sample/orders/tabRequests -> [{"path", "query"}] of every order-server GET since the reset
//   POST sample/orders/patch {"9001": {fields}, ...}  merges the fields into the shop's orders of those ids
//        until the reset

#include "sample_backend/sample_shop.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class SampleOrders
{
public:
    SampleOrders(const std::filesystem::path& fixtures, SampleClock clock);

    // Told of every paid order that names a table (`tableId`), with the order as the request sent it.
    void onTablePaid(std::function<void(const nlohmann::ordered_json&)> paid) { m_tablePaid = std::move(paid); }

    // Keeps a sale or recharge the pay desk was paid for (mobile or card), under the pay desk's order number,
    // for the order tab and its refunds, as the order request `body` sent it, and credits its member.
    void keepDeskSale(const nlohmann::ordered_json& body, const std::string& orderNo);

    // The answer of a settlement path; none for any other path.
    std::optional<SampleAnswer> handle(const SampleRequest& request);
    // A member's {balance, point} as the payments left them; null for another id.
    nlohmann::ordered_json memberFigures(long long memberId);

    // An order paid or a return refunded here since the reset, as the shifts count
    // them: "cash", "balance", "credit" (a sign bill), "desk" (mobile or card) or
    // "refund", when the back end's clock took it, and its request.
    struct Taking
    {
        std::string kind;
        long long atMs = 0;
        nlohmann::ordered_json body;
    };
    std::vector<Taking> takings() const;

private:
    using Json = nlohmann::ordered_json;

    SampleAnswer pay(const SampleRequest& request, const Json& body, const std::string& kind);
    // The paid order as the payment answers it, with its lines; `kind` "credit" keeps them as a sign bill's.
    Json paidOrder(const Json& body, const std::string& orderNo, const std::string& kind, const Json* member) const;
    // The paid order as the order tab lists and opens it.
    Json keptSale(const Json& body, const Json& order, const std::string& kind) const;
    // A paid order's member: a point per whole yuan paid, and a recharge (orderType 2) adds its amount and
    // gift to her balance, however the order was paid.
    static void creditMember(Json& member, const Json& body);
    SampleAnswer refund(const Json& body);
    SampleAnswer recorded() const;
    void reset();
    std::optional<SampleAnswer> offlineOrders(const SampleRequest& request, std::unique_lock<std::mutex>& lock);
    std::optional<SampleAnswer> offlineOrder(const std::string& id) const;
    SampleAnswer signBillOrder(const SampleRequest& request) const;
    // Keeps an order paid or refunded here, with the next order id.
    void keepOrder(Json order);
    const Json* orderById(long long id) const;

    // How many days the fixture's order times move to lie before the back end's start.
    long long fixtureDayShift() const;

    Json m_fixture;
    SampleClock m_clock;
    std::function<void(const Json&)> m_tablePaid;
    mutable std::mutex m_mutex;
    std::vector<Json> m_recorded;
    std::map<long long, Json> m_members;          // member id -> {balance, point, ...}
    std::map<std::string, Json> m_orders;         // order number -> the paid order answered
    std::map<std::string, long long> m_refunded;  // order number -> billionths of a yuan refunded so far
    std::vector<Taking> m_takings;                // every payment and refund taken, in order
    long long m_nextOrder = 1;
    std::vector<Json> m_offline;  // the in-store orders, each with its orderId
    long long m_nextOrderId = 1;
    Json m_listSwitch = Json::object();  // holdOrderType, noData, signBillDetailsType
    std::condition_variable m_listSwitched;
    Json m_listQueries = Json::array();  // path and query of every order-server GET
};
