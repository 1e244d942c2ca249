#pragma once
// A window root with the back-end client pointed at a scripted back end on
// loopback and a shop in the preference store.
#include "http/http_manager.h"
#include "widgets/widgets_fixture.h"
#include "support/http_wait.h"
#include "support/scripted_server.h"
#include "utils/sp_util.h"

#include <qcoro/qcorotask.h>

class KitBackendTest : public KitWindowTest
{
protected:
    static constexpr int64_t kShopId = 88;

    void SetUp() override
    {
        KitWindowTest::SetUp();
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putInt(QStringLiteral("shopId"), kShopId);
        HttpManager::instance().setConnectivityCheck([] { return true; });
        HttpManager::instance().init(server.baseUrl());
    }
    void TearDown() override
    {
        HttpManager::instance().setConnectivityCheck({});
        KitWindowTest::TearDown();
    }

    ScriptedServer server;
};
