/*
 * Sets up one retail cart and one member controller per test, with stored settings, a scripted
 * HTTP server and a recording overlay around them. Both controllers share one loading proxy, so
 * their loading calls end in the same overlay counters, while the cart's version signal drives a
 * change counter. The order in SetUp() matters: the settings and the HTTP address are in place
 * before the controllers are created, and TearDown() stops the listener before it resets the
 * container.
 */
#pragma once
// The retail cart with the till's member controller against the scripted back
// end, with the toasts and the loading overlay recorded.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <concepts>
#include <memory>
#include <string>
#include <vector>

#include "framework/dependency_container.h"
#include "framework/overlay_presenter.h"
#include "http/http_manager.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "support/amount_literal.h"
#include "support/scripted_server.h"
#include "utils/sp_util.h"

#include <qcoro/qcorotask.h>

// Records what the cart and the member controller put in the overlay slot.
class RecordingOverlay : public OverlayPresenter
{
public:
    // Installed for the lifetime of the object and removed by the destructor, so the overlay slot
    // does not keep a pointer to a dead recorder.
    RecordingOverlay() { OverlayPresenter::install(this); }
    ~RecordingOverlay() override { OverlayPresenter::remove(this); }
    void showToast(const QString& text) override { toasts << text; }
    void showLoading() override { ++shown; }
    void dismiss() override { ++hidden; }

    QStringList toasts;
    // Neither counter goes down: a loading overlay that was closed again leaves shown equal to
    // hidden.
    int shown = 0;
    int hidden = 0;
};

class CartFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SpUtil::resetForTesting();
        QCoro::waitFor(SpUtil::init());
        SpUtil::putInt("shopId", 101);
        SpUtil::putInt("hqId", 9);
        HttpManager::instance().init(server.baseUrl());
        HttpManager::instance().setConnectivityCheck([] { return true; });
        // The proxy's callbacks capture the fixture and look up its overlay when they run.
        member = Di::put(
            new MemberController(CommonLoadingProxy([this] { overlay.showLoading(); }, [this] { overlay.dismiss(); })));
        cart = Di::put(new ShopCartForRetailController());
        cart->loadingProxy = member->loadingProxy;
        versionWatch = cart->version.listen([this] { ++changes; });
    }
    void TearDown() override
    {
        // The listener counts into this fixture and hangs on the cart's version, so it is
        // cancelled before the container lets go of the cart.
        versionWatch.cancel();
        Di::reset();
        SpUtil::resetForTesting();
    }

    // A plain goods record as the catalogue hands it to the cart.
    static GoodsBean goods(int64_t id, const Amount& price, std::string name = "商品")
    {
        GoodsBean g;
        g.id = id;
        g.name = std::move(name);
        g.sellPrice = price;
        g.buyPrice = price.divideKeepingTerminating(2, 5);
        g.type = 1;
        // The barcode follows the id: goods 25 gets "69025".
        g.barcode = "690" + std::to_string(id);
        g.parentId = 4;
        return g;
    }
    // The price as the real a caller has.
    template <std::floating_point F>
    static GoodsBean goods(int64_t id, F price, std::string name = "商品")
    {
        return goods(id, Amount::fromReal(price), std::move(name));
    }

    // An empty value reads as "0", the same text as a real zero.
    static std::string exact(const JAmount& value) { return value.value_or(0).toShortestText().toStdString(); }
    static std::string exact(const std::optional<double>& value)
    {
        return GoodsCommonHandler::amountOf(value).toShortestText().toStdString();
    }

    ScriptedServer server;
    RecordingOverlay overlay;
    // Both pointers are handed to the container in SetUp() and are not deleted here; they are not
    // to be used after Di::reset().
    MemberController* member = nullptr;
    ShopCartForRetailController* cart = nullptr;
    RxSubscription versionWatch;
    int changes = 0;
};
