#pragma once
// The stock query of a goods tile tried as a finger would, against the sample
// shop: a press held on the tile opens the stock dialog of its goods, which
// asks the back end once and shows each shop's stock and the total; the
// release after it adds nothing; a tap, or a press let go before the hold
// time, adds the goods and opens nothing. The sample shop's stock record
// tells which stock queries it received.

#include <QWidget>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "framework/clock.h"
#include "framework/translations.h"
#include "framework/uikit_fixture.h"
#include "routes/cashier/common/dialog/goods_inventory_query_dialog.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/cashier/common/goods/widget/goods_item_builder.h"
#include "support/event_wait.h"
#include "support/sample_backend_process.h"
#include "support/sample_client.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

namespace StockQueryPress {

// The sample shop's goods with stock rows: the two shops of the account that sell it hold 48 and 24.
inline const std::string kStockedBarcode = "6921168558032";
inline const std::vector<QString> kShopStocks = {QStringLiteral("48"), QStringLiteral("24")};
inline const QString kTotalStock = QStringLiteral("72");

// The tile of the stocked goods in the grid's tiles made so far, or none.
inline QWidget* stockedTile(GoodsGridWidget* grid)
{
    for (int i = 0; grid && i < grid->count(); ++i)
        if (auto* tile = qobject_cast<GoodsItemBuilder*>(grid->tileAt(i));
            tile && tile->goods().barcode == kStockedBarcode)
            return tile;
    return nullptr;
}

inline nlohmann::ordered_json sampleStock(const SampleBackendProcess& backend, const std::string& path)
{
    httplib::Client client = sampleClient(backend);
    auto answer =
        path.find("recorded") != std::string::npos ? client.Get(path) : client.Post(path, "{}", "application/json");
    if (!answered(answer, path)) return nullptr;
    return nlohmann::ordered_json::parse(answer->body, nullptr, false);
}

// The sample shop forgets the stock queries (and stock-in requests) it received.
inline void forgetQueries(const SampleBackendProcess& backend)
{
    sampleStock(backend, "/sample/stock/reset");
}

// The bar codes of the stock queries the sample shop received, in order.
inline std::vector<std::string> queriedBarcodes(const SampleBackendProcess& backend)
{
    std::vector<std::string> barcodes;
    const nlohmann::ordered_json recorded = sampleStock(backend, "/sample/stock/recorded");
    if (!recorded.is_object()) return {"<no record>"};
    for (const auto& request : recorded["data"]["requests"])
        if (request.value("path", "") == "api/commodity-server/sPcommodity/queryInventory")
            barcodes.push_back(request["query"].value("barcode", nlohmann::ordered_json::array({""}))[0]);
    return barcodes;
}

// The stock dialog shown over the window, or none.
inline GoodsInventoryQueryDialog* shownDialog(const QWidget* window)
{
    for (auto* dialog : window->findChildren<GoodsInventoryQueryDialog*>())
        if (dialog->isVisible()) return dialog;
    return nullptr;
}

// The stock texts of the dialog's shop rows, top down.
inline std::vector<QString> shopStocks(const GoodsInventoryQueryDialog* dialog)
{
    std::vector<QString> stocks;
    for (auto* label : dialog->findChildren<CommonTextLabel*>(QStringLiteral("shopStock")))
        stocks.push_back(label->text());
    return stocks;
}

inline QString totalStockText(const GoodsInventoryQueryDialog* dialog)
{
    auto* total = dialog->findChild<CommonTextLabel*>(QStringLiteral("totalStock"));
    return total ? total->text() : QString();
}

// Holds a press on `tile` (showing the stocked goods) past the hold time and
// releases it once the stock dialog is up; checks the dialog's goods, its one
// query, the rows and the total, and that the cart (as `cart` reads it) did
// not change. The dialog stays open.
inline void expectStockOnHold(ManualClock& clock, QWidget* window, QWidget* tile, const SampleBackendProcess& backend,
                              const std::function<QString()>& cart)
{
    ASSERT_NE(tile, nullptr);
    forgetQueries(backend);
    const QString before = cart();
    bool opened = false;
    holdPress(tile, [&] {
        clock.advance(TapBox::longPressMs);
        opened = waitUntil([&] { return shownDialog(window) != nullptr; }, kWaitLimit,
                           "the stock dialog while the press is held");
    });
    ASSERT_TRUE(opened);
    GoodsInventoryQueryDialog* dialog = shownDialog(window);
    ASSERT_NE(dialog, nullptr) << "the release closed the stock dialog";
    EXPECT_EQ(dialog->goodsBean.barcode.value_or(""), kStockedBarcode);
    const QString total = trKey(QStringLiteral("str_zkcun")) + kTotalStock;
    ASSERT_TRUE(
        waitUntil([&] { return shopStocks(dialog).size() == kShopStocks.size() && totalStockText(dialog) == total; },
                  kWaitLimit, "the shops' stock in the dialog"));
    EXPECT_EQ(shopStocks(dialog), kShopStocks);
    EXPECT_EQ(queriedBarcodes(backend), std::vector<std::string>{kStockedBarcode});
    flushEvents();
    EXPECT_EQ(cart(), before) << "the long press added the goods";
}

// Closes the stock dialog by its close icon.
inline void closeStock(QWidget* window)
{
    GoodsInventoryQueryDialog* dialog = shownDialog(window);
    ASSERT_NE(dialog, nullptr);
    tap(shownChild(dialog, QStringLiteral("closeButton")));
    ASSERT_TRUE(waitUntil([&] { return shownDialog(window) == nullptr; }, kWaitLimit, "the stock dialog to close"));
}

// A tap, and a press let go just before the hold time, each add the goods of
// `tile()` (the cart as `cart` reads it changes) and open no stock dialog.
// `completeAdd`, when given, answers what the till asks before it adds (the
// stock-in quantity).
inline void expectTapsAddWithoutStock(ManualClock& clock, QWidget* window, const std::function<QWidget*()>& tile,
                                      const SampleBackendProcess& backend, const std::function<QString()>& cart,
                                      const std::function<void()>& completeAdd = {})
{
    const std::vector<std::string> queried = queriedBarcodes(backend);
    const QString beforeTap = cart();
    tap(tile());
    if (completeAdd) completeAdd();
    EXPECT_TRUE(waitUntil([&] { return cart() != beforeTap; }, kWaitLimit, "the tapped goods in the cart"));
    const QString beforeShort = cart();
    holdPress(tile(), [&] {
        clock.advance(TapBox::longPressMs - 1);
        flushEvents();
        EXPECT_EQ(shownDialog(window), nullptr) << "opened before the hold time";
    });
    if (completeAdd) completeAdd();
    EXPECT_TRUE(waitUntil([&] { return cart() != beforeShort; }, kWaitLimit, "the briefly pressed goods in the cart"));
    flushEvents();
    EXPECT_EQ(shownDialog(window), nullptr);
    EXPECT_EQ(queriedBarcodes(backend), queried);
}

// The whole of it on one tile: the stock on a hold, closed again, then a tap and a short press.
inline void expectLongPressShowsStock(ManualClock& clock, QWidget* window, const std::function<QWidget*()>& tile,
                                      const SampleBackendProcess& backend, const std::function<QString()>& cart,
                                      const std::function<void()>& completeAdd = {})
{
    // The grid as the cashier sees it: what it queued (a rebuild) runs before a finger lands.
    flushEvents();
    expectStockOnHold(clock, window, tile(), backend, cart);
    if (::testing::Test::HasFatalFailure()) return;
    closeStock(window);
    if (::testing::Test::HasFatalFailure()) return;
    expectTapsAddWithoutStock(clock, window, tile, backend, cart, completeAdd);
}

}  // namespace StockQueryPress
