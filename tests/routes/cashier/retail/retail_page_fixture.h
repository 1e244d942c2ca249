#pragma once
// The retail checkout page as the window's home page (offscreen, active, with
// the manual clock), the till's member and global controllers, open record
// boxes and a shop in the preference store. Each test points the back-end
// client at its own back end.

#include <QApplication>
#include <QTest>

#include "framework/common_loading_proxy.h"
#include "framework/ui/overlay_slot.h"
#include "http/http_manager.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/retail/pages/retail_page.h"
#include "support/installed_links.h"
#include "support/sample_backend_process.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/cashier/retail/widget/shop_cart_goods_item_widget.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/service/hang_order_service.h"
#include "routes/common/global_controller.h"
#include "routes/main/service/shop_configuration_loader.h"
#include "widgets/text_field_controller.h"
#include "support/event_wait.h"
#include "framework/uikit_fixture.h"
#include "utils/sp_util.h"
#include "widgets/common_text.h"

class RetailPageTest : public UiKitTest
{
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putInt(QStringLiteral("shopId"), 101);
        SpUtil::putInt(QStringLiteral("userId"), 11);
        SpUtil::putString(QStringLiteral("shopName"), QStringLiteral("晓林便利文三路店"));
        SpUtil::putString(QStringLiteral("userName"), QStringLiteral("店长"));
        DataBaseManager::getInstance().resetForTesting();
        QCoro::waitFor(DataBaseManager::getInstance().initHive());
        // The record boxes live in the test program's home: no parked order of an earlier test.
        HangOrderService().deleteOrderByUserId(11);
        HttpManager::instance().setConnectivityCheck([] { return true; });
        // The catalogue has tests of its own: an empty goods pane here.
        removeRetailLinks();
        installedRetailLinks().goodsPane = [] { return new QWidget; };
    }
    void TearDown() override
    {
        frame.reset();
        pump();
        removeRetailLinks();
        HttpManager::instance().setConnectivityCheck({});
        DataBaseManager::getInstance().resetForTesting();
        UiKitTest::TearDown();
        SpUtil::resetForTesting();
    }

    // The controllers the main page registers, then the page in a window.
    void openPage(QSize size = QSize(1440, 810), LocaleCode locale = {QStringLiteral("zh"), QStringLiteral("CN")})
    {
        global = new GlobalController();
        Di::put(global);
        ShopConfigurationLoader::putServices();
        member = Di::put(new MemberController(memberLoading));
        makeFrame(
            size, [] { return new RetailPage(); }, locale);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        ASSERT_TRUE(waitUntil(
            [this] { return Di::find<ShopCartForRetailController>() != nullptr && state() && state()->isVisible; }));
        cart = Di::find<ShopCartForRetailController>();
        pump();
    }

    RetailPage* page() const { return frame ? frame->findChild<RetailPage*>() : nullptr; }
    _RetailPageState* state() const { return page() ? static_cast<_RetailPageState*>(page()->state()) : nullptr; }
    QWidget* named(const QString& name) const { return shownChild(frame.get(), name); }
    QString textOf(const QString& name) const
    {
        auto* label = qobject_cast<CommonTextLabel*>(named(name));
        return label ? label->text() : QStringLiteral("<none: %1>").arg(name);
    }
    QList<ShopCartGoodsItemWidget*> rows() const
    {
        QList<ShopCartGoodsItemWidget*> shown;
        for (auto* row : frame->findChildren<ShopCartGoodsItemWidget*>())
            if (row->isVisible()) shown << row;
        std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return shown;
    }
    static QString rowText(ShopCartGoodsItemWidget* row, const QString& name)
    {
        auto* label = row->findChild<CommonTextLabel*>(name);
        return label ? label->text() : QString();
    }
    bool scannerHasFocus() const { return state()->scannerController->hasFocus.peek(); }
    // Keys as the scanner sends them, to whatever has the keyboard focus.
    static void typeKeys(const QString& text)
    {
        for (const QChar c : text) {
            QWidget* target = QApplication::focusWidget();
            if (!target) return;
            QTest::keyClick(target, c.toLatin1());
        }
    }
    void pressKey(Qt::Key key) const
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : frame.get(), key);
        pump();
    }
    void scan(const QString& code)
    {
        typeKeys(code);
        pressKey(Qt::Key_Return);
    }
    void tickKeeper(int seconds = 1)
    {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(RetailPage::kFocusKeeperMs);
            pump();
        }
    }
    QString toast() const { return frame->overlay()->toastText(); }
    bool loadingShown() const { return frame->overlay()->kind() == OverlaySlot::Kind::loading; }

    // The loading overlay of the member's look-ups (the main page's, in the program): none by default.
    CommonLoadingProxy memberLoading;
    GlobalController* global = nullptr;
    MemberController* member = nullptr;
    ShopCartForRetailController* cart = nullptr;
};

// The till against the sample back end, one for the suite.
class RetailSaleTest : public RetailPageTest
{
protected:
    static void SetUpTestSuite() { backend = new SampleBackendProcess(); }
    static void TearDownTestSuite()
    {
        delete backend;
        backend = nullptr;
    }
    void SetUp() override
    {
        RetailPageTest::SetUp();
        SpUtil::putString(QStringLiteral("accessToken"), SampleBackendProcess::tokenOf(1001));
        // The sample account's chain (its stock query answers the shops of the chain asked for).
        SpUtil::putInt(QStringLiteral("hqId"), 100);
        HttpManager::instance().init(backend->baseUrl());
    }
    static inline SampleBackendProcess* backend = nullptr;
};
