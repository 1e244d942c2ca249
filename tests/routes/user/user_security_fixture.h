#pragma once
// The user centre's security pages and the log-out service in a real window
// (offscreen) against the scripted back end on loopback: a logged-in session in
// the preference store, the record boxes open, a manual clock for the resend
// count-downs, and a stand-in of the user centre whose right pane is the page
// stack 2001. The end of a session leads to a real login page.

#include <QHBoxLayout>
#include <QLabel>

#include <memory>

#include "framework/clock.h"
#include "framework/dependency_container.h"
#include "framework/installed.h"
#include "framework/ui/transitions.h"
#include "routes/account/login_fixture.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/service/hang_order_service.h"
#include "routes/user/service/common_logout_and_unbind_service.h"
#include "routes/user/service/logout_links.h"
#include "routes/user/hang_order_parking.h"
#include "widgets/common_text.h"
#include "widgets/nested_route_navigator.h"

namespace security_paths {
inline const std::string kCaptcha = "/api/captcha";
inline const std::string kVerifyCaptcha = "/api/captcha/verifyCaptcha";
inline const std::string kResetPwd = "/api/resetPwd";
inline const std::string kUpdateUserName = "/api/updateUserName";
inline const std::string kHandoverFind = "/api/es-server/handover/find";
inline const std::string kHandoverUpdate = "/api/es-server/handover/update";
inline const std::string kLogout = "/api/logout";
using account_paths::kUnbind;
}  // namespace security_paths

class UserSecurityFixture : public AccountFixture
{
public:
    static constexpr int64_t kUserId = 1001;
    static constexpr int64_t kShopId = 101;
    static constexpr int kPaneId = 2001;

protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        Transitions::setEnabled(false);
        Clock::install(&clock);
        Di::reset();
        DataBaseManager& boxes = DataBaseManager::getInstance();
        boxes.resetForTesting();
        QCoro::waitFor(boxes.initHive());
        boxes.hangOrderBox().removeAllNow(boxes.hangOrderBox().keys());
        boxes.hangOrderGoodsBox().removeAllNow(boxes.hangOrderGoodsBox().keys());
        signIn();
        // What the main page's named login route does.
        auto links = std::make_unique<LogoutLinks>();
        links->openLogin = [] { (void)Nav::offAll(new LoginPage()); };
        Installed<LogoutLinks>::install(std::move(links));
    }

    void TearDown() override
    {
        AccountFixture::TearDown();
        Installed<LogoutLinks>::install(nullptr);
        // Pages and services left behind by the test go before the store closes.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        Di::reset();
        DataBaseManager::getInstance().resetForTesting();
        Clock::install(nullptr);
    }

    // A cashier of shop 101 logged in on this station.
    static void signIn()
    {
        SpUtil::putInt(QStringLiteral("userId"), kUserId);
        SpUtil::putString(QStringLiteral("userPhone"), QString::fromLatin1(kPhone));
        SpUtil::putString(QStringLiteral("userName"), QStringLiteral("林晓"));
        SpUtil::putString(QStringLiteral("accessToken"), QString::fromLatin1(kToken));
        SpUtil::putInt(QStringLiteral("shopId"), kShopId);
        SpUtil::putInt(QStringLiteral("hqId"), 100);
        SpUtil::putString(QStringLiteral("shopName"), QStringLiteral("文三路店"));
        SpUtil::putBool(QStringLiteral("isLogin"), true);
        SpUtil::putBool(QStringLiteral("pettyCashSubmitStatus"), true);
    }

    // The user centre's two panes; the right one is the stack 2001 with `rootPage`.
    void openUserCentre(std::function<QWidget*()> rootPage)
    {
        openWindow([rootPage] {
            auto* centre = new QWidget();
            centre->setObjectName(QStringLiteral("userCentreStandIn"));
            auto* row = new QHBoxLayout(centre);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            auto* menu = new QLabel(QStringLiteral("个人中心"));
            menu->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            menu->setStyleSheet(QStringLiteral("background: white; font-size: 20px; padding-top: 24px;"));
            row->addWidget(menu, 560);
            row->addWidget(NestedRouteNavigator::build(rootPage, kPaneId), 1248);
            return centre;
        });
    }

    static Navigator* pane() { return Nav::byId(kPaneId); }
    template <class Page>
    static Page* paneTop()
    {
        Route* top = pane() ? pane()->topRoute() : nullptr;
        return top ? qobject_cast<Page*>(top->page()) : nullptr;
    }

    // The caption of the get-code button in sight.
    QString codeCaption() const
    {
        auto* caption = find<CommonTextLabel>(QStringLiteral("verifyCodeCaption"));
        return caption ? caption->text() : QStringLiteral("<no caption>");
    }
    void tapNamed(const QString& name)
    {
        tap(find(name));
        flushEvents();
    }
    QString fieldText(const QString& name) const
    {
        auto* field = find<CommonEditTextWidget>(name);
        return field ? field->editor()->text() : QStringLiteral("<no field>");
    }
    // The log as one text, to look for secrets in.
    static QString logged(const MLog::Capture& log) { return log.lines().join(QLatin1Char('\n')); }
    // Waits until the scripted back end has seen `count` requests and the page has taken the answer.
    bool waitForRequests(size_t count)
    {
        const bool seen = waitUntil([&] { return server.requestCount() >= count; });
        waitForAnswers();
        return seen;
    }

    // The login page is the window's one page.
    bool onlyLoginPage() const
    {
        return frame->navigator()->depth() == 1 && qobject_cast<LoginPage*>(topPage()) != nullptr;
    }

    // The back end of a session that ends well.
    void serveLogout()
    {
        using namespace security_paths;
        server.on("GET", kHandoverFind, ScriptedAnswer::ok(OJson{{"id", 77}, {"shopId", kShopId}}));
        server.on("PATCH", kHandoverUpdate, ScriptedAnswer::ok());
        server.on("POST", kLogout, ScriptedAnswer::ok());
        server.on("PATCH", kUnbind, ScriptedAnswer::ok());
    }

    static ScriptedAnswer failure(int code, const std::string& message)
    {
        return ScriptedAnswer::envelope(code, nullptr, message);
    }

    ManualClock clock;
};
