#pragma once
// The shop-configuration code against a scripted back end on loopback, with the
// preference store open, a bound shop, and a recording overlay in place of a
// window's toast-and-loading slot.

#include <QString>
#include <QStringList>

#include <string>

#include <gtest/gtest.h>
#include <memory>
#include <qcoro/qcorotask.h>

#include "framework/overlay_presenter.h"
#include "http/http_manager.h"
#include "support/http_wait.h"
#include "support/scripted_server.h"
#include "utils/sp_util.h"

// Paths of the main page's back-end calls.
namespace mainpage_paths {
inline const std::string kButtons = "/api/es-server/button/buttonList";
inline const std::string kMobilePay = "/api/es-server/shopCode/getByShopId";
inline const std::string kNumberPlate = "/api/es-server/shopSettings/getShopNumberPlateStatus";
inline const std::string kTemplates = "/api/es-server/ticketTemplate/list";
inline const std::string kAttributes = "/api/es-server/ticket/list";
inline const std::string kTastes = "/api/commodity-server/uniqueProperty/propertyList";
inline const std::string kGeneratePlate = "/api/es-server/shopSettings/generateShopNumberPlate";
inline const std::string kShopInfo = "/api/es-server/shop/findShopInfoByShopId";
inline const std::string kCurrentShop = "/api/auth/role/updateUserCurrentShopId";
inline const std::string kPettyCashStatus = "/api/es-server/handover/getPettyCashStatus";
inline const std::string kInsertPettyCash = "/api/es-server/handover/insertPettyCash";
inline const std::string kTakeOutOpened = "/api/es-server/wechat/getMiniproparm";
inline const std::string kAccountInfo = "/api/es-server/employee/accountInfo";
}  // namespace mainpage_paths

using jsonmap::Json;

// What the window's overlay slot was asked to do.
class RecordingOverlay : public OverlayPresenter
{
public:
    void showToast(const QString& text) override
    {
        toasts << text;
        loading = false;
    }
    void showLoading() override
    {
        loading = true;
        ++loadingShown;
    }
    void dismiss() override { loading = false; }

    QStringList toasts;
    bool loading = false;
    int loadingShown = 0;
};

class MainpageFixture : public ::testing::Test
{
protected:
    static constexpr int64_t kShopId = 7;

    void SetUp() override
    {
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putInt(QStringLiteral("shopId"), kShopId);
        SpUtil::putString(QStringLiteral("accessToken"), QStringLiteral("token"));
        SpUtil::putBool(QStringLiteral("pettyCashSubmitStatus"), std::nullopt);
        SpUtil::putBool(QStringLiteral("speechBroadcastSwitch"), std::nullopt);
        HttpManager::instance().setConnectivityCheck([] { return true; });
        HttpManager::instance().init(server.baseUrl());
        OverlayPresenter::install(&overlay);
    }

    void TearDown() override
    {
        OverlayPresenter::remove(&overlay);
        HttpManager::instance().setConnectivityCheck({});
    }

    // Runs a task of the program to its end on the event loop.
    template <class T>
    static T run(QCoro::Task<T> task)
    {
        return QCoro::waitFor(std::move(task));
    }

    // Requests that reached the path so far.
    size_t requestsTo(const std::string& path) const
    {
        size_t count = 0;
        for (const auto& request : server.requests())
            if (request.path == path) ++count;
        return count;
    }

    ScriptedServer server;
    RecordingOverlay overlay;
};
