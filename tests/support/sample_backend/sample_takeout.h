#pragma once
// The take-out side of the sample shop, from <fixtures>/takeout.json: the
// shop's take-out settings, the orders awaiting acceptance that the poll asks
// for (more than one page of them), an order's details with its add-on lines,
// the shop's stored take-out orders with the statuses the station's actions
// leave them in (none in the fixture's `emptyShops`), and the order-receiving
// setting of each station (none for a
// station that never saved one; kept across restarts in the kept file, see
// SampleKept). Every
// request is recorded:
//   GET  sample/takeout/recorded  -> {"requests": [{"method", "path", "query", "body"}, ...]}
//   GET  sample/takeout/stored?orderNo=...  -> the stored order as it is now
//   POST sample/takeout/reset     -> forgets the record, the switches, the
//                                    stations' settings and every change of
//                                    the stored orders; opens the gate
//   POST sample/takeout/orders    {"WM...": {fields}, ...}: merges the fields
//                                 into the stored order of that number (a
//                                 new number starts from the details order)
//   POST sample/takeout/stations  {"<macNo>": [0, 2], ...}: the kinds of orders
//                                 those stations receive, as if they had saved them
//   POST sample/takeout/release   opens the gate (below)
//   POST sample/takeout/switches  with any of
//     {"receipt": 1 | null (the key left out of the settings),
//      "sendSettingUser": 0, "timeOut": 15, "date": "1765790000000",
//      "settingsWithoutData": 2  (the next 2 settings answers carry no data),
//      "settingsFail": true      (the settings fail with code 5001),
//      "listFails": true         (the order list fails with code 5002),
//      "waitingOrders": ["A1", "A1", "B2"]  (the awaiting list, in place of
//                                the generated one; duplicates allowed),
//      "storeList": true         (the order list serves the stored orders,
//                                filtered by status, dates and keyword and
//                                paged, newest first, in place of the
//                                awaiting list),
//      "detailsFailures": 1      (the next details request fails with 5003),
//      "orderStatus": 7, "originalOrderNo": "..."  (set on the details of an
//                                order that is not stored),
//      "actionFails": 1          (the next accept, refuse, pick-up or stop
//                                fails with 5007),
//      "holdActions": true       (accept, refuse, pick-up, stop and refund
//                                answer only once the gate is opened),
//      "refundFails": true       (a take-out refund request fails with 5009),
//      "originalRefundFails": true (an original-way refund is taken but the
//                                payment side fails it: the order ends in
//                                status 8 with refundFail),
//      "posReadFails": true, "posSaveFails": true  (the receiving setting's
//                                read or save fails with 5010 / 5011),
//     "liveEveryMs": 500         (the live shop's orders arrive this often)}
// Switches given replace those set before; reset clears them all.
//
// The live shop (the fixture's `live.shopId`, named by the station's shop-id
// header) is a take-out counter at work, for trying the program: its list holds
// copies of the stored orders moved in time so that the newest came in five
// minutes ago (under numbers of their own) and the orders that arrive while a
// station polls: at a settings request, the first at once and then one every
// `live.everySeconds`, by turns one awaiting the shop (delivered) and one the
// back end accepted by itself (picked up; the settings answer `receipt` 1 while
// it awaits, so that the station that polls prints it, and it counts as
// accepted once its details were asked for or a period has passed). Orders stop
// arriving while `live.awaitingLimit` of its orders await acceptance. Switches
// that serve a list of their own apply to it as to any shop. Its orders as the
// station's actions left them and the count of its arrivals are kept across
// restarts (SampleKept): an arrival after a restart comes under a number the
// station has never seen.
//
// What the station's actions do to a stored order: accepting (optState 1)
// an order awaiting acceptance makes it done (awaiting pick-up when the
// customer picks it up), refusing (2) makes it refused; a pick-up makes an
// order awaiting pick-up done; a refund (POST api/order-server/offline/refund
// naming a stored order, never above what is left of its paid amount) in cash
// (refundType 2) makes it refunded, the original way under way (or failed);
// stopping a failed refund makes it refunded. Other statuses answer 5006.

#include "sample_backend/sample_shop.h"

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class SampleTakeOut
{
public:
    // The stations' receiving choices are read from `kept` and stored there at each change.
    SampleTakeOut(const std::filesystem::path& fixtures, SampleKept* kept);

    // The answer of a take-out path; none for any other path.
    std::optional<SampleAnswer> handle(const SampleRequest& request);

private:
    using Json = nlohmann::ordered_json;

    std::optional<SampleAnswer> respond(const SampleRequest& request, std::unique_lock<std::mutex>& lock);

    // The state of the live shop's counter.
    struct Live
    {
        bool seeded = false;
        long long arrivals = 0;
        long long lastArrivalMs = 0;
        std::map<std::string, long long> awaitingAuto;  // accepted by the back end, not yet seen: arrival time
        std::set<std::string> numbers;                  // the live shop's orders
    };

    SampleAnswer settings(bool live);
    SampleAnswer orderList(const SampleRequest& request, bool live);
    SampleAnswer waitingOrders(const SampleRequest& request);
    // The place (from 1) of a number in the fixture's generated awaiting list; none for
    // another number, or while a list of the tests' own is served.
    std::optional<long long> generatedIndex(const std::string& orderNo) const;
    // The details of a generated order as it awaits the shop.
    Json generatedOrder(const std::string& orderNo, long long index) const;
    // The stored orders of the live shop (live) or of the others, filtered and paged.
    SampleAnswer storedOrders(const SampleRequest& request, bool live);
    bool isLive(const SampleRequest& request) const;
    // A shop of the fixture's `emptyShops`: its lists hold no order.
    bool isEmptyShop(const SampleRequest& request) const;
    // Copies the stored orders for the live shop once, counts the back end's
    // own acceptances as done and, with `arrivals`, lets an order arrive when
    // one is due.
    void runLive(bool arrivals);
    void liveArrival(long long nowMs);
    long long liveEveryMs() const;
    SampleAnswer details(const SampleRequest& request);
    SampleAnswer acceptOrRefuse(const SampleRequest& request);
    SampleAnswer pickUp(const SampleRequest& request);
    SampleAnswer stopRefund(const SampleRequest& request);
    SampleAnswer refund(const Json& body);
    SampleAnswer findPosSetting(const SampleRequest& request);
    SampleAnswer addPosSetting(const Json& body);
    void reset();
    // Stores the stations' receiving choices in the kept file.
    void keepStations();
    // The live shop's counter as the kept file holds it: its orders as they
    // are now, the count of arrivals and what awaits; stored when it changed.
    Json liveState() const;
    void restoreLive(const Json& kept);
    void keepLive();
    bool isTakeOutRefund(const SampleRequest& request) const;
    Json* storedOrder(const std::string& orderNo);
    // Waits (with the lock given up) until the gate is open.
    void passGate(std::unique_lock<std::mutex>& lock);

    Json m_fixture;
    SampleKept* m_kept;
    std::mutex m_mutex;
    std::condition_variable m_gateOpened;
    bool m_gateOpen = true;
    Json m_switches = Json::object();
    std::vector<Json> m_recorded;
    std::map<std::string, Json> m_orders;  // order number -> the stored order
    std::map<std::string, long long> m_refundedCents;
    std::map<std::string, Json> m_posSettings;  // macNo -> the kinds it receives
    Live m_live;
    Json m_keptLive;  // the live state as last stored
};
