// The shared log-out: the requests in their order with their parameters, where
// a failure stops the run, and what is left of the session afterwards.

#include "routes/user/user_security_fixture.h"

using namespace security_paths;

namespace {

// A page's loading actions, counted.
struct LoadingCount
{
    int shown = 0;
    int hidden = 0;
    // Both callbacks hold this object's address, so it must stay in place and outlive the service
    // that got the proxy.
    CommonLoadingProxy proxy()
    {
        return CommonLoadingProxy([this] { ++shown; }, [this] { ++hidden; });
    }
};

// One run of the log-out: which step fails, if one does, and the requests the server must have
// seen by the end, the failing one included.
struct LogoutCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    bool unbind;
    const char* failingPath;  // nullptr: every step succeeds
    std::vector<std::string> requests;
};

std::vector<LogoutCase> logoutCases()
{
    // Method, a space and the path, the form in which requestPaths lists what arrived.
    const std::string find = "GET " + kHandoverFind;
    const std::string update = "PATCH " + kHandoverUpdate;
    const std::string logout = "POST " + kLogout;
    const std::string unbind = "PATCH " + kUnbind;
    return {
        {"LogOutOnly", false, nullptr, {find, update, logout}},
        {"LogOutAndUnbind", true, nullptr, {find, update, logout, unbind}},
        {"ShiftCheckFails", false, "find", {find}},
        {"ShiftCheckFailsWithUnbind", true, "find", {find}},
        {"ShiftCloseFails", true, "update", {find, update}},
        {"LogOutFails", true, "logout", {find, update, logout}},
        {"UnbindFails", true, "unbind", {find, update, logout, unbind}},
    };
}

}  // namespace

class LogoutServiceTest : public UserSecurityFixture, public ::testing::WithParamInterface<LogoutCase>
{};

// Starts the service on its own and compares the whole list of requests. With "update" failing,
// the list is find and update: the failing request is the last, and neither the log-out nor the
// unbind goes out.
TEST_P(LogoutServiceTest, RunsTheStepsInOrderAndStopsAtTheFirstFailure)
{
    const LogoutCase& c = GetParam();
    serveLogout();
    // Turns a case's short step name into its route. A misspelt name makes at() throw instead of
    // letting the case pass as a success.
    const std::map<std::string, std::pair<std::string, std::string>> routes{{"find", {"GET", kHandoverFind}},
                                                                            {"update", {"PATCH", kHandoverUpdate}},
                                                                            {"logout", {"POST", kLogout}},
                                                                            {"unbind", {"PATCH", kUnbind}}};
    if (c.failingPath) {
        const auto& [method, path] = routes.at(c.failingPath);
        // Set after serveLogout, so that it takes the place of the good answer for this one step.
        server.on(method, path, failure(500, "服务繁忙"));
    }
    // Two orders for the user logging out and one for another user, so the checks can tell
    // clearing one's own orders from clearing all of them.
    parkOrderOf(kUserId);
    parkOrderOf(kUserId);
    parkOrderOf(2002);
    openUserCentre([] { return new QLabel(QStringLiteral("pane")); });

    LoadingCount loading;
    // The test does not delete the service. The pointer turns null when the object is destroyed,
    // and that marks the end of a run, whether it succeeded or failed.
    QPointer<CommonLogoutAndUnbindService> service = new CommonLogoutAndUnbindService(loading.proxy(), c.unbind);
    service->_queryHandOverInfo();
    ASSERT_TRUE(waitUntil([&] { return service.isNull(); })) << "the run never ended";
    waitForAnswers();

    // The checks below read the requests by their place.
    ASSERT_EQ(requestPaths(), c.requests)
        << "the cashier was told: " << overlay.toasts.join(QLatin1Char('|')).toStdString();
    // Every request showed the overlay and took it away again.
    EXPECT_EQ(loading.shown, int(c.requests.size()));
    EXPECT_EQ(loading.hidden, loading.shown);

    const auto requests = server.requests();
    // Compared as a list of pairs, so the order of the parameters counts as well as their values.
    const std::vector<std::pair<std::string, std::string>> shift{
        {"shopId", "101"}, {"userId", "1001"}, {"macNo", macNo()}};
    EXPECT_EQ(requests[0].query, shift);
    // Shorter runs have no such request; the list was already matched against the case, so the
    // size alone tells which steps can be read.
    if (requests.size() > 1) {
        EXPECT_EQ(requests[1].query, shift);
        EXPECT_EQ(requests[1].body, "");
    }
    if (requests.size() > 2) {
        EXPECT_TRUE(requests[2].query.empty());
        EXPECT_EQ(requests[2].body, "");
    }
    if (requests.size() > 3) {
        EXPECT_TRUE(requests[3].query.empty());
        // Compared as text, so the order of the keys counts, and shopId must be a number here
        // although the query carries it as a string.
        EXPECT_EQ(requests[3].body, R"({"shopId":101,"macNo":")" + macNo() + R"(","status":2})");
    }

    const OJson prefs = preferences();
    // A finished run removes the two ids but keeps accessToken as an empty string.
    if (!c.failingPath) {
        EXPECT_TRUE(overlay.toasts.isEmpty()) << overlay.toasts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(onlyLoginPage());
        EXPECT_EQ(prefs["isLogin"], false);
        EXPECT_FALSE(prefs.contains("userId"));
        EXPECT_FALSE(prefs.contains("shopId"));
        EXPECT_EQ(prefs["accessToken"], "");
        EXPECT_EQ(prefs["pettyCashSubmitStatus"], false);
        EXPECT_EQ(parkedOrdersOf(kUserId), 0u);
        EXPECT_EQ(parkedOrdersOf(2002), 1u) << "another cashier's orders stay";
        // The station keeps its identity for the next login.
        EXPECT_EQ(prefs["deviceId"], kDeviceId);
    } else {
        // The same holds for UnbindFails, where the log-out request had already been answered
        // well: the stored session and the parked orders are given up only after the last step
        // succeeded.
        EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("服务繁忙")});
        EXPECT_FALSE(onlyLoginPage());
        EXPECT_EQ(frame->navigator()->depth(), 1);
        EXPECT_NE(find(QStringLiteral("userCentreStandIn")), nullptr);
        EXPECT_EQ(prefs["isLogin"], true);
        EXPECT_EQ(prefs["userId"], kUserId);
        EXPECT_EQ(prefs["shopId"], kShopId);
        EXPECT_EQ(prefs["pettyCashSubmitStatus"], true);
        EXPECT_EQ(parkedOrdersOf(kUserId), 2u);
    }
    EXPECT_FALSE(overlay.loading);
}

INSTANTIATE_TEST_SUITE_P(Steps, LogoutServiceTest, ::testing::ValuesIn(logoutCases()),
                         [](const ::testing::TestParamInfo<LogoutCase>& info) { return std::string(info.param.name); });

TEST_F(UserSecurityFixture, LogoutWithoutParkedOrdersEndsTheSameWay)
{
    serveLogout();
    openUserCentre([] { return new QLabel(QStringLiteral("pane")); });
    // A default proxy has no actions to call, so this run also covers a caller that shows no
    // overlay.
    QPointer<CommonLogoutAndUnbindService> service = new CommonLogoutAndUnbindService(CommonLoadingProxy(), false);
    service->_queryHandOverInfo();
    // The login page and the end of the service are waited for separately, so the test does not
    // depend on which comes first.
    ASSERT_TRUE(waitUntil([&] { return onlyLoginPage(); }));
    EXPECT_EQ(preferences()["isLogin"], false);
    EXPECT_TRUE(waitUntil([&] { return service.isNull(); }));
}

TEST_F(UserSecurityFixture, ExpiredSessionEndsTheRunWithoutFurtherRequests)
{
    serveLogout();
    // Replaces only the first answer; the later steps would still succeed, so a single request
    // shows that the service stopped by itself.
    server.on("GET", security_paths::kHandoverFind, failure(-1, "登录已失效，请重新登录"));
    openUserCentre([] { return new QLabel(QStringLiteral("pane")); });
    LoadingCount loading;
    QPointer<CommonLogoutAndUnbindService> service = new CommonLogoutAndUnbindService(loading.proxy(), true);
    service->_queryHandOverInfo();
    // The main page, not the service, ends such a session; the service only clears its overlay.
    ASSERT_TRUE(waitUntil([&] { return service.isNull(); }));
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(loading.hidden, loading.shown);
}

TEST_F(UserSecurityFixture, LogoutWithTheBackEndDownShowsWhyAndKeepsTheSession)
{
    parkOrderOf(kUserId);
    openUserCentre([] { return new QLabel(QStringLiteral("pane")); });
    // Nobody listens there any more.
    HttpManager::instance().init(QStringLiteral("http://127.0.0.1:%1/").arg(ScriptedServer::unusedPort()));
    int shown = 0;
    int hidden = 0;
    QPointer<CommonLogoutAndUnbindService> service =
        new CommonLogoutAndUnbindService(CommonLoadingProxy([&] { ++shown; }, [&] { ++hidden; }), true);
    service->_queryHandOverInfo();
    ASSERT_TRUE(waitUntil([&] { return service.isNull(); }));

    // The failure comes from the connection and not from a server's message, so only the presence
    // of one non-empty text is checked, not its wording.
    ASSERT_EQ(overlay.toasts.size(), 1);
    EXPECT_FALSE(overlay.toasts.first().isEmpty());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(onlyLoginPage());
    EXPECT_NE(find(QStringLiteral("userCentreStandIn")), nullptr);
    const OJson prefs = preferences();
    EXPECT_EQ(prefs["isLogin"], true);
    EXPECT_EQ(prefs["accessToken"], kToken);
    EXPECT_EQ(parkedOrdersOf(kUserId), 1u);

    // Once the back end answers again, the same log-out goes through.
    HttpManager::instance().init(server.baseUrl());
    HttpManager::instance().setCookies();
    serveLogout();
    // The first service is gone by now, so trying again takes a new one; the same pointer then
    // follows it.
    service = new CommonLogoutAndUnbindService(CommonLoadingProxy(), true);
    service->_queryHandOverInfo();
    ASSERT_TRUE(waitUntil([&] { return onlyLoginPage(); }));
    EXPECT_EQ(parkedOrdersOf(kUserId), 0u);
}
