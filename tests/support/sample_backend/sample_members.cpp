/*
 * Answers the member requests by testing method and path one after the other, and returns no
 * answer for the rest. handle takes the mutex for the whole request; find, list, save and reset
 * run under it and take no lock themselves. The fixture stays as it was read: what changes is the
 * record of requests and the switches, both cleared by reset. Look-ups and archive rows come from
 * the fixture, with balance and points laid over them through m_figures. Saving a member records
 * and answers the request without adding a member.
 */
#include "sample_backend/sample_members.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

using MembersJson = nlohmann::ordered_json;

// Refusals go out with 200 as well; the caller tells them from successes by the code in the body.
SampleAnswer membersEnvelope(int code, MembersJson data, const std::string& message)
{
    MembersJson body = MembersJson::object();
    body["code"] = code;
    body["message"] = message;
    body["data"] = std::move(data);
    return {200, body.dump(), "application/json; charset=utf-8"};
}

SampleAnswer membersOk(MembersJson data)
{
    return membersEnvelope(0, std::move(data), "操作成功");
}

// A missing key, a null, a number or a value that is no object reads as empty text, so callers
// compare without checking first.
std::string membersText(const MembersJson& object, const char* key)
{
    return object.is_object() && object.contains(key) && object.at(key).is_string() ? object.at(key).get<std::string>()
                                                                                    : std::string();
}

const std::string kFindPrefix = "api/es-server/shop/member/findByPhone//";

// A refusal's message of `characters` characters.
std::string refusalText(long long characters)
{
    // Kept as char32_t, so that the length counts characters and the cut never splits one. The
    // piece has 16 characters: a request for 40 takes it twice whole and then its first 8.
    const std::u32string piece = U"该会员卡已停用，请联系门店处理。";
    std::u32string text;
    // The count must not be negative, as it would turn into a huge size here; handle calls this
    // for counts above 0.
    text.reserve(size_t(characters));
    while (static_cast<long long>(text.size()) < characters)
        text.append(piece, 0,
                    size_t(std::min<long long>(characters - static_cast<long long>(text.size()),
                                               static_cast<long long>(piece.size()))));
    std::string utf8;
    utf8.reserve(text.size() * 3);
    for (const char32_t c : text) {
        if (c < 0x80) {
            utf8 += char(c);
        } else if (c < 0x800) {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        } else {
            // Three bytes are enough for the characters of the piece. U+8BE5, the first one,
            // becomes E8 AF A5.
            utf8 += char(0xE0 | (c >> 12));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

}  // namespace

SampleMembers::SampleMembers(const std::filesystem::path& fixtures, std::function<Json(long long)> figures)
    : m_figures(std::move(figures))
{
    std::ifstream in(fixtures / "sample_members.json");
    if (!in) throw std::runtime_error("cannot read fixture " + (fixtures / "sample_members.json").string());
    m_fixture = Json::parse(in, nullptr, false);
    if (!m_fixture.is_object()) throw std::runtime_error("fixture is not a JSON object: sample_members.json");
}

void SampleMembers::reset()
{
    // Needs the mutex held by the caller: std::mutex cannot be locked twice by one thread.
    m_recorded.clear();
    m_form.reset();
    m_bonusTime = 0;
    m_refuse = false;
    m_refuseFind = 0;
}

std::optional<SampleAnswer> SampleMembers::handle(const SampleRequest& request)
{
    const std::string& path = request.path;
    const std::string& method = request.method;
    // m_figures is also called under this lock, so that function must not come back into this
    // object.
    std::lock_guard lock(m_mutex);
    if (method == "POST" && path == "sample/members/reset") {
        reset();
        return membersOk(nullptr);
    }
    if (method == "POST" && path == "sample/members/switches") {
        const Json body = Json::parse(request.body, nullptr, false);
        if (!body.is_object()) return membersEnvelope(400, nullptr, "switches must be an object");
        // Switches that the body leaves out keep their value, so they can be set one at a time.
        if (body.contains("form")) m_form = membersText(body, "form");
        if (body.contains("bonusTime")) m_bonusTime = body.at("bonusTime").get<long long>();
        if (body.contains("refuse")) m_refuse = body.at("refuse").get<bool>();
        if (body.contains("refuseFind")) m_refuseFind = body.at("refuseFind").get<long long>();
        return membersOk(nullptr);
    }
    if (method == "GET" && path == "sample/members/recorded") {
        Json data = Json::object();
        data["requests"] = m_recorded;
        return membersOk(data);
    }
    if (method == "GET" && path.rfind(kFindPrefix, 0) == 0) {
        // Recorded under the prefix, with the looked-up text apart.
        Json entry = Json::object();
        entry["method"] = method;
        entry["path"] = kFindPrefix;
        // A path ending in "findByPhone//101/555" gives the rest "101/555".
        entry["rest"] = path.substr(kFindPrefix.size());
        m_recorded.push_back(entry);
        // Comes after the recording, so refused look-ups are in the record too.
        if (m_refuseFind > 0) return membersEnvelope(5002, nullptr, refusalText(m_refuseFind));
        return find(request);
    }
    if (method == "GET" && path == "api/es-server/shop/member/list") return list(request);
    if (method == "GET" && path == "api/es-server/shop/member/shopMemberLevelList")
        return membersOk(m_fixture.value("levels", Json::array()));
    if (method == "GET" && path == "api/es-server/shop/member/getShopMemberGrowthSetting") {
        Json setting = Json::object();
        setting["id"] = 1;
        setting["shopId"] = 101;
        setting["bonusTime"] = m_bonusTime;
        return membersOk(setting);
    }
    // Without a form switch this branch is passed over and the request ends with no answer here,
    // which leaves it to another part. A form other than "none" and "empty" gives the fixture's
    // customForm.
    if (method == "GET" && path == "api/es-server/weChatMember/getForm" && m_form) {
        if (*m_form == "none") return membersOk(nullptr);
        if (*m_form == "empty") return membersOk(Json::array());
        return membersOk(m_fixture.value("customForm", Json::array()));
    }
    if (method == "GET" && path == "api/order-server/shop/memAct/searchPonitRule") {
        // One yuan for every 100 points; some point counts answer as the
        // back end sometimes does: 0, or a text that is not a number.
        const std::string points = request.param("pointValue").value_or("");
        // Looked up by the text exactly as sent. Null stands for no special answer, so a null in
        // the fixture counts as absent.
        const Json special = m_fixture.value("pointAnswers", Json::object()).value(points, Json());
        if (!special.is_null()) return membersOk(special);
        // 250 points give 2.5; a missing or non-numeric text reads as 0 and gives 0.0.
        const long long value = std::atoll(points.c_str());
        return membersOk(double(value) / 100.0);
    }
    if ((method == "POST" && path == "api/es-server/shop/member/register") ||
        (method == "PATCH" && path == "api/es-server/shop/member/modify"))
        return save(request);
    return std::nullopt;
}

SampleAnswer SampleMembers::find(const SampleRequest& request) const
{
    // findByPhone//<shop>/<text>
    const std::string rest = request.path.substr(kFindPrefix.size());
    // Cut at the first slash: "101/555" searches for "555", and the shop before it does not narrow
    // the search. Without a slash the text is empty and finds nobody.
    const auto slash = rest.find('/');
    const std::string text = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    const bool byCard = request.param("isNfcCardNo").value_or("false") == "true";
    for (const Json& member : m_fixture.value("members", Json::array())) {
        const bool match = byCard ? (membersText(member, "nfcCardNo") == text || membersText(member, "cardNo") == text)
                                  : membersText(member, "phone") == text;
        // An empty text would otherwise equal the empty phone of a member that has none.
        if (!match || text.empty()) continue;
        return membersOk(withFigures(member, member));
    }
    return membersOk(nullptr);
}

SampleMembers::Json SampleMembers::withFigures(const Json& answer, const Json& member) const
{
    Json shown = answer;
    // Without a figures function or a member id the answer keeps the fixture's values; so does a
    // figure that the other side does not give.
    if (!m_figures || !member.contains("id")) return shown;
    const Json figures = m_figures(member.at("id").get<long long>());
    if (figures.is_object())
        for (const char* key : {"balance", "point"})
            if (figures.contains(key)) shown[key] = figures.at(key);
    return shown;
}

SampleAnswer SampleMembers::list(const SampleRequest& request)
{
    Json entry = Json::object();
    entry["method"] = request.method;
    entry["path"] = request.path;
    Json query = Json::object();
    for (const auto& [name, value] : request.query) query[name] = value;
    entry["query"] = query;
    m_recorded.push_back(entry);

    const std::string key = request.param("key").value_or("");
    long long page = std::atoll(request.param("page").value_or("1").c_str());
    long long size = std::atoll(request.param("size").value_or("20").c_str());
    // Missing, non-numeric and negative values fall back to the defaults; a size of 0 would also
    // divide by zero below.
    if (page <= 0) page = 1;
    if (size <= 0) size = 20;
    std::vector<Json> rows;
    for (const Json& row : m_fixture.value("archive", Json::array())) {
        if (!key.empty() && membersText(row, "phone").find(key) == std::string::npos &&
            membersText(row, "name").find(key) == std::string::npos)
            continue;
        // A member of the look-up shows the same balance and points here.
        Json shown = row;
        // Row and member are joined by phone, not by id, and the figures are asked for with the
        // member's id. A row without a phone keeps its own figures.
        for (const Json& member : m_fixture.value("members", Json::array()))
            if (!membersText(row, "phone").empty() && membersText(member, "phone") == membersText(row, "phone"))
                shown = withFigures(row, member);
        rows.push_back(std::move(shown));
    }
    Json list = Json::array();
    // Page 2 of size 20 covers the indices 20 to 39; a page past the end gives an empty list with
    // the same total.
    for (long long i = (page - 1) * size; i < static_cast<long long>(rows.size()) && i < page * size; ++i)
        list.push_back(rows[size_t(i)]);
    Json data = Json::object();
    data["total"] = rows.size();
    // Rounds up: 41 rows at size 20 give (41 + 19) / 20 = 3 pages, no rows give 0.
    data["pages"] = (static_cast<long long>(rows.size()) + size - 1) / size;
    data["list"] = list;
    return membersOk(data);
}

SampleAnswer SampleMembers::save(const SampleRequest& request)
{
    const Json body = Json::parse(request.body, nullptr, false);
    Json entry = Json::object();
    entry["method"] = request.method;
    entry["path"] = request.path;
    // A body that is not JSON is recorded as its raw text, so the record still shows what was
    // sent.
    entry["body"] = body.is_discarded() ? Json(request.body) : body;
    m_recorded.push_back(entry);
    // Tested before the body, so with this switch on a malformed request is refused with 5001 as
    // well.
    if (m_refuse) return membersEnvelope(5001, nullptr, "该手机号已注册会员");
    if (!body.is_object()) return membersEnvelope(400, nullptr, "请求体不是 JSON 对象");
    return membersOk(nullptr);
}
