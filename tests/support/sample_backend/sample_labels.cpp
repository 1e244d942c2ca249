/*
 * Answers the switch request and the supplier list, and for a category's goods query waits,
 * refuses or lets the shop answer. The switches are shared between request threads under one
 * mutex: setSwitches replaces them and wakes the waiting goods queries, which look again whether
 * their category is still held. The suppliers are read once on construction and not changed later,
 * so listing them takes no lock.
 */
#include "sample_backend/sample_labels.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

using LabelJson = nlohmann::ordered_json;

SampleAnswer labelEnvelope(int code, LabelJson data, const std::string& message)
{
    return sampleEnvelope(code, std::move(data), message);
}

std::optional<long long> labelInteger(const std::optional<std::string>& text)
{
    return sampleInteger(text);
}

}  // namespace

SampleLabels::SampleLabels(const std::filesystem::path& fixtures)
{
    std::ifstream in(fixtures / "suppliers.json");
    if (!in) throw std::runtime_error("cannot read fixture " + (fixtures / "suppliers.json").string());
    // Parsing without exceptions turns malformed text into a discarded value, which is no array,
    // so the check below catches it too.
    m_suppliers = Json::parse(in, nullptr, false);
    if (!m_suppliers.is_array()) throw std::runtime_error("suppliers.json must be a JSON array");
}

std::optional<SampleAnswer> SampleLabels::handle(const SampleRequest& request)
{
    if (request.method == "POST" && request.path == "sample/labels/switches") return setSwitches(request);
    if (request.method == "GET" && request.path == "api/commodity-server/supplier/list") return suppliers(request);
    if (request.method != "GET" || request.path != "api/commodity-server/sPcommodity/findCommodityList")
        return std::nullopt;
    const auto category = labelInteger(request.param("parentId"));
    if (!category) return std::nullopt;
    const std::string key = std::to_string(*category);
    // Reads m_switches, so call it with m_mutex held. A missing list counts as empty.
    const auto named = [&](const char* list) {
        const Json& categories = m_switches.value(list, Json::array());
        return categories.is_array() &&
               std::find(categories.begin(), categories.end(), Json(*category)) != categories.end();
    };
    bool fail = false;
    {
        // The server answers each request on a thread of its own; the others go on.
        std::unique_lock lock(m_mutex);
        // The wait gives up the mutex, which lets setSwitches in; a time-out is no error, the
        // query simply goes on.
        m_switched.wait_for(lock, std::chrono::seconds(10), [&] { return !named("categoryHold"); });
        // Read after the wait, so the switches that end a hold also decide whether the query
        // fails.
        fail = named("categoryFail");
    }
    if (fail) return labelEnvelope(5001, nullptr, "分类" + key + "商品查询失败");
    return std::nullopt;
}

SampleAnswer SampleLabels::suppliers(const SampleRequest& request) const
{
    // The page writes its query into the path: the sort must arrive as "id desc".
    if (request.param("sort").value_or("") != "id desc" || request.param("page").value_or("") != "1" ||
        request.param("size").value_or("") != "9999")
        return labelEnvelope(1402, nullptr, "参数错误");
    const auto shopId = labelInteger(request.param("shopId"));
    std::vector<Json> list;
    // A request without a readable shopId gets an empty list, not the suppliers of every shop.
    for (const Json& supplier : m_suppliers)
        if (shopId && supplier.value("shopId", Json()) == Json(*shopId)) list.push_back(supplier);
    std::stable_sort(list.begin(), list.end(),
                     [](const Json& a, const Json& b) { return a.value("id", 0LL) > b.value("id", 0LL); });
    Json data = Json::object();
    data["total"] = list.size();
    data["pages"] = 1;
    data["list"] = list;
    return labelEnvelope(0, data, "操作成功");
}

SampleAnswer SampleLabels::setSwitches(const SampleRequest& request)
{
    const Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object()) return labelEnvelope(1402, nullptr, "参数错误");
    std::lock_guard lock(m_mutex);
    // The new switches replace the old ones whole: a list left out is empty from now on.
    m_switches = body;
    m_switched.notify_all();
    return labelEnvelope(0, m_switches, "操作成功");
}
