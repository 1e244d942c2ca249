/*
 * Answers the hand-over requests from a map of open shifts keyed by macNo, and works out a shift's
 * figures anew at each find instead of keeping running totals. handle picks the request by method
 * and path, holds m_mutex for the rest of the call and gets the shift through shiftOf, which makes
 * one when the station has none. figures then runs through the takings of SampleOrders, sorts
 * their money into a ShiftTally and turns the sums into the record. The sums stay in whole cents
 * until that last step, so adding many prices brings no rounding drift.
 */
#include "sample_backend/sample_shifts.h"

#include "sample_backend/sample_orders.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace {

using ShiftJson = nlohmann::ordered_json;

// Money in whole cents, read from a JSON number (absent: 0).
long long shiftCents(const ShiftJson& object, const char* key)
{
    // Rounding matters: 19.99 * 100.0 comes out just under 1999 as a double, and cutting it off
    // would lose a cent. An amount sent as text counts as 0 too.
    if (!object.is_object() || !object.contains(key) || !object.at(key).is_number()) return 0;
    return std::llround(object.at(key).get<double>() * 100.0);
}

// None also for a number with a fraction part or one sent as text; the callers then fall back to
// their own default.
std::optional<long long> shiftInteger(const ShiftJson& object, const char* key)
{
    if (!object.is_object() || !object.contains(key) || !object.at(key).is_number_integer()) return std::nullopt;
    return object.at(key).get<long long>();
}

// The back end's pay ways, as the order requests send them.
namespace ShiftPayWay {
constexpr long long cash = 1;
constexpr long long mobile = 2;
constexpr long long storedValue = 3;
constexpr long long card = 4;
constexpr long long signBill = 5;
constexpr long long faceWeChat = 9;
constexpr long long weChat = 10;
constexpr long long storedValueOther = 11;
constexpr long long faceAlipay = 12;
}  // namespace ShiftPayWay

// The order types of the order requests.
namespace ShiftOrderType {
constexpr long long sale = 1;
constexpr long long recharge = 2;
constexpr long long timesCardPurchase = 9;
}  // namespace ShiftOrderType

// The figures of a shift being counted, in cents.
struct ShiftTally
{
    // The keys are the field names of the record built in figures, so a new key shows up there
    // once it is listed there too. The first use of a key starts it at 0.
    std::map<std::string, long long> cents;
    std::map<std::string, long long> counts;

    void add(const char* key, long long amount) { cents[key] += amount; }
    void count(const char* key) { ++counts[key]; }

    // The money of one order into the figures of its pay way.
    void byPayWay(std::optional<long long> payWay, std::optional<long long> paySoft, long long paid)
    {
        // An order without a pay way, or with one not listed here, enters no pay-way figure,
        // though figures still counts it in the totals of its order type.
        switch (payWay.value_or(0)) {
        case ShiftPayWay::cash: add("cashPayAmount", paid); break;
        case ShiftPayWay::mobile:
            add("mobilePayAmount", paid);
            // An empty paySoft equals neither 0 nor 1, so its money goes to personalAmount. With
            // 5.00 paid and paySoft 1, 500 cents go into mobilePayAmount, phoneAliPayAmount and
            // officialAmount alike: these figures overlap and do not add up to a total.
            if (paySoft == 0) {
                add("phoneWeChatPayAmount", paid);
                add("officialAmount", paid);
            } else if (paySoft == 1) {
                add("phoneAliPayAmount", paid);
                add("officialAmount", paid);
            } else {
                add("personalAmount", paid);
            }
            break;
        case ShiftPayWay::weChat:
            add("mobilePayAmount", paid);
            add("phoneWeChatPayAmount", paid);
            break;
        case ShiftPayWay::faceWeChat:
            add("mobilePayAmount", paid);
            add("facePayAmount", paid);
            break;
        case ShiftPayWay::faceAlipay:
            add("mobilePayAmount", paid);
            add("faceAliPayAmount", paid);
            break;
        case ShiftPayWay::storedValue:
        case ShiftPayWay::storedValueOther: add("balancePayAmount", paid); break;
        case ShiftPayWay::card: add("cardPayAmount", paid); break;
        case ShiftPayWay::signBill: add("creditPayAmount", paid); break;
        default: break;
        }
    }
};

}  // namespace

SampleShifts::SampleShifts(const SampleOrders& orders, SampleClock clock) : m_orders(orders), m_clock(clock) {}

// The caller holds m_mutex. The reference points into m_shifts and, as a std::map keeps its
// elements in place, stays good until the station's entry is erased.
SampleShifts::Shift& SampleShifts::shiftOf(const std::string& macNo, const SampleRequest& request)
{
    auto it = m_shifts.find(macNo);
    if (it == m_shifts.end()) {
        Shift shift;
        shift.id = m_nextId++;
        shift.signInMs = m_clock.startMs();
        it = m_shifts.emplace(macNo, shift).first;
    }
    // The station's shop and cashier as it names them now.
    if (const auto shopId = sampleInteger(request.param("shopId"))) it->second.shopId = shopId;
    // A request that leaves the value out, or sends no integer, keeps what the shift had.
    if (const auto userId = sampleInteger(request.param("userId"))) it->second.userId = userId;
    return it->second;
}

std::optional<SampleAnswer> SampleShifts::handle(const SampleRequest& request)
{
    const std::string& path = request.path;
    const std::string& method = request.method;
    const bool open = method == "POST" && path == "api/es-server/handover/add/";
    const bool close = method == "PATCH" && path == "api/es-server/handover/update";
    const bool find = method == "GET" && path == "api/es-server/handover/find";
    const bool pettyCash = method == "POST" && path == "api/es-server/handover/insertPettyCash";
    if (!open && !close && !find && !pettyCash) return std::nullopt;

    const std::string macNo = request.param("macNo").value_or("");
    std::lock_guard lock(m_mutex);
    if (open) {
        const auto it = m_shifts.find(macNo);
        // The comparison has to come before shiftOf below, which overwrites the shop and cashier
        // with those of the request; after it, a change of cashier could no longer be seen.
        const bool goesOn = it != m_shifts.end() && it->second.shopId == sampleInteger(request.param("shopId")) &&
                            it->second.userId == sampleInteger(request.param("userId"));
        if (!goesOn) {
            // Another shop or cashier replaces the entry whole, so the petty cash is back at 0 and
            // the figures count from now.
            Shift shift;
            shift.id = m_nextId++;
            shift.signInMs = m_clock.nowMs();
            m_shifts[macNo] = shift;
        }
        (void)shiftOf(macNo, request);
        return sampleEnvelope(0, nullptr, "操作成功");
    }
    if (close) {
        m_shifts.erase(macNo);
        return sampleEnvelope(0, nullptr, "操作成功");
    }
    Shift& shift = shiftOf(macNo, request);
    if (pettyCash) {
        // The amount replaces the former one and is not added to it; atof reads text that is no
        // number as 0.
        const double amount = std::atof(request.param("pettyCash").value_or("0").c_str());
        shift.pettyCashCents = std::llround(amount * 100.0);
        return sampleEnvelope(0, nullptr, "操作成功");
    }
    return sampleEnvelope(0, figures(shift), "操作成功");
}

nlohmann::ordered_json SampleShifts::figures(const Shift& shift) const
{
    ShiftTally tally;
    for (const SampleOrders::Taking& taking : m_orders.takings()) {
        const Json& body = taking.body;
        // A taking at the very millisecond of the login counts. Without the check of shift.shopId,
        // a shift with no shop would match takings that name none, as two empty optionals are
        // equal.
        if (taking.atMs < shift.signInMs || !shift.shopId || shiftInteger(body, "shopId") != shift.shopId) continue;
        // A return goes into its own figures and leaves the sales and pay-way amounts as they are.
        if (taking.kind == "refund") {
            tally.count("refundCount");
            tally.add("refundAmount", shiftCents(body, "refundAmount"));
            continue;
        }
        const long long total = shiftCents(body, "totalPrice");
        const long long paid = shiftCents(body, "paidAmount");
        const long long type = shiftInteger(body, "orderType").value_or(ShiftOrderType::sale);
        // A sign bill is paid on the signer's account, whatever pay way its request names.
        const std::optional<long long> payWay =
            taking.kind == "credit" ? std::optional<long long>(ShiftPayWay::signBill) : shiftInteger(body, "payWay");
        // Runs before the split by order type, so recharges and times cards are in the pay-way
        // amounts too: 100.00 recharged in cash adds 10000 cents to cashPayAmount, rechargeAmount
        // and rechargeCaseAmount.
        tally.byPayWay(payWay, shiftInteger(body, "paySoft"), paid);
        if (type == ShiftOrderType::recharge) {
            tally.count("rechargeCount");
            tally.add("rechargeTotalAmount", total);
            tally.add("rechargeAmount", paid);
            tally.add("givenBalance", shiftCents(body, "givenBalance"));
            if (payWay == ShiftPayWay::cash) tally.add("rechargeCaseAmount", paid);
            if (payWay == ShiftPayWay::mobile) tally.add("rechargePhoneAmount", paid);
        } else if (type == ShiftOrderType::timesCardPurchase) {
            tally.count("timesCardCount");
            tally.add("saleTimesAmount", total);
            tally.add("timesPayAmount", paid);
            tally.add("timesPreAmount", total - paid);
        } else {
            // Other order types, and orders naming none, count as sales. With a totalPrice of
            // 20.00 and 18.50 paid, salesPreferential grows by 150 cents.
            tally.count("orderCount");
            if (taking.kind == "credit") tally.count("creditCount");
            tally.add("orderTotalAmount", total);
            tally.add("orderPaidAmount", paid);
            tally.add("salesPreferential", total - paid);
        }
    }
    // find, unlike the [] operator, adds no entry for a key without takings; such a key reads as
    // 0.
    const auto yuan = [&](const char* key) {
        const auto it = tally.cents.find(key);
        return double(it == tally.cents.end() ? 0 : it->second) / 100.0;
    };
    const auto count = [&](const char* key) {
        const auto it = tally.counts.find(key);
        return it == tally.counts.end() ? 0LL : it->second;
    };
    Json record = Json::object();
    record["id"] = shift.id;
    record["shopId"] = shift.shopId ? Json(*shift.shopId) : Json();
    record["userId"] = shift.userId ? Json(*shift.userId) : Json();
    record["signInTime"] = SampleClock::localText(shift.signInMs);
    record["signOutTime"] = nullptr;
    record["convenientOrderCount"] = 0;
    record["onlineOrderCount"] = 0;
    record["orderCount"] = count("orderCount");
    record["offlineOrderCount"] = count("orderCount");
    record["creditCount"] = count("creditCount");
    record["refundCount"] = count("refundCount");
    record["rechargeCount"] = count("rechargeCount");
    record["timesCardCount"] = count("timesCardCount");
    // Each figure listed is written even when nothing was taken, so the record has the same fields
    // for every shift.
    for (const char* key : {"orderTotalAmount",    "orderPaidAmount",  "salesPreferential",    "cashPayAmount",
                            "mobilePayAmount",     "balancePayAmount", "creditPayAmount",      "refundAmount",
                            "rechargeTotalAmount", "rechargeAmount",   "rechargeCaseAmount",   "rechargePhoneAmount",
                            "givenBalance",        "officialAmount",   "phoneWeChatPayAmount", "phoneAliPayAmount",
                            "personalAmount",      "cardPayAmount",    "facePayAmount",        "faceAliPayAmount",
                            "saleTimesAmount",     "timesPreAmount",   "timesPayAmount"})
        record[key] = yuan(key);
    record["pettyCash"] = double(shift.pettyCashCents) / 100.0;
    return record;
}
