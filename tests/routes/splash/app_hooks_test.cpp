// The running program connects every part that does not draw to its window:
// without these hooks a failed request leaves the loading overlay up, the
// petty-cash prompt never shows, logout strands the cashier, and so on.
#include "routes/splash/start_fixture.h"

#include "framework/common_loading.h"
#include "framework/installed.h"
#include "framework/long_report.h"
#include "framework/toast_man.h"
#include "framework/ui/overlay_slot.h"
#include "routes/cashier/common/service/scan_code_query_commodity_service.h"
#include "routes/cashier/restaurant/cart/desk_cart_links.h"
#include "routes/cashier/retail/retail_page_links.h"
#include "routes/cashier/settlement/handler/sale_completion.h"
#include "routes/cashier/settlement/service/settlement_services.h"
#include "routes/member/member_links.h"
#include "routes/setting/upgrade/app_update_links.h"
#include "routes/takeout/handler/take_out_order_print_handler.h"
#include "routes/user/service/logout_links.h"
#include "support/event_wait.h"
#include "support/test_paths.h"

#include "routes/order/handler/order_print_links.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

// Checks that starting the app fills the hooks through which other code reaches the window. The
// hooks outlive a single test, so they are emptied here before startApp() runs and the result is
// inspected. The expected interfaces are read from the program's headers, not listed by hand, so a
// newly declared one is checked too. It must then also be cleared here, or the check made before
// the start can fail on a leftover.
void clearHooks()
{
    HttpManager::setLoadingDismisser({});
    Installed<LogoutLinks>::install(nullptr);
    Installed<AppUpdateLinks>::install(nullptr);
    Installed<ScanCodeDialogs>::install(nullptr);
    Installed<RetailPageLinks>::install(nullptr);
    Installed<MemberLinks>::install(nullptr);
    Installed<SaleSteps>::install(nullptr);
    Installed<SettlementServices>::install(nullptr);
    Installed<DeskCartLinks>::install(nullptr);
    Installed<OrderPrintLinks>::install(nullptr);
    Installed<TakeOutPrintLinks>::install(nullptr);
    Installed<ReportDialogLinks>::install(nullptr);
}

// The interfaces the program's sources declare (kInterfaceName of each).
QStringList declaredInterfaces()
{
    QStringList names;
    // The delimiter "re" is needed because the pattern itself contains a parenthesis followed by a
    // quote, which would end a plain raw string. A header line kInterfaceName = "RetailPageLinks"
    // yields RetailPageLinks.
    const QRegularExpression declaration(QStringLiteral(R"re(kInterfaceName\s*=\s*"(\w+)")re"));
    QDirIterator it(QDir(testSourceDir()).filePath(QStringLiteral("../app")), {QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = declaration.globalMatch(text); match.hasNext();) names << match.next().captured(1);
    }
    // Directory order is not fixed, so sorting keeps the failure output stable.
    names.sort();
    return names;
}

// Keeps the order of the declared names, so with nothing installed the result equals the input,
// and with everything installed it is empty.
QStringList notInstalled(const QStringList& declared)
{
    QStringList missing;
    for (const QString& name : declared)
        if (!InstalledInterfaces::names().contains(name)) missing << name;
    return missing;
}

TEST_F(StartTest, TheAppInstallsEveryHook)
{
    // Without this, hooks left by an earlier test would let the checks pass even if the start
    // installed nothing.
    clearHooks();
    startApp();
    EXPECT_TRUE(HttpManager::hasLoadingDismisser());
    EXPECT_TRUE(LogoutLinks::active().openLogin);
    EXPECT_TRUE(AppUpdateLinks::active().openDialog);
}

TEST_F(StartTest, TheAppInstallsEveryInterfaceALowerAreaOwns)
{
    const QStringList declared = declaredInterfaces();
    // Two known names prove that the scan found the headers. With a wrong path the list would be
    // empty, and both comparisons below would hold trivially.
    ASSERT_TRUE(declared.contains(QStringLiteral("ScanCodeDialogs"))) << declared.join(u' ').toStdString();
    ASSERT_TRUE(declared.contains(QStringLiteral("RetailPageLinks"))) << declared.join(u' ').toStdString();
    clearHooks();
    EXPECT_EQ(notInstalled(declared), declared) << "nothing is installed before the window starts";
    startApp();
    EXPECT_EQ(notInstalled(declared), QStringList()) << "each interface is installed at start";
    // The check sees one taken out again.
    Installed<RetailPageLinks>::install(nullptr);
    EXPECT_EQ(notInstalled(declared), QStringList{QStringLiteral("RetailPageLinks")});
    // Called directly, without a second start, to put back the interface just taken out.
    App::installHooks();
    EXPECT_TRUE(RetailPageLinks::active().openSettlement)
        << "the retail page's collect key opens the settlement screen";
}

TEST_F(StartTest, AFailedCallbackStyleRequestTakesTheLoadingOverlayDown)
{
    server.on("GET", "/api/broken", ScriptedAnswer::envelope(500, nullptr, "broken"));
    startApp();
    CommonLoading::show();
    // Makes sure the overlay is really up; otherwise the final check for none would prove nothing.
    ASSERT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::loading);
    bool failed = false;
    // The error callback only sets the flag and leaves the overlay alone, so the dismisser
    // installed at the start has to take it down.
    HttpManager::instance().get(
        QStringLiteral("api/broken"), [](const jsonmap::Json&) {}, [&](const HttpError&) { failed = true; });
    // The callback writes to a local by reference, so the test must not go on before it has run.
    ASSERT_TRUE(waitUntil([&] { return failed; }));
    EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::none);
}

}  // namespace
