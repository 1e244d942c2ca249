/*
 * Answers a shop's take-out requests from a JSON fixture and remembers in memory what those
 * requests changed. handle() takes the one mutex and hands over to respond(), which serves the
 * sample/takeout control paths first, then records and answers the known take-out paths and leaves
 * other paths unanswered. Handlers share the order map, the refunded cents and the switches, and
 * the switches can make them fail or change their answers. The actions on an order first pass a
 * gate that gives up the mutex while it waits, so they look their order up afterwards. Once a
 * request is answered, the live shop's state is stored if it differs from what was stored last.
 */
#include "sample_backend/sample_takeout.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using TakeOutJson = nlohmann::ordered_json;

// Failures travel in the body's code: the HTTP status is 200 for them too, so a client has to read
// the code to tell them apart.
SampleAnswer takeOutEnvelope(int code, TakeOutJson data, const std::string& message)
{
    TakeOutJson body = TakeOutJson::object();
    body["code"] = code;
    body["message"] = message;
    body["data"] = std::move(data);
    return {200, body.dump(), "application/json; charset=utf-8"};
}

// Called without data, the answer still has a data key, holding null.
SampleAnswer takeOutOk(TakeOutJson data = nullptr)
{
    return takeOutEnvelope(0, std::move(data), "操作成功");
}

// A missing, empty, non-numeric or overflowing value gives the fallback. std::stoll stops at the
// first character that is not a digit, so "12abc" counts as 12.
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
    // A missing or non-integer switch is left untouched and counts as off. A switch of 2 gives
    // true, true, then false, and stays at 0.
    if (!switches.contains(key) || !switches.at(key).is_number_integer()) return false;
    const long long left = switches.at(key).get<long long>();
    if (left <= 0) return false;
    switches[key] = left - 1;
    return true;
}

// Takes only a JSON true: a number such as 1 does not turn a flag on.
bool takeOutFlag(const TakeOutJson& switches, const char* key)
{
    return switches.contains(key) && switches.at(key).is_boolean() && switches.at(key).get<bool>();
}

// Amounts are compared as whole cents, since sums of doubles drift. Rounding matters: 19.99 *
// 100.0 falls just below 1999, and cutting off the fraction would lose a cent. A missing or
// non-numeric amount counts as 0.
long long takeOutCents(const TakeOutJson& object, const char* key)
{
    if (!object.is_object() || !object.contains(key) || !object.at(key).is_number()) return 0;
    return std::llround(object.at(key).get<double>() * 100.0);
}

// A missing or non-integer status reads as 0, which is none of the statuses the actions accept, so
// such an order is refused by them.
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

// The wall clock rather than a steady one, because arrival times are kept across restarts and
// compared with later readings.
long long takeOutNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// What accepting makes of an order: awaiting pick-up when the customer picks it up, else done.
long long takeOutAcceptedStatus(const TakeOutJson& order)
{
    // Numbers are compared as JSON values, so an order without sendType (null here) goes to 5 like
    // any order not picked up.
    return order.value("sendType", TakeOutJson()) == TakeOutJson(1) ? 10 : 5;
}

// "yyyy-MM-dd HH:mm:ss" in local time.
std::string takeOutLocalText(std::time_t seconds)
{
    // localtime_r fills the caller's own struct, so no buffer is shared between threads.
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The local time a "yyyy-MM-dd HH:mm:ss" text names; none for another text.
std::optional<std::time_t> takeOutParseLocal(const std::string& text)
{
    std::tm local{};
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &local.tm_year, &local.tm_mon, &local.tm_mday, &local.tm_hour,
                    &local.tm_min, &local.tm_sec) != 6)
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0: 2026-12 becomes 126 and 11.
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    // A negative value makes mktime work out for itself whether daylight saving time applied at
    // that moment.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// The digits of the date of a "yyyy-MM-dd ..." text: "yyyyMMdd".
std::string takeOutDateDigits(const std::string& text)
{
    // Cut to ten characters first, so that the digits of the time stay out: "2026-12-15 11:20:05"
    // gives "20261215".
    std::string digits;
    for (char c : text.substr(0, 10))
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

// The paths that get recorded and answered besides the take-out refund. respond() treats whatever
// its own checks leave over as a stopped refund, so a path added here needs its own branch there.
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

// The order of steps matters: reset() fills the orders from the fixture and clears the stations
// and the live state, so the kept values can only be put back after it. `kept` is used here at
// once and at later changes, so it must not be null and must outlive this object.
SampleTakeOut::SampleTakeOut(const std::filesystem::path& fixtures, SampleKept* kept) : m_kept(kept)
{
    std::ifstream in(fixtures / "takeout.json");
    if (!in) throw std::runtime_error("cannot read fixture " + (fixtures / "takeout.json").string());
    // Parsing with exceptions off gives a discarded value for broken text; that is no object
    // either, so the next check reports both cases.
    m_fixture = Json::parse(in, nullptr, false);
    if (!m_fixture.is_object()) throw std::runtime_error("fixture is not a JSON object: takeout.json");
    reset();
    // Held in a named variable because items() only refers to the JSON it walks; a temporary could
    // be gone before the loop runs.
    const Json receiving = m_kept->section("receiving");
    for (const auto& [macNo, types] : receiving.items())
        if (types.is_array()) m_posSettings[macNo] = types;
    restoreLive(m_kept->section("liveTakeOut"));
    // Takes the restored state as the last stored one, so that the first request does not write it
    // again unless it changed something.
    m_keptLive = liveState();
}

// Adds to the maps that reset() has just filled, and skips refund and awaiting entries that are
// not integers.
void SampleTakeOut::restoreLive(const Json& kept)
{
    if (!kept.is_object()) return;
    for (const Json& order : kept.value("orders", Json::array())) {
        const std::string number = takeOutText(order, "orderNo");
        // The number is the key in the order map and the mark of a live order, so an order without
        // one cannot be restored.
        if (number.empty()) continue;
        m_orders[number] = order;
        m_live.numbers.insert(number);
    }
    // A kept true stops runLive() from copying the fixture's orders a second time over the
    // restored ones.
    m_live.seeded = kept.value("seeded", false);
    m_live.arrivals = kept.value("arrivals", 0LL);
    m_live.lastArrivalMs = kept.value("lastArrivalMs", 0LL);
    const Json awaiting = kept.value("awaitingAuto", Json::object());
    for (const auto& [number, at] : awaiting.items())
        if (at.is_number_integer()) m_live.awaitingAuto[number] = at.get<long long>();
    const Json refunded = kept.value("refundedCents", Json::object());
    for (const auto& [number, cents] : refunded.items())
        if (cents.is_number_integer()) m_refundedCents[number] = cents.get<long long>();
}

// Holds only what belongs to the live shop. The other stored orders and their refunds start afresh
// from the fixture at each restart.
SampleTakeOut::Json SampleTakeOut::liveState() const
{
    Json state = Json::object();
    state["seeded"] = m_live.seeded;
    state["arrivals"] = m_live.arrivals;
    state["lastArrivalMs"] = m_live.lastArrivalMs;
    Json orders = Json::array();
    Json refunded = Json::object();
    // The set is sorted and the keys are added in a fixed order, so an unchanged state gives an
    // equal JSON value, which the comparison in keepLive() relies on.
    for (const std::string& number : m_live.numbers) {
        if (const auto it = m_orders.find(number); it != m_orders.end()) orders.push_back(it->second);
        if (const auto it = m_refundedCents.find(number); it != m_refundedCents.end()) refunded[number] = it->second;
    }
    state["orders"] = std::move(orders);
    state["refundedCents"] = std::move(refunded);
    Json awaiting = Json::object();
    for (const auto& [number, at] : m_live.awaitingAuto) awaiting[number] = at;
    state["awaitingAuto"] = std::move(awaiting);
    return state;
}

// Runs after each answered request, so the comparison spares a write for the many polls that
// change nothing.
void SampleTakeOut::keepLive()
{
    Json state = liveState();
    if (state == m_keptLive) return;
    m_keptLive = state;
    m_kept->store("liveTakeOut", std::move(state));
}

// Stores the whole map, not just one station, so stations cleared by a reset vanish from the kept
// section too.
void SampleTakeOut::keepStations()
{
    Json stations = Json::object();
    for (const auto& [macNo, types] : m_posSettings) stations[macNo] = types;
    m_kept->store("receiving", std::move(stations));
}

// Changes memory only. The constructor depends on that, as it reads the kept sections afterwards;
// the reset request has keepStations() and keepLive() store the cleared state.
void SampleTakeOut::reset()
{
    m_recorded.clear();
    m_switches = Json::object();
    m_orders.clear();
    for (const Json& order : m_fixture.value("orders", Json::array())) m_orders[takeOutText(order, "orderNo")] = order;
    m_refundedCents.clear();
    m_posSettings.clear();
    // Also clears `seeded`, so the next request of the live shop copies the fixture's orders anew,
    // moved to the time of that request.
    m_live = Live{};
    // Actions still waiting at the gate are let go and then run against the fresh orders and with
    // no switches set.
    m_gateOpen = true;
    m_gateOpened.notify_all();
}

// Each held action closes the gate itself, so a release sent before the action arrives does not
// let it through. One release wakes all that wait.
void SampleTakeOut::passGate(std::unique_lock<std::mutex>& lock)
{
    if (!takeOutFlag(m_switches, "holdActions")) return;
    m_gateOpen = false;
    // The wait gives up the mutex, without which the release request could never be handled. Other
    // requests may change or clear the orders meanwhile, so pointers into them must not be carried
    // across this call.
    m_gateOpened.wait(lock, [this] { return m_gateOpen; });
}

// The pointer leads into the map, so changes through it are changes to the stored order. Adding
// other orders leaves it valid; reset() does not.
SampleTakeOut::Json* SampleTakeOut::storedOrder(const std::string& orderNo)
{
    const auto it = m_orders.find(orderNo);
    return it == m_orders.end() ? nullptr : &it->second;
}

// The refund path alone does not decide: a refund naming an order not stored here is left
// unanswered and unrecorded. A generated awaiting order counts only once an accept or refuse has
// stored it.
bool SampleTakeOut::isTakeOutRefund(const SampleRequest& request) const
{
    if (request.method != "POST" || takeOutPath(request.path) != "api/order-server/offline/refund") return false;
    const Json body = Json::parse(request.body, nullptr, false);
    return body.is_object() && m_orders.contains(takeOutText(body, "originalOrderNo"));
}

// The lock covers the whole request, including the store after it; only passGate() gives it up in
// between.
std::optional<SampleAnswer> SampleTakeOut::handle(const SampleRequest& request)
{
    std::unique_lock lock(m_mutex);
    std::optional<SampleAnswer> answer = respond(request, lock);
    // Whatever the request did to the live shop's counter outlives a restart.
    if (answer) keepLive();
    return answer;
}

// Control requests return before the recording step, so the record holds only take-out requests.
std::optional<SampleAnswer> SampleTakeOut::respond(const SampleRequest& request, std::unique_lock<std::mutex>& lock)
{
    const std::string path = takeOutPath(request.path);
    const std::string& method = request.method;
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
        // The reset clears the stations in memory, and the next call carries that over to the kept
        // file; the live state follows in handle().
        reset();
        keepStations();
        return takeOutOk();
    }
    if (method == "POST" && path == "sample/takeout/release") {
        // The waiting actions go on only after this request has given up the mutex, so the release
        // is dealt with before them.
        m_gateOpen = true;
        m_gateOpened.notify_all();
        return takeOutOk();
    }
    if (method == "POST" &&
        (path == "sample/takeout/switches" || path == "sample/takeout/orders" || path == "sample/takeout/stations")) {
        const Json body = Json::parse(request.body, nullptr, false);
        if (!body.is_object()) return takeOutEnvelope(1402, nullptr, "参数错误");
        if (path == "sample/takeout/stations") {
            // Stations not named keep their choice. A value that is not an array saves an empty
            // choice, so the station receives nothing.
            for (const auto& [macNo, types] : body.items())
                m_posSettings[macNo] = types.is_array() ? types : Json::array();
            keepStations();
            return takeOutOk();
        }
        if (path == "sample/takeout/switches") {
            // A null is stored as a value and does not remove the switch; settings() reads it as
            // an order to leave the key out.
            for (const auto& [key, value] : body.items()) m_switches[key] = value;
            return takeOutOk(m_switches);
        }
        for (const auto& [orderNo, fields] : body.items()) {
            Json* order = storedOrder(orderNo);
            if (!order) {
                Json made = m_fixture.value("order", Json::object());
                made["orderNo"] = orderNo;
                // Points at the copy inside the map, so the merge below changes the stored order
                // in both cases.
                order = &(m_orders[orderNo] = made);
            }
            if (fields.is_object())
                for (const auto& [key, value] : fields.items()) (*order)[key] = value;
        }
        return takeOutOk();
    }

    const bool takeOutRefund = isTakeOutRefund(request);
    const bool known =
        takeOutRefund || std::find(std::begin(kTakeOutPaths), std::end(kTakeOutPaths), path) != std::end(kTakeOutPaths);
    if (!known) return std::nullopt;
    Json entry = Json::object();
    entry["method"] = method;
    entry["path"] = path;
    Json query = Json::object();
    for (const auto& [key, value] : request.query) query[key] = value;
    entry["query"] = query;
    const Json body = Json::parse(request.body, nullptr, false);
    // A body that is not JSON is recorded as its raw text. Only POST entries get a body key.
    if (method == "POST") entry["body"] = body.is_discarded() ? Json(request.body) : body;
    // Recorded before the gate and before any failure switch is looked at, so a held or failed
    // action already shows in the record.
    m_recorded.push_back(entry);

    const bool live = isLive(request);
    // The counter moves on before the answer is made, so the answer shows the result. Only a
    // settings request lets orders arrive; the other requests just settle what is due.
    if (live) runLive(path == "api/es-server/wechat/getMiniproparmSetting");
    if (path == "api/es-server/wechat/getMiniproparmSetting") return settings(live);
    if (path == "api/order-server/takeOutOrder/list-take-out-food-order") return orderList(request, live);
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

// Without the header, or without a live shop in the fixture, no request counts as live.
bool SampleTakeOut::isLive(const SampleRequest& request) const
{
    const Json live = m_fixture.value("live", Json::object());
    const std::optional<long long> shop = sampleInteger(request.header("shop-id"));
    return shop && live.contains("shopId") && live.at("shopId") == Json(*shop);
}

bool SampleTakeOut::isEmptyShop(const SampleRequest& request) const
{
    const std::optional<long long> shop = sampleInteger(request.header("shop-id"));
    if (!shop) return false;
    for (const Json& empty : m_fixture.value("emptyShops", Json::array()))
        if (empty == Json(*shop)) return true;
    return false;
}

// The switch is in milliseconds and the fixture's value in seconds: 60 there gives 60000.
long long SampleTakeOut::liveEveryMs() const
{
    if (m_switches.contains("liveEveryMs") && m_switches.at("liveEveryMs").is_number_integer())
        return m_switches.at("liveEveryMs").get<long long>();
    return m_fixture.value("live", Json::object()).value("everySeconds", 60LL) * 1000;
}

void SampleTakeOut::runLive(bool arrivals)
{
    const long long now = takeOutNowMs();
    if (!m_live.seeded) {
        m_live.seeded = true;
        const Json stored = m_fixture.value("orders", Json::array());
        // The newest stored order came in five minutes ago; the others keep their distance to it.
        std::string newest;
        // Finding the newest by comparing texts works because the format is zero-padded and runs
        // from year to second.
        for (const Json& order : stored) newest = std::max(newest, takeOutText(order, "createTime"));
        const std::optional<std::time_t> newestTime = takeOutParseLocal(newest);
        // With the newest order at 11:20:05 and the clock at 15:00:00 on the same day, the shift
        // is 12895 seconds: that order moves to 14:55:00, and one from 10:20:05 to 13:55:00. If no
        // time can be read, nothing is shifted.
        const double shift =
            newestTime ? std::difftime(static_cast<std::time_t>(now / 1000) - 5 * 60, *newestTime) : 0.0;
        for (const Json& order : stored) {
            const std::string number = takeOutText(order, "orderNo");
            const std::optional<std::time_t> created = takeOutParseLocal(takeOutText(order, "createTime"));
            // Without a readable time or three characters for the new number, an order gets no
            // live copy.
            if (!created || number.size() < 3) continue;
            Json copy = order;
            copy["createTime"] = takeOutLocalText(*created + static_cast<std::time_t>(shift));
            // A number ending in 123 becomes WM202612158123 on 2026-12-15. The 8 keeps copies
            // apart from arrivals, which have a 9 in that place. Orders landing on one date must
            // differ in their last three characters, or the later copy replaces the earlier.
            copy["orderNo"] = "WM" + takeOutDateDigits(copy["createTime"].get<std::string>()) + "8" +
                              number.substr(number.size() - 3);
            copy["id"] = order.value("id", 0LL) + 1000;
            const std::string liveNumber = copy["orderNo"].get<std::string>();
            m_orders[liveNumber] = std::move(copy);
            m_live.numbers.insert(liveNumber);
        }
    }
    // What the back end accepted by itself is done once a period has passed.
    const long long period = m_fixture.value("live", Json::object()).value("everySeconds", 60LL) * 1000;
    // The period comes from the fixture alone, so a faster liveEveryMs does not shorten this wait.
    for (auto it = m_live.awaitingAuto.begin(); it != m_live.awaitingAuto.end();) {
        if (now - it->second < period) {
            ++it;
            continue;
        }
        // Only an order still at 2 moves on, because the shop may have accepted or refused it
        // meanwhile. Its entry goes either way, and the settings stop answering receipt 1 once
        // none is left.
        if (Json* order = storedOrder(it->first); order && takeOutStatus(*order) == 2)
            (*order)["status"] = takeOutAcceptedStatus(*order);
        it = m_live.awaitingAuto.erase(it);
    }
    // Comes last, so that orders just counted as accepted no longer fill up the awaiting limit.
    if (arrivals) liveArrival(now);
}

void SampleTakeOut::liveArrival(long long nowMs)
{
    const Json live = m_fixture.value("live", Json::object());
    long long awaiting = 0;
    for (const std::string& number : m_live.numbers)
        if (const Json* order = storedOrder(number); order && takeOutStatus(*order) == 2) ++awaiting;
    // Counts both kinds of order at status 2, delivered and picked up. With a limit of 5, the
    // fifth may still arrive and a sixth may not.
    if (awaiting >= live.value("awaitingLimit", 5LL)) return;
    // The very first arrival skips the time check. At most one order arrives per call, so a long
    // pause between polls is not made up for.
    if (m_live.arrivals > 0 && nowMs - m_live.lastArrivalMs < liveEveryMs()) return;

    // By turns: delivered and awaiting the shop, then picked up and accepted by the back end.
    const bool automatic = m_live.arrivals % 2 == 1;
    Json order = m_fixture.value("order", Json::object());
    // The first stored order with the wanted sendType is the model; the fixture's details order
    // serves if there is none.
    for (const Json& stored : m_fixture.value("orders", Json::array()))
        if (stored.value("sendType", Json()) == Json(automatic ? 1 : 0)) {
            order = stored;
            break;
        }
    // Counted up after the turn was chosen and before the number is made: the first arrival is a
    // delivered one with suffix 9001 and id 8601.
    ++m_live.arrivals;
    m_live.lastArrivalMs = nowMs;
    // Set before the number, which takes its date from this text.
    order["createTime"] = takeOutLocalText(static_cast<std::time_t>(nowMs / 1000));
    // The count runs on across restarts (it is kept) and past 999: no number comes twice.
    char suffix[32];
    // The width of three is a minimum, so arrival 1000 gives 91000 and not a repeated suffix.
    std::snprintf(suffix, sizeof suffix, "9%03lld", m_live.arrivals);
    const std::string number = "WM" + takeOutDateDigits(order["createTime"].get<std::string>()) + suffix;
    order["orderNo"] = number;
    order["id"] = 8600 + m_live.arrivals;
    // Overrides whatever status the model order had, since each arrival has to start out awaiting.
    order["status"] = 2;
    order["isReceipt"] = 0;
    m_orders[number] = std::move(order);
    m_live.numbers.insert(number);
    if (automatic) m_live.awaitingAuto[number] = nowMs;
}

// A settingsFail answer comes first and does not use up one of the settingsWithoutData answers.
SampleAnswer SampleTakeOut::settings(bool live)
{
    if (takeOutFlag(m_switches, "settingsFail")) return takeOutEnvelope(5001, nullptr, "外卖设置查询失败");
    if (takeOutUseOne(m_switches, "settingsWithoutData")) return takeOutOk();
    Json data = m_fixture.value("settings", Json::object());
    // The live shop's station is told of the order the back end accepted while that awaits.
    if (live) data["receipt"] = m_live.awaitingAuto.empty() ? 0 : 1;
    // The back end's clock, as epoch milliseconds in a text.
    data["date"] = std::to_string(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    // Applied last, so a switch wins over the fixture, the live receipt and the clock. A null
    // takes the key out; a switch not given changes nothing.
    for (const char* key : {"receipt", "sendSettingUser", "timeOut", "date"}) {
        if (!m_switches.contains(key)) continue;
        if (m_switches.at(key).is_null())
            data.erase(key);
        else
            data[key] = m_switches.at(key);
    }
    return takeOutOk(data);
}

// The checks run by rank: failure, then empty shop, then the storeList switch, then the live
// shop's own orders, and the awaiting list for the rest.
SampleAnswer SampleTakeOut::orderList(const SampleRequest& request, bool live)
{
    if (m_switches.value("listFails", false)) return takeOutEnvelope(5002, nullptr, "外卖订单查询失败");
    if (isEmptyShop(request)) {
        Json data = Json::object();
        data["total"] = 0;
        data["pages"] = 0;
        data["list"] = Json::array();
        return takeOutOk(data);
    }
    if (takeOutFlag(m_switches, "storeList")) return storedOrders(request, live);
    // The mere presence of waitingOrders takes the live shop off its stored orders. If its value
    // is no array, waitingOrders() serves the generated list.
    if (live && !m_switches.contains("waitingOrders")) return storedOrders(request, true);
    return waitingOrders(request);
}

std::optional<long long> SampleTakeOut::generatedIndex(const std::string& orderNo) const
{
    static const std::string prefix = "TO2026121500";
    const bool ownList = m_switches.contains("waitingOrders") && m_switches.at("waitingOrders").is_array();
    // The number must be the prefix plus exactly four characters: TO20261215000007 gives 7. The
    // length is checked first, so the substr below stays in range.
    if (ownList || orderNo.size() != prefix.size() + 4 || orderNo.rfind(prefix, 0) != 0) return std::nullopt;
    const std::optional<long long> index = sampleInteger(orderNo.substr(prefix.size()));
    if (!index || *index < 1 || *index > m_fixture.value("waitingCount", 0LL)) return std::nullopt;
    return index;
}

SampleTakeOut::Json SampleTakeOut::generatedOrder(const std::string& orderNo, long long index) const
{
    Json order = m_fixture.value("order", Json::object());
    order["orderNo"] = orderNo;
    // Matches the id in the list, where the place counts from 0: index 1 gives 9000 in both.
    order["id"] = 9000 + index - 1;
    // It awaits the shop, unless the back end accepts orders by itself (the settings' receipt 1).
    Json settings = m_fixture.value("settings", Json::object());
    // The receipt switch wins over the fixture, as in settings(), so the details agree with the
    // settings the station was given. With receipt 1 the fixture order keeps its own status.
    if (m_switches.contains("receipt")) settings["receipt"] = m_switches.at("receipt");
    if (settings.value("receipt", Json()) != Json(1)) order["status"] = 2;
    return order;
}

SampleAnswer SampleTakeOut::waitingOrders(const SampleRequest& request)
{
    std::vector<std::string> numbers;
    const bool generated = !m_switches.contains("waitingOrders") || !m_switches.at("waitingOrders").is_array();
    if (!generated) {
        // The elements have to be strings, as get throws for another type. Duplicates stay, each
        // with a row of its own.
        for (const Json& number : m_switches.at("waitingOrders")) numbers.push_back(number.get<std::string>());
    } else {
        const long long count = m_fixture.value("waitingCount", 0LL);
        for (long long i = 1; i <= count; ++i) {
            char number[32];
            // Prefix and width must match what generatedIndex() takes apart, or the details of a
            // listed order would not be found as generated.
            std::snprintf(number, sizeof number, "TO2026121500%04lld", i);
            numbers.emplace_back(number);
        }
    }
    const long long status = takeOutNumberParam(request, "status", 0);
    // At least 1, like the size below: this keeps the first row from going negative and the page
    // count from dividing by zero.
    const long long page = std::max(1LL, takeOutNumberParam(request, "page", 1));
    const long long size = std::max(1LL, takeOutNumberParam(request, "size", 10));
    // A listed order: awaiting acceptance, or (of the generated ones) the status an action left it in.
    struct Row
    {
        std::size_t index;
        long long status;
    };
    std::vector<Row> rows;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const Json* stored = generated ? storedOrder(numbers[i]) : nullptr;
        const long long own = stored ? takeOutStatus(*stored) : 2;
        // Status 0 or none asks for all. A list set by a switch has no stored statuses: its rows
        // are all at 2, so asking for another status gives no rows.
        if (generated ? (status == 0 || status == own) : (status == 0 || status == 2)) rows.push_back({i, own});
    }
    Json list = Json::array();
    // Page 2 of size 10 covers rows 10 to 19; a page past the end gives an empty list.
    const long long first = (page - 1) * size;
    for (long long i = first; i < static_cast<long long>(rows.size()) && i < first + size; ++i) {
        const Row& row = rows[static_cast<std::size_t>(i)];
        Json order = Json::object();
        // Uses the place in the full list, not in the filtered one, so an order keeps its id
        // whatever status was asked for.
        order["id"] = 9000 + static_cast<long long>(row.index);
        order["status"] = row.status;
        order["orderNo"] = numbers[row.index];
        order["amount"] = 39.5;
        order["createTime"] = "2026-12-15 11:20:05";
        order["memberPhone"] = "13800138000";
        order["readStatus"] = 0;
        list.push_back(order);
    }
    // The tests' own lists count every number whatever the status asked.
    const std::size_t total = generated ? rows.size() : numbers.size();
    Json data = Json::object();
    data["total"] = total;
    // Rounds up: 23 orders at size 10 give (23 + 9) / 10 = 3 pages, and no orders give 0.
    data["pages"] = (static_cast<long long>(total) + size - 1) / size;
    data["list"] = list;
    return takeOutOk(data);
}

SampleAnswer SampleTakeOut::storedOrders(const SampleRequest& request, bool live)
{
    // A plain flag beside the value: an optional here makes the compiler warn of a read before it is set.
    const bool byStatus = request.param("status").has_value();
    // Unlike in waitingOrders(), a given status of 0 is a real filter here; only leaving the
    // parameter out asks for all. A given value that is no number also filters by 0.
    const long long status = byStatus ? takeOutNumberParam(request, "status", 0) : 0;
    const std::string start = request.param("startTime").value_or("");
    const std::string end = request.param("endTime").value_or("");
    const std::string keyword = request.param("keyword").value_or("");
    const long long page = std::max(1LL, takeOutNumberParam(request, "page", 1));
    const long long size = std::max(1LL, takeOutNumberParam(request, "size", 10));

    // Pointers into the order map, valid because the mutex is held and nothing here changes the
    // map.
    std::vector<const Json*> found;
    for (const auto& [orderNo, order] : m_orders) {
        const std::string created = takeOutText(order, "createTime");
        // Keeps the two worlds apart: a live request sees only live numbers, any other request
        // only the rest.
        if (m_live.numbers.contains(orderNo) != live) continue;
        if (byStatus && takeOutStatus(order) != status) continue;
        // Date-time texts of one format compare as they read.
        if (!start.empty() && created < start) continue;
        // Both ends are inclusive. An order without a createTime falls out once a start is given,
        // but passes an end.
        if (!end.empty() && created > end) continue;
        // The keyword is looked for in the order number only.
        if (!keyword.empty() && orderNo.find(keyword) == std::string::npos) continue;
        found.push_back(&order);
    }
    // Newest first; orders of the same second go by number, highest first, so the pages come out
    // the same on each request.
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
    // Used up before the parameters are checked, so even a request without an order number
    // consumes a failure.
    if (takeOutUseOne(m_switches, "detailsFailures")) return takeOutEnvelope(5003, nullptr, "外卖订单详情查询失败");
    const std::string orderNo = request.param("orderNo").value_or("");
    if (orderNo.empty()) return takeOutEnvelope(1402, nullptr, "参数错误");
    // Fetching drops the awaiting entry whatever the status, so the settings stop naming this
    // order; the status moves on only from 2.
    if (Json* stored = storedOrder(orderNo)) {
        // An order the back end accepted by itself is done once the station fetched it.
        if (m_live.awaitingAuto.erase(orderNo) && takeOutStatus(*stored) == 2)
            (*stored)["status"] = takeOutAcceptedStatus(*stored);
        return takeOutOk(*stored);
    }
    const std::optional<long long> index = generatedIndex(orderNo);
    // A number neither stored nor generated is still answered, with the fixture's order under the
    // number asked for.
    Json order = index ? generatedOrder(orderNo, *index) : m_fixture.value("order", Json::object());
    order["orderNo"] = orderNo;
    for (const char* key : {"orderStatus", "originalOrderNo"}) {
        if (!m_switches.contains(key)) continue;
        // The orderStatus switch is written to the order's status key, while originalOrderNo keeps
        // its name.
        order[std::string(key) == "orderStatus" ? "status" : key] = m_switches.at(key);
    }
    return takeOutOk(order);
}

SampleAnswer SampleTakeOut::acceptOrRefuse(const SampleRequest& request)
{
    // A failure leaves the order as it was and uses up one count, so a repeated action can
    // succeed. The pick-up and the stopped refund share this counter.
    if (takeOutUseOne(m_switches, "actionFails")) return takeOutEnvelope(5007, nullptr, "接单操作失败");
    const std::string orderNo = request.param("orderNo").value_or("");
    // A generated order awaiting the shop is stored once the shop acts on it, so that a reload shows the outcome.
    if (!storedOrder(orderNo))
        if (const std::optional<long long> index = generatedIndex(orderNo))
            m_orders[orderNo] = generatedOrder(orderNo, *index);
    // Looked up again because the step above may just have stored it.
    Json* order = storedOrder(orderNo);
    if (!order) return takeOutEnvelope(5005, nullptr, "订单不存在");
    const long long optState = takeOutNumberParam(request, "optState", 0);
    if (optState != 1 && optState != 2) return takeOutEnvelope(1402, nullptr, "参数错误");
    // Only an order at 2 can be acted on, so a second accept or refuse of the same order gets
    // 5006.
    if (takeOutStatus(*order) != 2) return takeOutEnvelope(5006, nullptr, "订单状态已变更");
    // A picked-up order (sendType 1) goes to 10 and waits for pickUp(); another goes to 5 at once.
    // A refund accepts both statuses.
    if (optState == 1) {
        (*order)["status"] = takeOutAcceptedStatus(*order);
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
    // Only 10 can be picked up. The order then goes to 5, so repeating the request is refused.
    if (takeOutStatus(*order) != 10) return takeOutEnvelope(5006, nullptr, "订单状态已变更");
    (*order)["status"] = 5;
    return takeOutOk();
}

SampleAnswer SampleTakeOut::stopRefund(const SampleRequest& request)
{
    if (takeOutUseOne(m_switches, "actionFails")) return takeOutEnvelope(5007, nullptr, "终止退款失败");
    // The number comes in refundOrderNo here, not in orderNo as for the other actions.
    Json* order = storedOrder(request.param("refundOrderNo").value_or(""));
    if (!order) return takeOutEnvelope(5005, nullptr, "订单不存在");
    // The mark is set by a failed original-way refund and cleared below, so a refund can be
    // stopped only once.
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
    // An order that a reset removed while the request was held ends here as well. Each refund
    // moves the order to 6, 7 or 8, so another one is refused until the status is set back.
    if (!order || (status != 5 && status != 10)) return takeOutEnvelope(5006, nullptr, "订单状态已变更");
    const long long amount = takeOutCents(body, "refundAmount");
    long long& refunded = m_refundedCents[orderNo];
    // Checks the total refunded so far, not just this request: of 39.50 paid with 20.00 refunded,
    // another 20.00 makes 4000 cents against 3950 and is refused, while 19.50 fits exactly.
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
    // Echoes this request's amount, whereas the stored order's refundAmount holds the total of its
    // refunds.
    answer["refundAmount"] = body.value("refundAmount", Json());
    answer["createTime"] = body.value("createTime", Json());
    return takeOutOk(answer);
}

SampleAnswer SampleTakeOut::findPosSetting(const SampleRequest& request)
{
    if (takeOutFlag(m_switches, "posReadFails")) return takeOutEnvelope(5010, nullptr, "接单设置查询失败");
    const std::string macNo = request.param("macNo").value_or("");
    if (macNo.empty()) return takeOutEnvelope(1402, nullptr, "参数错误");
    // A station the back end has never heard of receives nothing until it saves its own choice.
    const auto saved = m_posSettings.find(macNo);
    const Json types = saved != m_posSettings.end() ? saved->second : Json::array();
    Json list = Json::array();
    // One item for each kind received: a station that saved [0, 2] gets two items, and one that
    // saved an empty choice gets none.
    for (const Json& type : types) {
        Json item = Json::object();
        item["macNo"] = macNo;
        item["shopId"] = sampleInteger(request.header("shop-id")).value_or(101);
        item["type"] = type;
        list.push_back(item);
    }
    return takeOutOk(list);
}

SampleAnswer SampleTakeOut::addPosSetting(const Json& body)
{
    if (takeOutFlag(m_switches, "posSaveFails")) return takeOutEnvelope(5011, nullptr, "接单设置保存失败");
    const std::string macNo = takeOutText(body, "macNo");
    // A body that is no object gives an empty macNo, so the check stops there before looking for
    // its list.
    if (macNo.empty() || !body.contains("list") || !body.at("list").is_array())
        return takeOutEnvelope(1402, nullptr, "参数错误");
    Json types = Json::array();
    // Only items with status 1 are kept: types 0 and 2 at status 1 and type 1 at status 0 give [0,
    // 2]. The result replaces the earlier choice, so kinds not sent are dropped.
    for (const Json& item : body.at("list"))
        if (item.is_object() && item.value("status", Json()) == Json(1)) types.push_back(item.value("type", Json()));
    m_posSettings[macNo] = types;
    keepStations();
    return takeOutOk();
}
