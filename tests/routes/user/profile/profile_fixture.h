#pragma once
// The user centre's profile pages in a real window frame (offscreen): each page
// is the first page of the nested stack 2001, as the user centre opens it, with
// the account in a UserCenterController the test registers. The back end is the
// scripted server on loopback; the overlay slot is recorded.

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include "framework/clock.h"
#include "framework/dependency_container.h"
#include "framework/overlay_presenter.h"
#include "framework/translations.h"
#include "framework/ui/app_frame.h"
#include "framework/ui/base_widget.h"
#include "framework/ui/transitions.h"
#include "http/http_manager.h"
#include "models/account_model.h"
#include "routes/user/controller/user_center_controller.h"
#include "support/http_wait.h"
#include "support/scripted_server.h"
#include "framework/uikit_fixture.h"
#include "utils/sp_util.h"
#include "widgets/nested_route_navigator.h"

using OJson = nlohmann::ordered_json;

namespace profile_paths {
inline const std::string kUpdate = "/api/es-server/employee/updateAccountInfo";
inline const std::string kUpload = "/api/upload";
}  // namespace profile_paths

// The window's overlay slot: what it shows now, and every toast it showed.
class SlotRecorder : public OverlayPresenter
{
public:
    void showToast(const QString& text) override
    {
        toasts << text;
        showing = text;
        loading = false;
    }
    void showLoading() override
    {
        loading = true;
        showing.reset();
        ++loadingShown;
    }
    void dismiss() override
    {
        loading = false;
        showing.reset();
    }
    // Like the window's slot: a toast that replaced the overlay stays.
    void dismissLoading() override
    {
        if (loading) dismiss();
    }

    QStringList toasts;
    std::optional<QString> showing;  // the toast on screen now
    bool loading = false;
    int loadingShown = 0;
};

class ProfileFixture : public ::testing::Test
{
public:
    static constexpr const char* kPhone = "13800000000";

    // Today on the injected clock: mid-year, so that the wheel's last year ends early.
    static QDate today() { return QDate(2026, 6, 10); }

    static AccountInfoModel sampleAccount()
    {
        AccountInfoModel account;
        account.id = 1001;
        account.username = kPhone;
        account.name = "林晓";
        account.headImageUrl = "http://127.0.0.1:1/portrait/old.png";
        account.sex = 2;
        account.birthday = "1990-05-17";
        return account;
    }

protected:
    void SetUp() override
    {
        Transitions::setEnabled(false);
        clock = std::make_unique<ManualClock>();
        clock->advance(QDateTime(today(), QTime(10, 30)).toMSecsSinceEpoch());
        Clock::install(clock.get());
        Di::reset();
        Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
        SpUtil::resetForTesting();
        QFile::remove(SpUtil::storeFilePath());
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putString(QStringLiteral("accessToken"), QStringLiteral("tok-profile"));
        HttpManager::instance().setConnectivityCheck([] { return true; });
        HttpManager::instance().init(server.baseUrl());
        HttpManager::instance().setCookies();
    }

    void TearDown() override
    {
        closeWindow();
        Clock::install(nullptr);
        HttpManager::instance().setConnectivityCheck({});
        Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
    }

    // Closes the window and forgets the account, the requests and the overlay.
    void closeWindow()
    {
        OverlayPresenter::remove(&overlay);
        delete frame;
        frame = nullptr;
        pump();
        Di::reset();
        server.clearRequests();
        overlay = SlotRecorder();
    }

    // The user centre's account as a loaded (or failed) first load left it.
    void holdAccount(std::optional<AccountInfoModel> account)
    {
        auto* controller = Di::put(new UserCenterController(), true);
        controller->accountInfo.set(std::move(account));
    }

    // A window whose pane holds the stack 2001 with the page first on it.
    void openInPane(std::function<QWidget*()> page, LocaleCode locale = {QStringLiteral("zh"), QStringLiteral("CN")})
    {
        AppFrameOptions options;
        options.home = [page] {
            auto* pane = new QWidget;
            auto* layout = new QHBoxLayout(pane);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(NestedRouteNavigator::build(page, 2001));
            return pane;
        };
        options.locale = locale;
        openWindow(options);
    }

    void openWindow(AppFrameOptions options)
    {
        frame = new AppFrame(options);
        frame->resize(1440, 810);
        frame->show();
        OverlayPresenter::install(&overlay);
        ASSERT_TRUE(waitUntil([this] { return builtPage() != nullptr; }));
        pump();
    }

    // The first page in the window whose first frame is drawn.
    BaseWidget* builtPage() const
    {
        for (BaseWidget* page : frame->findChildren<BaseWidget*>())
            if (page->state() && page->state()->isBuildFinish) return page;
        return nullptr;
    }

    template <class S>
    S* stateOf(const QString& pageName) const
    {
        auto* page = frame->findChild<BaseWidget*>(pageName);
        return page ? dynamic_cast<S*>(page->state()) : nullptr;
    }

    template <class W = QWidget>
    W* find(const QString& name) const
    {
        for (W* widget : frame->findChildren<W*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }

    void tapNamed(const QString& name)
    {
        // What a load brings is drawn a turn after it came: the finger waits to see it.
        QWidget* widget = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (widget = find(name)) != nullptr; }, kWaitLimit, name.toStdString()));
        tap(widget);
        pump();
    }

    std::vector<RecordedRequest> requestsTo(const std::string& path) const
    {
        std::vector<RecordedRequest> found;
        for (const auto& request : server.requests())
            if (request.path == path) found.push_back(request);
        return found;
    }

    // Waits for the answer of a request to arrive and its callbacks to run.
    bool settle()
    {
        return waitUntil([this] { return !overlay.loading; }) && (pump(), true);
    }

    static OJson expectedBody(const AccountInfoModel& account)
    {
        const auto text = [](const JText& value) { return value ? OJson(*value) : OJson(nullptr); };
        OJson body = OJson::object();
        body["username"] = text(account.username);
        body["name"] = text(account.name);
        body["headImageUrl"] = text(account.headImageUrl);
        body["sex"] = account.sex ? OJson(*account.sex) : OJson(nullptr);
        body["birthday"] = text(account.birthday);
        return body;
    }

    std::unique_ptr<ManualClock> clock;
    ScriptedServer server;
    SlotRecorder overlay;
    AppFrame* frame = nullptr;
};
