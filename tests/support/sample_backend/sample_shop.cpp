/*
 * Answers the requests of the tills from fixture files held in memory, with shared helpers for the
 * answer envelope, the clock and the JSON file that outlives a restart. SampleShop reads the
 * fixtures once, builds the specialised parts from them and connects them with callbacks, so that
 * a paid order reaches the tables and the order list. Its handle checks the session, offers the
 * request to one part after another and takes the first answer, then tries its own paths and last
 * the route files. Requests may run on several threads: what changes while running, such as
 * bindings, profiles and the scan record, is guarded by m_mutex, while the fixture lists are read
 * without a lock.
 */
#include "sample_backend/sample_shop.h"

#include "sample_backend/sample_adverts.h"
#include "sample_backend/sample_goods_details.h"
#include "sample_backend/sample_labels.h"
#include "sample_backend/sample_takeout.h"
#include "sample_backend/sample_tables.h"
#include "sample_backend/sample_members.h"
#include "sample_backend/sample_pay_desk.h"
#include "sample_backend/sample_shifts.h"
#include "sample_backend/sample_stock.h"

#include "sample_backend/sample_orders.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace {

using Json = nlohmann::ordered_json;

// Parsing is told not to throw, so bad JSON comes back as a discarded value and is reported with
// the file's name. Either failure throws, which ends the construction of the shop.
Json readJsonFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read fixture " + file.string());
    Json value = Json::parse(in, nullptr, false);
    if (value.is_discarded()) throw std::runtime_error("fixture is not JSON: " + file.string());
    return value;
}

std::optional<long long> toInteger(const std::optional<std::string>& text)
{
    return sampleInteger(text);
}

// None for a missing member, one of another type and a number with a fraction part alike. Two such
// results compare equal, so callers comparing them must make sure that one side holds a value.
std::optional<long long> integerMember(const Json& object, const char* key)
{
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<long long>();
}

// A missing member, one that is not text and an object that failed to parse all give empty text,
// so callers need just one check for bad input.
std::string textMember(const Json& object, const char* key)
{
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return (it != object.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Paths answered without a session.
bool isOpenPath(const std::string& path)
{
    static const char* const open[] = {"api/login", "api/register", "api/resetPwd", "api/captcha",
                                       "api/captcha/verifyCaptcha"};
    // Besides the listed paths, everything outside api/ is open, such as the sample/ paths that
    // steer a test. The listed ones must match in full.
    return std::find(std::begin(open), std::end(open), path) != std::end(open) || path.rfind("api/", 0) != 0;
}

// A route file name may not leave the fixture folder.
bool isSafeRoutePath(const std::string& path)
{
    if (path.empty()) return false;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part == ".." || part == ".") return false;
    return path.find('\\') == std::string::npos && path.find('\0') == std::string::npos;
}

}  // namespace

// The HTTP status is 200 for refusals as well; the caller learns of them from code in the body. An
// answer that needs another status sets it afterwards, as handle does for an unknown path.
SampleAnswer sampleEnvelope(int code, nlohmann::ordered_json data, const std::string& message)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["code"] = code;
    body["message"] = message;
    body["data"] = std::move(data);
    return {200, body.dump(), "application/json; charset=utf-8"};
}

// Reads an integer from request text, none when it is missing, empty, out of range or not a
// number.
std::optional<long long> sampleInteger(const std::optional<std::string>& text)
{
    if (!text || text->empty()) return std::nullopt;
    try {
        std::size_t used = 0;
        const long long value = std::stoll(*text, &used);
        // stoll stops at the first character it cannot use: "12a" gives 12 with used at 1 while
        // the size is 3. Comparing the two refuses such text instead of taking its front part.
        if (used != text->size()) return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

SampleClock::SampleClock()
    : m_startMs(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count())
{
}

// With a frozen clock the start and the present are the same moment, so times in the answers can
// be foretold by a test.
SampleClock::SampleClock(long long frozenMs) : m_startMs(frozenMs), m_frozen(true) {}

long long SampleClock::nowMs() const
{
    if (m_frozen) return m_startMs;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<long long> SampleClock::parseLocal(const std::string& text)
{
    std::tm local{};
    char rest = 0;
    // The trailing %c catches anything after the seconds: a full time gives exactly 6 fields, one
    // with text behind it 7 and a bare date 3, and the last two are refused.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &local.tm_year, &local.tm_mon, &local.tm_mday, &local.tm_hour,
                    &local.tm_min, &local.tm_sec, &rest) != 6)
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so 2024-05 becomes 124 and 4. The -1 in
    // tm_isdst leaves it to mktime to find out whether summer time applies on that date.
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<long long>(seconds) * 1000;
}

std::string SampleClock::localText(long long ms)
{
    // The milliseconds are cut off, so 1999 ms shows as second 1. localtime_r fills the local
    // struct, where localtime would share one buffer between the threads.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string SampleClock::movedByDays(const std::string& text, long long days)
{
    std::tm local{};
    // Text that does not start with a full date and time is handed back unchanged. What follows
    // the seconds is not looked at and is missing from the moved text.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &local.tm_year, &local.tm_mon, &local.tm_mday, &local.tm_hour,
                    &local.tm_min, &local.tm_sec) != 6)
        return text;
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    // The day may leave its month for the moment: "2024-01-31 08:00:00" moved by 1 has day 32 here
    // and comes out as "2024-02-01 08:00:00". Negative days go back the same way.
    local.tm_mday += static_cast<int>(days);
    local.tm_isdst = -1;
    std::mktime(&local);  // normalises the day into its month and year
    char moved[32];
    std::strftime(moved, sizeof moved, "%Y-%m-%d %H:%M:%S", &local);
    return moved;
}

// Without a file name the sections live in memory for this run. m_writable is set when the file
// does not exist yet or was read as an object, and store looks at it before touching the disk.
SampleKept::SampleKept(std::filesystem::path file) : m_file(std::move(file))
{
    if (m_file.empty()) return;
    std::error_code error;
    if (!std::filesystem::exists(m_file, error)) {
        m_writable = true;
        return;
    }
    std::ifstream in(m_file);
    // A file that cannot be opened becomes null and one with bad JSON a discarded value; neither
    // is an object, so the check below covers both.
    const Json read = in ? Json::parse(in, nullptr, false) : Json();
    if (!read.is_object()) {
        std::cerr << "zarvek-sample-backend: " << m_file.string()
                  << " is not a JSON object; the stations start afresh and the file is left as it is\n";
        return;
    }
    m_sections = read;
    m_writable = true;
}

nlohmann::ordered_json SampleKept::section(const std::string& name) const
{
    // Returns a copy made under the lock, so the caller can go through it while another thread
    // stores. A section not stored yet is null.
    std::lock_guard lock(m_mutex);
    return m_sections.contains(name) ? m_sections.at(name) : Json();
}

void SampleKept::store(const std::string& name, nlohmann::ordered_json value)
{
    std::lock_guard lock(m_mutex);
    // Memory is updated before the check for a writable file, so section returns the new value in
    // this run even when nothing goes to disk. The lock is held to the end, as two stores at once
    // would write the same ".new" file.
    m_sections[name] = std::move(value);
    if (!m_writable) return;
    // Written beside it and renamed over it, so that a stop half-way leaves the file whole.
    const std::filesystem::path written = m_file.string() + ".new";
    {
        // The block closes the stream before the rename; renamed sooner, the file could carry its
        // final name while text still waits in the buffer.
        std::ofstream out(written, std::ios::trunc);
        out << m_sections.dump(2) << '\n';
        if (!out) {
            std::cerr << "zarvek-sample-backend: cannot write " << written.string() << '\n';
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(written, m_file, error);
    if (error)
        std::cerr << "zarvek-sample-backend: cannot write " << m_file.string() << ": " << error.message() << '\n';
}

// None means the key is not in the query; a key sent without a value gives empty text. Callers to
// whom both are the same use value_or("").
std::optional<std::string> SampleRequest::param(const std::string& key) const
{
    const auto it = query.find(key);
    if (it == query.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> SampleRequest::header(const std::string& name) const
{
    const auto it = headers.find(name);
    if (it == headers.end()) return std::nullopt;
    return it->second;
}

// Members are initialised in the order the class declares them, so m_fixtures has to stand before
// m_adverts there, which uses its path. The fixtures are read first in the body because the parts
// made after them take them as arguments.
SampleShop::SampleShop(std::filesystem::path fixtures, SampleClock clock, std::filesystem::path keep)
    : m_fixtures(std::move(fixtures)), m_kept(std::move(keep)), m_payDesk(std::make_unique<SamplePayDesk>()),
      m_adverts(std::make_unique<SampleAdverts>(m_fixtures / "adverts"))
{
    m_accounts = readJsonFile(m_fixtures / "accounts.json");
    m_shops = readJsonFile(m_fixtures / "shops.json");
    m_categories = readJsonFile(m_fixtures / "categories.json");
    m_goods = readJsonFile(m_fixtures / "goods.json");
    m_barcodeChecks = readJsonFile(m_fixtures / "barcode_checks.json");
    m_combinations = readJsonFile(m_fixtures / "combinations.json");
    m_scaleHotKeys = readJsonFile(m_fixtures / "scale_hot_keys.json");
    // The other fixtures are looked up by key instead of gone through as lists, so they are not
    // part of this check.
    for (const Json* list : {&m_accounts, &m_shops, &m_categories, &m_goods})
        if (!list->is_array()) throw std::runtime_error("fixture lists must be JSON arrays");
    m_goodsDetails = std::make_unique<SampleGoodsDetails>(m_fixtures, m_categories);
    m_orders = std::make_unique<SampleOrders>(m_fixtures, clock);
    // SampleShifts keeps a reference to the orders, and the callbacks below keep plain pointers to
    // parts. m_orders must therefore exist before this line and not be replaced while the shop
    // lives.
    m_shifts = std::make_unique<SampleShifts>(*m_orders, clock);
    m_members = std::make_unique<SampleMembers>(
        m_fixtures, [orders = m_orders.get()](long long memberId) { return orders->memberFigures(memberId); });
    m_labels = std::make_unique<SampleLabels>(m_fixtures);
    m_takeOut = std::make_unique<SampleTakeOut>(m_fixtures, &m_kept);
    // The section gets a name of its own because items() just refers to it; called on the
    // temporary, the loop would run over a destroyed object.
    const Json bindings = m_kept.section("bindings");
    for (const auto& [macNo, shopId] : bindings.items())
        if (shopId.is_number_integer()) m_bindings[macNo] = shopId.get<long long>();
    m_stock = std::make_unique<SampleStock>(m_goods, m_shops);
    m_tables = std::make_unique<SampleTables>(m_fixtures, clock);
    // A paid table order closes its table, as the back end does after payment.
    const auto closeTable = [tables = m_tables.get()](const Json& order) { tables->closePaid(order); };
    // Both sides that can take money for a table get the same callback, so the table closes
    // whichever of them the payment went through.
    m_orders->onTablePaid(closeTable);
    m_payDesk->onTablePaid(closeTable);
    // A sale paid by mobile or card is an order of the order tab like any other.
    m_payDesk->onPaid([orders = m_orders.get()](const Json& order, const std::string& orderNo) {
        orders->keepDeskSale(order, orderNo);
    });
}

// Defined here, where the includes above make the parts complete types, which unique_ptr needs in
// order to delete them.
SampleShop::~SampleShop() = default;

// The order of the steps is part of the behaviour: a part returns none for what is not its own,
// and the first answer ends the search. A new path must stand before any step that would answer it
// too.
SampleAnswer SampleShop::handle(const SampleRequest& request)
{
    const std::string& path = request.path;
    const std::string& method = request.method;

    if (method == "GET" && path == "static/clause.html") {
        std::ifstream in(m_fixtures / "static" / "clause.html");
        std::stringstream text;
        text << in.rdbuf();
        return {200, text.str(), "text/html; charset=utf-8"};
    }
    // Asked ahead of the session check, so what openAnswer gives needs no access token.
    if (auto picture = m_goodsDetails->openAnswer(request)) return *picture;
    if (path.rfind("sample/advert/", 0) == 0) {
        if (auto advert = m_adverts->handle(request)) return *advert;
    }
    if (!isOpenPath(path) && !sessionUser(request)) return envelope(-1, nullptr, "登录已失效，请重新登录");
    if (auto answer = scanRecord(request)) return *answer;
    // Sees each request that got this far before any later part answers it, including those the
    // stock itself has no answer for. Moved further down, it would miss the requests answered
    // above it.
    m_stock->observe(request);
    if (auto answer = m_stock->handle(request)) return *answer;
    if (auto details = m_goodsDetails->answer(request, m_goods)) return *details;
    if (auto answer = m_members->handle(request)) return *answer;
    // Before the settlement side: a refund of a take-out order is its own.
    if (auto answer = m_takeOut->handle(request)) return *answer;
    if (auto answer = m_orders->handle(request)) return *answer;
    if (auto answer = m_shifts->handle(request)) return *answer;
    if (auto answer = m_labels->handle(request)) return *answer;
    if (auto answer = m_tables->handle(request)) return *answer;

    if (method == "POST" && path == "api/login") return login(request);
    // There is no session to end: sessionUser works the user out from the token alone, and nothing
    // is stored at login.
    if (method == "POST" && path == "api/logout") return ok();
    if (method == "GET" && path == "api/es-server/shop/mac/bindInfo") return bindInfo(request);
    if (method == "POST" && path == "api/es-server/shop/mac/bind") return bind(request);
    if (method == "PATCH" && path == "api/es-server/shop/mac/unbundled") return unbind(request);
    if (method == "GET" && path == "api/es-server/shop/shopListByUserName") return shopList(request);
    if (method == "GET" && path == "api/es-server/shop/findShopInfoByShopId") return shopInfo(request);
    if (method == "POST" && path == "api/auth/role/updateUserCurrentShopId") return ok();
    if (method == "GET" && path == "api/commodity-server/category/categoryList") return categories(request);
    if (method == "GET" && path == "api/commodity-server/sPcommodity/findList") return goodsPage(request, false);
    if (method == "GET" && path == "api/commodity-server/sPcommodity/findCommodityList")
        return goodsPage(request, true);
    if (method == "GET" && path == "api/commodity-server/sPcommodity/scan") return scan(request);
    if (method == "GET" && path == "api/commodity-server/sPcommodity/checkBarcode") return checkBarcode(request);
    if (method == "GET" && path == "api/commodity-server/combination/getCombinationDetail") {
        // The id is read as an integer and written out again, so "007" finds the combination kept
        // under "7".
        const auto id = toInteger(request.param("id"));
        const std::string key = id ? std::to_string(*id) : std::string();
        return ok(m_combinations.contains(key) ? m_combinations.at(key) : Json::array());
    }
    if (method == "GET" && path.rfind("api/commodity-server/plu/list/", 0) == 0) {
        // The shop is the rest of the path here, not a query value: a path ending in plu/list/12
        // looks up the key "12".
        const std::string shop = path.substr(std::string("api/commodity-server/plu/list/").size());
        // A copy, so that shortening it to the asked size leaves the fixture whole for the next
        // request.
        Json keys = m_scaleHotKeys.contains(shop) ? m_scaleHotKeys.at(shop) : Json::array();
        const long long size = toInteger(request.param("size")).value_or(71);
        if (static_cast<long long>(keys.size()) > size) keys.erase(keys.begin() + size, keys.end());
        return ok(keys);
    }
    if (method == "GET" && path == "api/es-server/employee/accountInfo") return accountInfo(request);
    if (method == "PATCH" && path == "api/es-server/employee/updateAccountInfo") return updateAccountInfo(request);

    // The pay desk, the adverts and the route files come after the paths above, so a route file is
    // used just for a path that nothing else answered.
    if (auto answer = m_payDesk->handle(request)) return *answer;
    if (auto answer = m_adverts->handle(request)) return *answer;
    if (auto answer = fromRouteFile(request)) return *answer;
    SampleAnswer missing = envelope(404, nullptr, "Not Found");
    // The envelope sets 200, so the HTTP status is put right separately from the code in the body.
    missing.status = 404;
    return missing;
}

SampleAnswer SampleShop::login(const SampleRequest& request)
{
    // A body that is no JSON leaves both texts empty and ends in the same answer as an unknown
    // account.
    const Json body = Json::parse(request.body, nullptr, false);
    const std::string username = textMember(body, "username");
    const std::string password = textMember(body, "password");
    for (const Json& account : m_accounts) {
        if (textMember(account, "username") != username || username.empty()) continue;
        // The name was found, so no other account is tried; the answer is the same as for a name
        // that does not exist.
        if (textMember(account, "password") != password) break;
        const long long userId = integerMember(account, "userId").value_or(0);
        Json data = Json::object();
        data["userId"] = userId;
        data["name"] = account.value("name", Json());
        data["headImageUrl"] = account.value("headImageUrl", Json());
        data["userName"] = username;
        // sessionUser builds the same text from the userId to recognise the account, so the two
        // places must change together.
        data["accessToken"] = "sample-token-" + std::to_string(userId);
        data["serverId"] = account.value("serverId", Json());
        data["roleName"] = account.value("roleName", Json());
        return ok(data);
    }
    return envelope(1001, nullptr, "账号或密码错误");
}

SampleAnswer SampleShop::bindInfo(const SampleRequest& request)
{
    const std::string macNo = request.param("macNo").value_or("");
    std::lock_guard lock(m_mutex);
    const auto it = m_bindings.find(macNo);
    // A station that is not bound is no error: it gets a success with null data.
    if (macNo.empty() || it == m_bindings.end()) return ok(nullptr);
    // The binding may come from the kept file and name a shop the fixtures no longer have; the
    // shop's name is then null.
    const Json* shop = shopById(it->second);
    Json data = Json::object();
    data["shop_id"] = it->second;
    data["mac_no"] = macNo;
    data["name"] = shop ? shop->value("shop_name", Json()) : Json();
    return ok(data);
}

SampleAnswer SampleShop::bind(const SampleRequest& request)
{
    const Json body = Json::parse(request.body, nullptr, false);
    const auto shopId = integerMember(body, "shopId");
    const std::string macNo = textMember(body, "macNo");
    // A body that is no JSON fails here as well, having neither shopId nor macNo. A shop must
    // exist in the fixtures to be bound.
    if (!shopId || macNo.empty() || !shopById(*shopId)) return envelope(1101, nullptr, "店铺或设备号不正确");
    std::lock_guard lock(m_mutex);
    m_bindings[macNo] = *shopId;
    // Stored while m_mutex is still held, so that of two bindings made at once the later map is
    // also the one written last.
    keepBindings();
    return ok();
}

SampleAnswer SampleShop::unbind(const SampleRequest& request)
{
    const Json body = Json::parse(request.body, nullptr, false);
    const std::string macNo = textMember(body, "macNo");
    std::lock_guard lock(m_mutex);
    // Removing a macNo that is not bound changes nothing and still answers success.
    m_bindings.erase(macNo);
    keepBindings();
    return ok();
}

// The caller holds m_mutex. The whole map is written each time, so an unbound station disappears
// from the kept section too.
void SampleShop::keepBindings()
{
    Json bindings = Json::object();
    for (const auto& [macNo, shopId] : m_bindings) bindings[macNo] = shopId;
    m_kept.store("bindings", std::move(bindings));
}

SampleAnswer SampleShop::shopList(const SampleRequest& request)
{
    const std::string userName = request.param("userName").value_or("");
    std::optional<long long> userId;
    for (const Json& account : m_accounts)
        if (textMember(account, "username") == userName) userId = integerMember(account, "userId");
    Json list = Json::array();
    // Without the check of userId, an unknown user would be given the shops that have no user_id,
    // since two empty optionals are equal.
    for (const Json& shop : m_shops)
        if (userId && integerMember(shop, "user_id") == userId) list.push_back(shop);
    return ok(list);
}

SampleAnswer SampleShop::shopInfo(const SampleRequest& request)
{
    const auto shopId = toInteger(request.param("shopId"));
    const Json* shop = shopId ? shopById(*shopId) : nullptr;
    if (!shop) return envelope(1102, nullptr, "店铺不存在");
    Json data = Json::object();
    // Renames the fixture's fields for this answer, such as shop_name to name; a field the fixture
    // lacks becomes null instead of being left out.
    data["id"] = *shopId;
    data["name"] = shop->value("shop_name", Json());
    data["short_name"] = shop->value("short_name", Json());
    data["contacts"] = shop->value("contacts", Json());
    data["contacts_tel"] = shop->value("contacts_tel", Json());
    data["address"] = shop->value("address", Json());
    data["logo_url"] = shop->value("logo_url", Json());
    data["city"] = shop->value("city", Json());
    data["province"] = shop->value("province", Json());
    data["area"] = shop->value("area", Json());
    data["invitation_code"] = shop->value("invitation_code", Json());
    data["longitude"] = nullptr;
    data["latitude"] = nullptr;
    data["is_commodity_permission"] = true;
    return ok(data);
}

SampleAnswer SampleShop::categories(const SampleRequest& request)
{
    const auto shopId = toInteger(request.param("shopId"));
    std::vector<Json> items;
    // Without a shopId the categories of every shop are listed.
    for (const Json& category : m_categories)
        if (!shopId || integerMember(category, "shopId") == shopId) items.push_back(category);
    return ok(
        page(items, toInteger(request.param("page")).value_or(1), toInteger(request.param("size")).value_or(9999)));
}

SampleAnswer SampleShop::goodsPage(const SampleRequest& request, bool wholeList)
{
    const auto shopId = toInteger(request.param("shopId"));
    const auto category = toInteger(request.param("parentId"));
    const std::string key = request.param("key").value_or("");
    const auto type = toInteger(request.param("type"));  // 2: weighed goods only
    std::vector<Json> items;
    for (const Json& goods : m_goods) {
        if (shopId && integerMember(goods, "shopId") != shopId) continue;
        if (type && integerMember(goods, "type") != type) continue;
        // A parentId of -1 stands for all categories. Another one matches on either level: 12
        // finds goods whose parentId is 12 and those whose childId is 12.
        if (category && *category != -1 && integerMember(goods, "parentId") != category &&
            integerMember(goods, "childId") != category)
            continue;
        // The key may be any part of the name or the barcode, so "690" finds each barcode that has
        // these digits in a row. Upper and lower case are told apart.
        if (!key.empty() && !contains(textMember(goods, "name"), key) && !contains(textMember(goods, "barcode"), key))
            continue;
        items.push_back(goods);
    }
    // The two list paths share this method and differ in the page size used when none is asked
    // for: 9999 for findCommodityList, 20 for findList.
    const long long size = toInteger(request.param("size")).value_or(wholeList ? 9999 : 20);
    return ok(page(items, toInteger(request.param("page")).value_or(1), size));
}

// Steers and reports the barcode lookups of scan for tests: what was scanned, a delay for the
// answers and a gate that holds them back. Paths that are none of these go on to the rest of
// handle.
std::optional<SampleAnswer> SampleShop::scanRecord(const SampleRequest& request)
{
    if (request.path.rfind("sample/scans", 0) != 0) return std::nullopt;
    if (request.method == "GET" && request.path == "sample/scans") {
        std::lock_guard lock(m_mutex);
        Json data = Json::object();
        data["barcodes"] = m_scanned;
        return ok(data);
    }
    if (request.method != "POST") return std::nullopt;
    if (request.path == "sample/scans/reset") {
        {
            std::lock_guard lock(m_mutex);
            m_scanned.clear();
            m_scanDelayFromMs = m_scanDelayToMs = 0;
        }
        // The gate is opened after the block has given up m_mutex, so the two are not held
        // together.
        m_scanGate.hold(false);
        return ok();
    }
    if (request.path == "sample/scans/hold") {
        const Json body = Json::parse(request.body, nullptr, false);
        m_scanGate.hold(body.is_object() && body.value("hold", false));
        return ok();
    }
    if (request.path == "sample/scans/release") {
        m_scanGate.release();
        return ok();
    }
    if (request.path == "sample/scans/delay") {
        const Json body = Json::parse(request.body, nullptr, false);
        if (!body.is_object()) return envelope(400, nullptr, "delay: {fromMs, toMs}");
        std::lock_guard lock(m_mutex);
        // Negative times become 0, and toMs is raised to at least fromMs: {fromMs: 300, toMs: 100}
        // gives 300 to 300. With fromMs alone each lookup takes exactly that long.
        m_scanDelayFromMs = std::max(0LL, body.value("fromMs", 0LL));
        m_scanDelayToMs = std::max(m_scanDelayFromMs, body.value("toMs", m_scanDelayFromMs));
        return ok();
    }
    return std::nullopt;
}

SampleAnswer SampleShop::scan(const SampleRequest& request)
{
    const auto shopId = toInteger(request.param("shopId"));
    const std::string barcode = request.param("barcode").value_or("");
    long long delayMs = 0;
    {
        std::lock_guard lock(m_mutex);
        // Noted before the delay and the gate, so the record shows the lookups in the order they
        // came in, including those still waiting for their answer.
        m_scanned.push_back(barcode);
        if (m_scanDelayToMs > 0) {
            // The same spread of times at every run: the n-th lookup's drawn from n.
            const unsigned long long n = m_scanned.size() * 6364136223846793005ULL + 1442695040888963407ULL;
            // Both ends are included: 50 to 149 gives a span of 100, and the remainder of 0 to 99
            // is added to 50.
            const long long span = m_scanDelayToMs - m_scanDelayFromMs + 1;
            // The upper bits are used because the lowest bits of such a product follow a short,
            // regular pattern. The unsigned multiplication simply wraps round when it overflows.
            delayMs = m_scanDelayFromMs + (long long)((n >> 33) % (unsigned long long)span);
        }
    }
    // The wait and the gate come after the lock is given up. Under the lock, lookups would queue
    // behind each other, and sample/scans or a reset could not get through while one is held.
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    m_scanGate.pass();
    Json list = Json::array();
    for (const Json& goods : m_goods) {
        if (shopId && integerMember(goods, "shopId") != shopId) continue;
        const std::string code = textMember(goods, "barcode");
        // Weighed goods are found by the goods part of a 13-digit weight code.
        const bool weighed = integerMember(goods, "type") == 2 && barcode.size() == 13 && barcode.rfind("22", 0) == 0 &&
                             code.size() == 13 && code.compare(0, 7, barcode, 0, 7) == 0;
        // For weighed goods just the first 7 of the 13 characters count: the scanned
        // "2212345001508" finds goods stored as "2212345000000". An exact match works for goods of
        // every type.
        if (code == barcode || weighed) list.push_back(goods);
    }
    Json data = Json::object();
    // Goods with specifications (type 4) are answered for the goods information page.
    const bool specs = list.size() == 1 && integerMember(list.front(), "type") == 4;
    // Set just when a single article matched and it is of type 4; with several matches it is 0 and
    // the caller gets the whole list without a commodityName.
    data["isSpecs"] = specs ? 1 : 0;
    data["commShopSpecList"] = Json::array();
    data["commodityName"] = specs ? list.front().value("name", Json()) : Json();
    data["barcode"] = barcode;
    data["list"] = list;
    return ok(data);
}

SampleAnswer SampleShop::checkBarcode(const SampleRequest& request)
{
    const std::string barcode = request.param("barcode").value_or("");
    const auto shopId = toInteger(request.param("shopId"));
    // Barcodes the back end knows elsewhere (head office, other shops) answer their own code.
    if (m_barcodeChecks.contains(barcode)) {
        // The fixture's answer goes before the shop's own goods, even for a barcode the shop also
        // sells. Without a code of its own, the entry answers 1301 like an unknown barcode.
        const Json& check = m_barcodeChecks.at(barcode);
        return envelope(static_cast<int>(integerMember(check, "code").value_or(1301)), check.value("data", Json()),
                        textMember(check, "message"));
    }
    for (const Json& goods : m_goods)
        if (textMember(goods, "barcode") == barcode && (!shopId || integerMember(goods, "shopId") == shopId))
            return ok();
    return envelope(1301, nullptr, "商品不存在");
}

SampleAnswer SampleShop::accountInfo(const SampleRequest& request)
{
    const auto userId = toInteger(request.param("userId"));
    for (const Json& account : m_accounts) {
        if (!userId || integerMember(account, "userId") != userId) continue;
        Json data = Json::object();
        data["id"] = *userId;
        data["username"] = account.value("username", Json());
        // The fixture's values go in first and those of a changed profile are laid over them, so a
        // change shows while the account itself stays as read.
        for (const char* key : {"name", "headImageUrl", "sex", "birthday"}) data[key] = account.value(key, Json());
        std::lock_guard lock(m_mutex);
        if (const auto changed = m_profiles.find(*userId); changed != m_profiles.end())
            for (const auto& [key, value] : changed->second.items()) data[key] = value;
        return ok(data);
    }
    return envelope(1401, nullptr, "用户不存在");
}

// The profile of the session's own account; the login name is not changed here.
// The fixture accounts stay as read: requests on other threads read them unlocked.
SampleAnswer SampleShop::updateAccountInfo(const SampleRequest& request)
{
    const Json body = Json::parse(request.body, nullptr, false);
    const auto userId = sessionUser(request);
    // The account comes from the access token and not from the body, so a request changes just the
    // profile of whoever is logged in.
    if (!body.is_object() || !userId) return envelope(1402, nullptr, "参数错误");
    const Json sex = body.value("sex", Json());
    const Json birthday = body.value("birthday", Json());
    // Null is accepted for both, as it clears the value. A birthday is checked for its length of
    // 10, as in "1990-01-31", not for being a real date.
    const bool sexValid = sex.is_null() || (sex.is_number_integer() && (sex == 1 || sex == 2));
    const bool birthdayValid = birthday.is_null() || (birthday.is_string() && birthday.get<std::string>().size() == 10);
    if (!sexValid || !birthdayValid) return envelope(1402, nullptr, "参数错误");
    for (const Json& account : m_accounts) {
        if (integerMember(account, "userId") != userId) continue;
        // The body has to repeat the account's own login name; a different one is refused and
        // nothing is changed.
        if (textMember(account, "username") != textMember(body, "username"))
            return envelope(1403, nullptr, "账号不一致");
        Json profile = Json::object();
        // A field missing from the body is stored as null, and accountInfo then shows null in
        // place of the fixture's value. The caller has to send the fields it wants to keep as
        // well.
        for (const char* key : {"name", "headImageUrl", "sex", "birthday"}) profile[key] = body.value(key, Json());
        std::lock_guard lock(m_mutex);
        m_profiles[*userId] = std::move(profile);
        return ok();
    }
    return envelope(1401, nullptr, "用户不存在");
}

// Answers a path from a file under routes/ and the method: a GET of api/x for shop 12 tries
// routes/GET/api/x.shop-12.json, then routes/GET/api/x.json. The file is read at each request, so
// an edited one counts without a restart.
std::optional<SampleAnswer> SampleShop::fromRouteFile(const SampleRequest& request) const
{
    if (!isSafeRoutePath(request.path)) return std::nullopt;
    const std::filesystem::path folder = m_fixtures / "routes" / request.method;
    std::error_code error;
    // A shop's own answer (<path>.shop-<id>.json) before the one of every shop.
    std::filesystem::path file;
    if (const auto shopId = requestShop(request))
        file = folder / (request.path + ".shop-" + std::to_string(*shopId) + ".json");
    // Passing error keeps is_regular_file from throwing; a file that is missing simply leads on to
    // the next choice.
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) file = folder / (request.path + ".json");
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return SampleAnswer{200, text.str(), "application/json; charset=utf-8"};
}

std::optional<long long> SampleShop::requestShop(const SampleRequest& request)
{
    // The query goes before the header. A shopId in the query that is no integer is passed over,
    // and the header decides.
    if (const auto shopId = toInteger(request.param("shopId"))) return shopId;
    return toInteger(request.header("shop-id"));
}

// Finds the account whose token, rebuilt from its userId, equals the access-token header; none
// when the header is missing or fits no account.
std::optional<long long> SampleShop::sessionUser(const SampleRequest& request) const
{
    const std::string token = request.header("access-token").value_or("");
    for (const Json& account : m_accounts) {
        const auto userId = integerMember(account, "userId");
        if (userId && token == "sample-token-" + std::to_string(*userId)) return userId;
    }
    return std::nullopt;
}

// The pointer leads into m_shops, which no method here changes after the constructor, so it is
// used without a lock. It is null for an unknown shop, and callers check for that.
const nlohmann::ordered_json* SampleShop::shopById(long long shopId) const
{
    for (const Json& shop : m_shops)
        if (integerMember(shop, "shop_id") == shopId) return &shop;
    return nullptr;
}

SampleAnswer SampleShop::envelope(int code, Json data, const std::string& message)
{
    return sampleEnvelope(code, std::move(data), message);
}

nlohmann::ordered_json SampleShop::page(const std::vector<Json>& items, long long page, long long size)
{
    // Besides giving a default page size, this keeps the division for pages below from dividing by
    // 0.
    if (size <= 0) size = 20;
    if (page <= 0) page = 1;
    const long long total = static_cast<long long>(items.size());
    Json list = Json::array();
    // Pages count from 1: of 45 items at size 20, page 3 holds the indexes 40 to 44. A page past
    // the end has an empty list but still the right total.
    for (long long i = (page - 1) * size; i < total && i < page * size; ++i)
        list.push_back(items[static_cast<std::size_t>(i)]);
    Json data = Json::object();
    data["total"] = total;
    // Rounds up, so a last page that is not full counts too: (45 + 19) / 20 is 3. Without items it
    // is 0.
    data["pages"] = (total + size - 1) / size;
    data["list"] = list;
    return data;
}
