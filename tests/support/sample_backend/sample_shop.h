#pragma once
// The sample shop served by zarvek-sample-backend: accounts, shops, station
// bindings, categories and goods read from JSON fixture files, answered in the
// back end's envelopes. Paths that need no logic are answered from files under
// <fixtures>/routes/<METHOD>/<path>.json (<path>.shop-<id>.json first for the
// shop a request names), so new paths need only a new file.
//
// Every goods lookup by a scanned code (GET api/commodity-server/sPcommodity/scan)
// is recorded with its bar code, in the order they came. For the tests:
//   GET  sample/scans          -> {"barcodes": [...]} as looked up so far
//   POST sample/scans/reset    -> forgets them and stops holding
//   POST sample/scans/hold     {"hold": true} -> each lookup waits (after being
//                              recorded) until POST sample/scans/release, 10 s at most
//   POST sample/scans/release  -> lets the lookups waiting now answer
//   POST sample/scans/delay    {"fromMs": A, "toMs": B} -> each lookup answers
//                              A to B ms after it came (the n-th lookup's time
//                              drawn from n, so a run repeats); reset ends it

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "sample_backend/sample_gate.h"

struct SampleRequest
{
    std::string method;
    std::string path;  // decoded, without the leading "/"
    std::multimap<std::string, std::string> query;
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::string body;

    std::optional<std::string> param(const std::string& key) const;
    std::optional<std::string> header(const std::string& name) const;
};

struct SampleAnswer
{
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
};

// The back end's envelope {code, message, data} as an answer of status 200.
SampleAnswer sampleEnvelope(int code, nlohmann::ordered_json data, const std::string& message);
// The integer of a whole decimal text; none for none, "" or anything else.
std::optional<long long> sampleInteger(const std::optional<std::string>& text);

// The back end's clock: it starts when the program starts and runs, or starts
// at a moment given (`--now`) and stands still there, for tests whose station
// clock is pinned to that moment.
class SampleClock
{
public:
    SampleClock();
    explicit SampleClock(long long frozenMs);

    long long startMs() const { return m_startMs; }
    long long nowMs() const;

    // Local "yyyy-MM-dd HH:mm:ss" to epoch milliseconds and back; none for another text.
    static std::optional<long long> parseLocal(const std::string& text);
    static std::string localText(long long ms);
    // The text moved by whole days on the local calendar (its time of day kept).
    static std::string movedByDays(const std::string& text, long long days);

private:
    long long m_startMs = 0;
    bool m_frozen = false;
};

// What the back end keeps of its stations across its restarts (their shop
// bindings, the orders they receive, and the live take-out shop's orders and
// the count of their numbers), in a JSON file of named sections that
// is read at the start and written whole at each change. Without a file (the
// tests) nothing outlives the process. A file that cannot be read is reported
// and left as it is: the back end starts afresh and writes nothing to it.
class SampleKept
{
public:
    explicit SampleKept(std::filesystem::path file = {});

    // A section as last stored; null when it never was.
    nlohmann::ordered_json section(const std::string& name) const;
    void store(const std::string& name, nlohmann::ordered_json value);

private:
    std::filesystem::path m_file;
    bool m_writable = false;
    mutable std::mutex m_mutex;
    nlohmann::ordered_json m_sections = nlohmann::ordered_json::object();
};

class SampleGoodsDetails;
class SamplePayDesk;
class SampleAdverts;
class SampleOrders;
class SampleShifts;
class SampleLabels;
class SampleTakeOut;
class SampleTables;
class SampleMembers;
class SampleStock;

class SampleShop
{
public:
    // Reads the fixtures; throws std::runtime_error naming the file at fault. `keep` names the file
    // the stations' bindings and receiving choices are kept in across restarts (none: kept in memory).
    explicit SampleShop(std::filesystem::path fixtures, SampleClock clock = SampleClock(),
                        std::filesystem::path keep = {});
    ~SampleShop();

    SampleAnswer handle(const SampleRequest& request);

private:
    using Json = nlohmann::ordered_json;

    SampleAnswer login(const SampleRequest& request);
    SampleAnswer bindInfo(const SampleRequest& request);
    SampleAnswer bind(const SampleRequest& request);
    SampleAnswer unbind(const SampleRequest& request);
    // Stores the bindings in the kept file (m_mutex held).
    void keepBindings();
    SampleAnswer shopList(const SampleRequest& request);
    SampleAnswer shopInfo(const SampleRequest& request);
    SampleAnswer categories(const SampleRequest& request);
    SampleAnswer goodsPage(const SampleRequest& request, bool wholeList);
    SampleAnswer scan(const SampleRequest& request);
    std::optional<SampleAnswer> scanRecord(const SampleRequest& request);
    SampleAnswer checkBarcode(const SampleRequest& request);
    SampleAnswer accountInfo(const SampleRequest& request);
    SampleAnswer updateAccountInfo(const SampleRequest& request);
    std::optional<SampleAnswer> fromRouteFile(const SampleRequest& request) const;

    std::optional<long long> sessionUser(const SampleRequest& request) const;
    // The shop a request names: its shopId parameter, else the station's shop-id header.
    static std::optional<long long> requestShop(const SampleRequest& request);
    const Json* shopById(long long shopId) const;

    static SampleAnswer envelope(int code, Json data, const std::string& message);
    static SampleAnswer ok(Json data = nullptr) { return envelope(0, std::move(data), "操作成功"); }
    static Json page(const std::vector<Json>& items, long long page, long long size);

    std::filesystem::path m_fixtures;
    SampleKept m_kept;
    Json m_accounts;       // array of accounts (login name, password, profile)
    Json m_shops;          // array of ShopInfoModel objects, each with the user_id it belongs to
    Json m_categories;     // array of GoodsCategoryBean objects
    Json m_goods;          // array of GoodsBean objects
    Json m_barcodeChecks;  // barcode -> the check's refusal {code, message, data}
    Json m_combinations;   // combined goods id (as text) -> its parts
    Json m_scaleHotKeys;   // shop id (as text) -> its weighed-goods scale hot keys

    std::unique_ptr<SampleGoodsDetails> m_goodsDetails;  // the goods pages' paths
    std::unique_ptr<SamplePayDesk> m_payDesk;            // mobile and card payments
    std::unique_ptr<SampleLabels> m_labels;              // suppliers and the category switches (sample_labels.h)
    std::unique_ptr<SampleAdverts> m_adverts;            // customer-display advertisements
    std::unique_ptr<SampleOrders> m_orders;              // orders, payments and refunds (sample_orders.h)
    std::unique_ptr<SampleShifts> m_shifts;              // the stations' shifts and their figures (sample_shifts.h)
    std::unique_ptr<SampleTakeOut> m_takeOut;            // take-out settings, orders and switches (sample_takeout.h)
    std::unique_ptr<SampleTables> m_tables;              // areas, tables and their pre-orders (sample_tables.h)
    std::unique_ptr<SampleMembers> m_members;            // look-up, archive, form, registration (sample_members.h)
    std::unique_ptr<SampleStock> m_stock;  // the stock-in order and the stock pages' goods requests (sample_stock.h)

    std::mutex m_mutex;
    std::map<std::string, long long> m_bindings;  // macNo -> shop id
    std::map<long long, Json> m_profiles;         // user id -> the profile as last changed
    std::vector<std::string> m_scanned;           // the bar codes looked up, in order (m_mutex)
    long long m_scanDelayFromMs = 0;              // how long a lookup takes to answer (m_mutex)
    long long m_scanDelayToMs = 0;
    SampleGate m_scanGate;
};
