#pragma once
// A window root with the till's member controller, the retail cart and the
// native state registered, and a scripted back end that serves a catalogue
// made by the test: categories and goods pages filtered by category or key,
// the answers the test picks held back until it lets them go, every request
// recorded.

#include "common/backend_fixture.h"

#include <QScrollArea>
#include <QScrollBar>

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "widgets/smart_refresh_list_widget.h"
#include "framework/ui/overlay_slot.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/cashier/common/goods/widget/goods_item_builder.h"
#include "common/native_state_controller.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "widgets/common_text.h"

using nlohmann::ordered_json;

class GoodsPaneTest : public KitBackendTest
{
protected:
    void SetUp() override
    {
        KitBackendTest::SetUp();
        member = Di::put(new MemberController(), true);
        native = Di::put(new NativeStateController(), true);
        cart = Di::put(new ShopCartForRetailController(), true);
        server.on("GET", "api/commodity-server/category/categoryList", [this](const RecordedRequest&) {
            std::lock_guard lock(m_mutex);
            ordered_json data = {{"total", categories.size()}, {"pages", 1}, {"list", categories}};
            return ScriptedAnswer::ok(data);
        });
        server.on("GET", "api/commodity-server/sPcommodity/findList", [this](const RecordedRequest& request) {
            ScriptedAnswer answer = goodsPage(request);
            std::shared_future<void> held;
            {
                std::lock_guard lock(m_mutex);
                if (m_holds && m_holds(request)) {
                    held = m_held;
                    ++m_heldCount;
                }
            }
            // The limit only ends a hold the test never lets go.
            if (held.valid()) held.wait_for(std::chrono::minutes(5));
            return answer;
        });
    }
    void TearDown() override
    {
        releaseAnswers();
        KitBackendTest::TearDown();
    }

    // Goods `count` of a category: ids category * 1000 + i, names "<prefix> i".
    void addGoods(int64_t category, int count, const std::string& prefix)
    {
        std::lock_guard lock(m_mutex);
        for (int i = 1; i <= count; ++i)
            goods.push_back({{"id", category * 1000 + i},
                             {"name", prefix + " " + std::to_string(i)},
                             {"sellPrice", 1.5 + i},
                             {"type", 1},
                             {"barcode", "X" + std::to_string(category * 100000 + i)},
                             {"parentId", category},
                             {"memberDiscount", 100}});
    }

    ScriptedAnswer goodsPage(const RecordedRequest& request)
    {
        std::lock_guard lock(m_mutex);
        const std::string parent = request.queryValue("parentId");
        const std::string key = request.queryValue("key");
        std::vector<ordered_json> found;
        for (const ordered_json& item : goods) {
            if (!parent.empty() && parent != "-1" && std::to_string(item["parentId"].get<int64_t>()) != parent)
                continue;
            if (!key.empty() && item["name"].get<std::string>().find(key) == std::string::npos &&
                item["barcode"].get<std::string>().find(key) == std::string::npos)
                continue;
            found.push_back(item);
        }
        const int page = std::max(1, std::atoi(request.queryValue("page").c_str()));
        const int size = std::max(1, std::atoi(request.queryValue("size").c_str()));
        ordered_json list = ordered_json::array();
        for (int i = (page - 1) * size; i < int(found.size()) && i < page * size; ++i)
            list.push_back(found[std::size_t(i)]);
        const std::string failKey = parent.empty() ? key : parent;
        if (failing.count(failKey)) return ScriptedAnswer::failure(500, "商品查询失败");
        return ScriptedAnswer::ok(
            {{"total", found.size()}, {"pages", (found.size() + size - 1) / size}, {"list", list}});
    }

    // The requests of goods pages sent so far, as "parentId/page/key".
    std::vector<std::string> goodsRequests() const
    {
        std::vector<std::string> out;
        for (const RecordedRequest& request : server.requests())
            if (request.path == "/api/commodity-server/sPcommodity/findList")
                out.push_back(request.queryValue("parentId") + "/" + request.queryValue("page") + "/" +
                              request.queryValue("key"));
        return out;
    }

    // The names of the tiles the grid shows now, in order.
    static std::vector<std::string> tileNames(GoodsGridWidget* grid)
    {
        std::vector<std::string> names;
        for (int i = 0; i < grid->count(); ++i)
            if (auto* tile = qobject_cast<GoodsItemBuilder*>(grid->tileAt(i)))
                names.push_back(tile->goods().name.value_or(""));
        return names;
    }

    // The goods requests `which` picks are answered only once the test lets
    // them go: a request sent after them can be answered first.
    void holdAnswers(std::function<bool(const RecordedRequest&)> which)
    {
        std::lock_guard lock(m_mutex);
        m_release = std::make_shared<std::promise<void>>();
        m_held = m_release->get_future().share();
        m_holds = std::move(which);
        m_heldCount = 0;
    }
    // The requests held so far: they have reached the back end.
    int heldAnswers() const
    {
        std::lock_guard lock(m_mutex);
        return m_heldCount;
    }
    void releaseAnswers()
    {
        std::lock_guard lock(m_mutex);
        if (m_release) m_release->set_value();
        m_release.reset();
        m_holds = nullptr;
    }
    void setFailing(const std::string& what, bool fail)
    {
        std::lock_guard lock(m_mutex);
        if (fail)
            failing.insert(what);
        else
            failing.erase(what);
    }

    QString toast() const { return frame->overlay()->toastText(); }

    MemberController* member = nullptr;
    NativeStateController* native = nullptr;
    ShopCartForRetailController* cart = nullptr;
    std::vector<ordered_json> categories;
    std::vector<ordered_json> goods;

private:
    // By category id (or search key): answers refused.
    std::set<std::string> failing;
    std::function<bool(const RecordedRequest&)> m_holds;
    std::shared_ptr<std::promise<void>> m_release;
    std::shared_future<void> m_held;
    int m_heldCount = 0;
    mutable std::mutex m_mutex;
};
