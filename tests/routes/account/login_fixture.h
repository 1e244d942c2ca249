#pragma once
// The account pages in a real window frame (offscreen) against the scripted
// back end on loopback: the login page at the bottom of the stack, "/main" a
// stand-in, toasts and the loading overlay recorded.

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "framework/overlay_presenter.h"
#include "framework/ui/app_frame.h"
#include "framework/ui/nav.h"
#include "framework/ui/overlay_slot.h"
#include "framework/ui/transitions.h"
#include "http/http_manager.h"
#include "routes/account/login/login_page.h"
#include "support/event_wait.h"
#include "support/finger.h"
#include "support/http_wait.h"
#include "support/scripted_server.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"
#include "widgets/common_edit_text_widget.h"
#include "widgets/common_text.h"
#include "widgets/show_alert_dialog.h"

using OJson = nlohmann::ordered_json;

namespace account_paths {
inline const std::string kLogin = "/api/login";
inline const std::string kBindInfo = "/api/es-server/shop/mac/bindInfo";
inline const std::string kShops = "/api/es-server/shop/shopListByUserName";
inline const std::string kCurrentShop = "/api/auth/role/updateUserCurrentShopId";
inline const std::string kHandover = "/api/es-server/handover/add/";
inline const std::string kInvitations = "/api/es-server/employee/employeeInfo";
inline const std::string kInvitationAnswer = "/api/es-server/employee/updateStatus";
inline const std::string kUnbind = "/api/es-server/shop/mac/unbundled";
inline const std::string kBind = "/api/es-server/shop/mac/bind";
inline const std::string kCreateShop = "/api/es-server/shop/add";
inline const std::string kUpload = "/api/upload";
}  // namespace account_paths

// Records what the pages show; the window (when it has one) shows the spinner
// too, so that it takes the taps as the program's does. A toast replaces the
// spinner there as in the program, but is only recorded: its timer would run
// on the tests' clock.
class ToastRecorder : public OverlayPresenter
{
public:
    void showToast(const QString& text) override
    {
        toasts << text;
        loading = false;
        if (window) window->dismissLoading();
    }
    void showLoading() override
    {
        loading = true;
        if (window) window->showLoading();
    }
    void dismiss() override
    {
        loading = false;
        if (window) window->dismiss();
    }
    void dismissLoading() override
    {
        loading = false;
        if (window) window->dismissLoading();
    }

    QStringList toasts;
    bool loading = false;
    QPointer<OverlaySlot> window;
};

class AccountFixture : public ::testing::Test
{
public:
    static constexpr const char* kDeviceId = "a1b2c3d4e5f6a7b8c9d0e1f2";
    static constexpr const char* kPhone = "13800000000";
    static constexpr const char* kPassword = "S3cret-pw!";
    static constexpr const char* kToken = "tok-7f3a9c";

    static OJson shop(int64_t shopId, int64_t hqId, int isBoss, const std::string& shortName)
    {
        return OJson{{"shop_id", shopId},
                     {"hq_id", hqId},
                     {"isBoss", isBoss},
                     {"short_name", shortName},
                     {"shop_name", shortName + "全称"},
                     {"logo_url", "http://logo/" + shortName},
                     {"isChain", true},
                     {"roleName", "店长"},
                     {"emp_name", "林晓"},
                     {"address", "文三路 1 号"}};
    }

protected:
    void SetUp() override
    {
        // The value tables of the shop form keep the language of their first use.
        Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
        // Dialogs and pages appear at once, so a tap never meets one on its way in.
        Transitions::setEnabled(false);
        SpUtil::resetForTesting();
        QFile::remove(SpUtil::storeFilePath());
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putString(QStringLiteral("deviceId"), QString::fromLatin1(kDeviceId));
        HttpManager::instance().setConnectivityCheck([] { return true; });
        HttpManager::instance().init(server.baseUrl());
        HttpManager::instance().setCookies();
    }

    void TearDown() override
    {
        if (frame) OverlayPresenter::remove(&overlay);
        delete frame;
        frame = nullptr;
        HttpManager::instance().setConnectivityCheck({});
        Transitions::setEnabled(true);
    }

    // The station's number as the requests carry it.
    static std::string macNo() { return QByteArray(kDeviceId).toBase64().toStdString(); }

    // A window whose home page is `home` and that knows "/main".
    void openWindow(std::function<QWidget*()> home)
    {
        AppFrameOptions options;
        options.home = std::move(home);
        options.routes.insert(QStringLiteral("/main"), [](const RouteSettings&) {
            auto* label = new QLabel(QStringLiteral("main"));
            label->setObjectName(QStringLiteral("mainStandIn"));
            return label;
        });
        options.locale = LocaleCode(QStringLiteral("zh"), QStringLiteral("CN"));
        frame = new AppFrame(options);
        frame->resize(1440, 810);
        frame->show();
        // Focus goes only to the active window.
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
        (void)waitUntil([&] { return frame->isActiveWindow(); }, kWaitLimit, "the window active");
        overlay.window = frame->overlay();
        OverlayPresenter::install(&overlay);
        flushEvents();
    }
    void openLoginPage()
    {
        openWindow([] { return new LoginPage(); });
    }

    QString topRouteName() const
    {
        Route* top = frame->navigator()->topRoute();
        return top ? top->settings().name : QString();
    }
    QWidget* topPage() const
    {
        Route* top = frame->navigator()->topRoute();
        return top ? top->page() : nullptr;
    }
    template <class W = QWidget>
    W* find(const QString& name) const
    {
        for (W* widget : frame->findChildren<W*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }
    // A button of the confirmation dialog on top (0 "str_cancel", 1 "str_queren").
    QWidget* alertButton(int index) const
    {
        auto* alert = topAlert();
        return alert ? alert->findChild<QWidget*>(QStringLiteral("button%1").arg(index)) : nullptr;
    }
    QString alertMessage() const
    {
        auto* alert = topAlert();
        auto* message = alert ? alert->findChild<CommonTextLabel*>(QStringLiteral("message")) : nullptr;
        return message ? message->text() : QString();
    }
    ShowAlertDialog* topAlert() const
    {
        Route* top = frame->navigator()->topRoute();
        auto* alert = top ? qobject_cast<ShowAlertDialog*>(top->page()) : nullptr;
        return alert && alert->isVisible() ? alert : nullptr;
    }

    void tap(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        ::tap(widget);
        flushEvents();
    }
    void typeInto(const QString& fieldName, const QString& text)
    {
        auto* field = find<CommonEditTextWidget>(fieldName);
        ASSERT_NE(field, nullptr) << fieldName.toStdString();
        // Emptied as a person would, so that the page hears of it.
        QTest::keyClick(field->editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field->editor(), Qt::Key_Backspace);
        QTest::keyClicks(field->editor(), text);
    }

    std::vector<std::string> requestPaths() const
    {
        std::vector<std::string> paths;
        for (const auto& request : server.requests()) paths.push_back(request.method + " " + request.path);
        return paths;
    }
    std::optional<RecordedRequest> requestTo(const std::string& path) const
    {
        for (const auto& request : server.requests())
            if (request.path == path) return request;
        return std::nullopt;
    }
    size_t requestsTo(const std::string& path) const
    {
        size_t count = 0;
        for (const auto& request : server.requests())
            if (request.path == path) ++count;
        return count;
    }
    // The preference file as it lies on disk.
    static QByteArray preferenceFile()
    {
        QFile file(SpUtil::storeFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static OJson preferences() { return OJson::parse(preferenceFile().toStdString(), nullptr, false); }

    ScriptedServer server;
    ToastRecorder overlay;
    AppFrame* frame = nullptr;
};
