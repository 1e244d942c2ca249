// The till's member: log-in by mobile or card number against the scripted
// back end, refusals, log-out.

#include "routes/cashier/cart_fixture.h"

#include "framework/translations.h"
#include "support/await_task.h"
#include "support/event_wait.h"

using nlohmann::ordered_json;

namespace {

using MemberLogin = CartFixture;

// Logs members in and out through the till's MemberController while a scripted server answers. A
// test registers an answer under this prefix plus the typed text, awaits the log-in, then checks
// the request sent, the toasts and the member now held. The overlay counters from the fixture show
// whether every loading overlay that was shown was also hidden.
const std::string kFindPrefix = "/api/es-server/shop/member/findByPhone//101/";

// Status 1 is let in at log-in, while 2 is refused with a toast that names the status.
ordered_json memberJson(int64_t id, int64_t status)
{
    return {{"id", id}, {"name", "王芳"}, {"phone", "13812345678"}, {"emlId", 2}, {"point", 80}, {"status", status}};
}

}  // namespace

TEST_F(MemberLogin, MobileOrCardNumberFindsTheMember)
{
    struct Case
    {
        const char* text;
        const char* isNfcCardNo;
    };
    // Eleven digits starting with 13 or 19 go out as a mobile number. The wrong second digit in
    // 128..., ten digits or letters make the text a card number.
    const Case cases[] = {{"13812345678", "false"},
                          {"19912345678", "false"},
                          {"12812345678", "true"},
                          {"1381234567", "true"},
                          {"NFC0042", "true"}};
    for (const Case& c : cases) {
        server.on("GET", kFindPrefix + c.text, ScriptedAnswer::ok(memberJson(5, 1)));
        // Drops the member of the previous round before the listener is attached, so nothing the
        // log-out announces enters the count.
        member->logout();
        int notified = 0;
        RxSubscription watch = member->listeners.listen([&] { ++notified; });
        bool succeeded = false;
        EXPECT_TRUE(awaitTask(member->loginAsync(QString::fromLatin1(c.text)))) << c.text;
        // This form returns before the answer is in and reports through the callback, hence the
        // wait below. Together with the awaited log-in above it makes the two notifications.
        member->login(QString::fromLatin1(c.text), [&] { succeeded = true; });
        ASSERT_TRUE(waitUntil([&] { return succeeded; })) << c.text;

        const RecordedRequest request = server.lastRequest();
        EXPECT_EQ(request.path, kFindPrefix + c.text);
        EXPECT_EQ(request.queryValue("isNfcCardNo"), c.isNfcCardNo) << c.text;
        EXPECT_TRUE(member->isMemberLogin());
        ASSERT_TRUE(member->loggedInMember());
        EXPECT_EQ(member->loggedInMember()->emlId, 2);
        EXPECT_EQ(notified, 2) << "each log-in notifies once";
    }
    EXPECT_EQ(overlay.shown, overlay.hidden);
}

TEST_F(MemberLogin, RefusalsToastAndKeepTheMemberLoggedIn)
{
    server.on("GET", kFindPrefix + "13800000001", ScriptedAnswer::ok(memberJson(1, 1)));
    server.on("GET", kFindPrefix + "13800000002", ScriptedAnswer::ok(memberJson(2, 2)));
    server.on("GET", kFindPrefix + "13800000003", ScriptedAnswer::ok());
    // The three refusals differ: a member with status 2, a successful answer without a member, and
    // a failure whose own message is shown as it stands.
    server.on("GET", kFindPrefix + "13800000004", ScriptedAnswer::failure(3001, "会员不存在"));
    ASSERT_TRUE(awaitTask(member->loginAsync(QStringLiteral("13800000001"))));
    // Only the toasts of the refusals may remain for the ordered comparison below.
    overlay.toasts.clear();

    EXPECT_FALSE(awaitTask(member->loginAsync(QStringLiteral("13800000002"))));
    EXPECT_FALSE(awaitTask(member->loginAsync(QStringLiteral("13800000003"))));
    EXPECT_FALSE(awaitTask(member->loginAsync(QStringLiteral("13800000004"))));

    EXPECT_EQ(overlay.toasts,
              (QStringList{trArgs(QStringLiteral("str_ghyztywfdl"), {trKey(QStringLiteral("str_guashi"))}),
                           trKey(QStringLiteral("str_cxhyxxyc")), QStringLiteral("会员不存在")}));
    ASSERT_TRUE(member->loggedInMember());
    EXPECT_EQ(member->loggedInMember()->id, 1);
    // One accepted and three refused log-ins: a refusal has to take its overlay down as well.
    EXPECT_EQ(overlay.shown, 4);
    EXPECT_EQ(overlay.hidden, 4);
}

TEST_F(MemberLogin, TypedTextStaysOnePathSegment)
{
    server.on("GET", kFindPrefix + "../a?b", ScriptedAnswer::ok(memberJson(1, 1)));
    awaitTask(member->loginAsync(QStringLiteral("../a?b")));
    const RecordedRequest request = server.lastRequest();
    // The raw target is checked because the slash and question mark must travel escaped;
    // unescaped, the typed text would add a path segment and start the query early.
    EXPECT_NE(request.target.find("/101/..%2Fa%3Fb?"), std::string::npos) << request.target;
    EXPECT_EQ(request.queryValue("isNfcCardNo"), "true");
}

TEST_F(MemberLogin, LogOutClearsTheMemberAndTheDeduction)
{
    server.on("GET", kFindPrefix + "13812345678", ScriptedAnswer::ok(memberJson(5, 1)));
    ASSERT_TRUE(awaitTask(member->loginAsync(QStringLiteral("13812345678"))));
    // Points and amount are set by hand, so their absence afterwards can only come from the
    // log-out.
    member->deductionPoints = 50;
    member->deductionAmount.set(Amount(5));

    member->logout();

    EXPECT_FALSE(member->isMemberLogin());
    EXPECT_FALSE(member->memberInfo);
    EXPECT_FALSE(member->deductionPoints);
    EXPECT_TRUE(member->deductionAmount.peek().isZero());
    EXPECT_EQ(MemberController::formatStatus(4), trKey(QStringLiteral("str_zuofei")));
    // A status without a known text gives an empty string, not a placeholder.
    EXPECT_EQ(MemberController::formatStatus(9), QString());
}
