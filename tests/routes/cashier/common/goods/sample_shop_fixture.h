#pragma once
// A window root talking to the sample shop back end (started once per test
// suite) as cashier 1001 of shop 101, with the till's member controller, the
// native state and the retail cart registered.

#include "widgets/widgets_fixture.h"

#include "framework/ui/overlay_slot.h"
#include "http/http_manager.h"
#include "routes/member/member_controller.h"
#include "common/native_state_controller.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "support/sample_backend_process.h"
#include "utils/sp_util.h"

class SampleShopWindowTest : public KitWindowTest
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
        KitWindowTest::SetUp();
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putInt("shopId", 101);
        SpUtil::putString(QStringLiteral("accessToken"), SampleBackendProcess::tokenOf(1001));
        HttpManager::instance().init(backend->baseUrl());
        HttpManager::instance().setCookies();
        HttpManager::instance().setConnectivityCheck([] { return true; });
        Di::put(new MemberController(), true);
        native = Di::put(new NativeStateController(), true);
        cart = Di::put(new ShopCartForRetailController(), true);
    }
    void TearDown() override
    {
        HttpManager::instance().setConnectivityCheck({});
        KitWindowTest::TearDown();
        SpUtil::resetForTesting();
    }

    void tapNamed(const QString& name)
    {
        // What a load brings is drawn a turn after it came: the finger waits to see it.
        QWidget* target = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (target = shownChild(frame.get(), name)) != nullptr; }, kWaitLimit,
                              name.toStdString()));
        tap(target);
        pump();
    }
    QString toast() const { return frame->overlay()->toastText(); }

    static inline SampleBackendProcess* backend = nullptr;
    NativeStateController* native = nullptr;
    ShopCartForRetailController* cart = nullptr;
};
