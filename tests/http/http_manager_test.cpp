/*
 * Sends requests through the shared HttpManager, mostly in both the callback and the awaited
 * style, and checks what the caller is told, what reached the server and what was logged. Tables
 * of rows go through check, single failures through expectError. Where timing matters, a
 * HeldAnswer keeps a request open while the test cancels, aborts or sets up the client anew. Tests
 * that change the base address and the limits call init first and set the limits afterwards.
 */
#include "http/cancel_token.h"
#include "http/http_texts.h"
#include "http_fixture.h"
#include "utils/log_util.h"

#include <memory>
#include <optional>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// What a row expects of one call style: a value, or an error.
struct Expect
{
    // Decides the kind of outcome: set means success. A JSON null counts as set, so
    // yields(nullptr) expects a success whose value is null.
    std::optional<Json> value;
    // Absent means the error must have no code at all, which differs from the text "null" that
    // some rows expect.
    std::optional<QString> code;
    std::optional<QString> message;
    Json data;
};

Expect yields(Json value)
{
    return Expect{std::move(value), {}, {}, nullptr};
}

Expect fails(std::optional<QString> code, std::optional<QString> message, Json data = nullptr)
{
    return Expect{std::nullopt, std::move(code), std::move(message), std::move(data)};
}

// A success compares the value alone; a failure compares code, message and data together.
void check(const Reported& reported, const Expect& expect)
{
    ASSERT_TRUE(reported.done) << "nothing was reported";
    if (expect.value) {
        ASSERT_FALSE(reported.error) << reported.error->toString().toStdString();
        EXPECT_EQ(*reported.value, *expect.value);
    } else {
        expectError(reported, expect.code, expect.message, expect.data);
    }
}

// The general failure text. The tests expect it with the code UNKNOWN and also with NETWORK_ERROR.
QString unknownText()
{
    return httpText("str_wlycqshcs");
}

}  // namespace

// ---- the envelope ------------------------------------------------------------------

struct EnvelopeRow
{
    const char* name;
    Json answer;
    Expect callback;
    Expect awaited;
    // Events expected from one request, the same for either style.
    int unauthorized;
};

// The two styles part only where the answer has neither code nor status: the callback style yields
// the whole object, while the awaited style fails with the text "null" as its code.
TEST_F(HttpFixture, EveryEnvelopeIsDecidedAsTheTableSaysInBothStyles)
{
    // A missing message is taken from data when data is a text: code 1202 with data "x" gives the
    // message "x". With data an object the result is UNKNOWN, and with no data the message stays
    // absent. The code must be an integer, so "0" and 0.0 both fail although they look like zero.
    const std::vector<EnvelopeRow> rows = {
        {"code 0 yields data", Json::parse(R"({"code":0,"message":"ok","data":{"a":1}})"),
         yields(Json::parse(R"({"a":1})")), yields(Json::parse(R"({"a":1})")), 0},
        {"code 0 with null data", Json::parse(R"({"code":0,"data":null})"), yields(nullptr), yields(nullptr), 0},
        {"status instead of code", Json::parse(R"({"status":0,"data":[1]})"), yields(Json::parse("[1]")),
         yields(Json::parse("[1]")), 0},
        {"status failure", Json::parse(R"({"status":3,"message":"s"})"), fails("3", "s"), fails("3", "s"), 0},
        {"no code: whole object / null", Json::parse("{}"), yields(Json::object()), fails("null", std::nullopt), 0},
        {"no code, with message and data", Json::parse(R"({"message":"m","data":[2]})"),
         yields(Json::parse(R"({"message":"m","data":[2]})")), fails("null", "m", Json::parse("[2]")), 0},
        {"session no longer valid", Json::parse(R"({"code":-1,"message":"expired","data":{"x":1}})"),
         fails("-1", "expired", Json::parse(R"({"x":1})")), fails("-1", "expired", Json::parse(R"({"x":1})")), 1},
        {"other code", Json::parse(R"({"code":1007,"message":"none","data":[3]})"),
         fails("1007", "none", Json::parse("[3]")), fails("1007", "none", Json::parse("[3]")), 0},
        {"message from a data text", Json::parse(R"({"code":1202,"data":"x"})"), fails("1202", "x", "x"),
         fails("1202", "x", "x"), 0},
        {"no message at all", Json::parse(R"({"code":5})"), fails("5", std::nullopt), fails("5", std::nullopt), 0},
        {"no message, data an object", Json::parse(R"({"code":1202,"data":{"k":1}})"), fails("UNKNOWN", unknownText()),
         fails("UNKNOWN", unknownText()), 0},
        {"code as a text", Json::parse(R"({"code":"0","data":1})"), fails("UNKNOWN", unknownText()),
         fails("UNKNOWN", unknownText()), 0},
        {"code as a real", Json::parse(R"({"code":0.0,"data":1})"), fails("UNKNOWN", unknownText()),
         fails("UNKNOWN", unknownText()), 0},
        {"status as a text", Json::parse(R"({"status":"0"})"), fails("UNKNOWN", unknownText()),
         fails("UNKNOWN", unknownText()), 0},
        {"message not a text", Json::parse(R"({"code":7,"message":5})"), fails("UNKNOWN", unknownText()),
         fails("UNKNOWN", unknownText()), 0},
        {"answer not an object", Json::parse("[1,2]"), fails("UNKNOWN", unknownText()), fails("UNKNOWN", unknownText()),
         0},
    };
    for (const EnvelopeRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Scripting the same route again replaces the answer of the row before.
        server.on("GET", "api/envelope", ScriptedAnswer::json(row.answer));
        // The count runs on across the rows, so each row measures its own increase.
        const int before = unauthorizedCount();
        check(call(Method::get, QStringLiteral("api/envelope")), row.callback);
        EXPECT_EQ(unauthorizedCount() - before, row.unauthorized) << "callback style";
        // The first argument of getAsync is the cancel tag, left empty here.
        check(awaitJson(manager().getAsync(QString(), QStringLiteral("api/envelope"))), row.awaited);
        // Both requests of the row have run by now. The session row with code -1 therefore stands
        // at 2: one event from the callback style and one from the awaited style.
        EXPECT_EQ(unauthorizedCount() - before, 2 * row.unauthorized) << "awaited style";
    }
}

TEST_F(HttpFixture, AnAnswerThatIsNotJsonFailsAsUnknown)
{
    server.on("POST", "api/text", ScriptedAnswer::text("<html>hello</html>"));
    expectError(call(Method::post, QStringLiteral("api/text")), "UNKNOWN", unknownText());
    expectError(awaitJson(manager().postAsync(QStringLiteral("api/text"))), "UNKNOWN", unknownText());
}

// The final true asks for code, message and data together instead of data alone; the nullptr
// before it stands for no parameters.
TEST_F(HttpFixture, TheWholeEnvelopeComesBackAsABaseModelWhenAskedFor)
{
    server.on("GET", "api/check", ScriptedAnswer::json(Json::parse(R"({"code":0,"message":"fine","data":{"n":2}})")));
    const auto awaited = await(manager().getAsync<BaseModel>(QString(), QStringLiteral("api/check"), nullptr, true));
    ASSERT_TRUE(awaited.value) << awaited.error->toString().toStdString();
    EXPECT_EQ(awaited.value->code, 0);
    EXPECT_EQ(awaited.value->data, Json::parse(R"({"n":2})"));
    EXPECT_EQ(awaited.value->message, "fine");
}

TEST_F(HttpFixture, AValueOfAnotherKindThanTheResultTypeFailsAsUnknown)
{
    server.on("GET", "api/count", ScriptedAnswer::ok("seven"));
    // The int result is wrapped in a Json so that the same helpers can judge it. The lambda
    // captures nothing, so the coroutine does not depend on the closure object staying alive.
    expectError(awaitJson([]() -> QCoro::Task<Json> {
                    co_return Json(co_await manager().getAsync<int>(QString(), QStringLiteral("api/count")));
                }()),
                "UNKNOWN", unknownText());
    // The same answer read as a text succeeds, so the failure above came from the requested type
    // and not from the answer.
    const auto text = await(manager().getAsync<QString>(QString(), QStringLiteral("api/count")));
    ASSERT_TRUE(text.value);
    EXPECT_EQ(*text.value, QStringLiteral("seven"));

    // A null answer suits an optional type and not a plain one. The outer optional says the
    // request succeeded, the inner one is empty because the data was null; asked for as int, the
    // same null is an error.
    server.on("GET", "api/count", ScriptedAnswer::ok(nullptr));
    const auto optional = await(manager().getAsync<std::optional<int>>(QString(), QStringLiteral("api/count")));
    ASSERT_TRUE(optional.value);
    EXPECT_FALSE(optional.value->has_value());
    EXPECT_TRUE(await(manager().getAsync<int>(QString(), QStringLiteral("api/count"))).error);
}

// ---- transport failures ---------------------------------------------------------------

struct FailureRow
{
    const char* name;
    ScriptedAnswer answer;
    Expect expect;
};

// With status 401 the body is consulted: its code and message are used when it is JSON, and a body
// without a code leaves the error's code absent. A page that is not JSON gives "401" with a fixed
// text. For 500 the body is not believed, even though it says code 0. No row expects data, not
// even the 401 whose body has some.
TEST_F(HttpFixture, TransportFailuresBecomeTheirHttpErrorInBothStyles)
{
    const std::vector<FailureRow> rows = {
        {"401 with a JSON body", ScriptedAnswer::json(Json::parse(R"({"code":401,"message":"m","data":1})"), 401),
         fails("401", "m")},
        {"401 with a JSON body without code", ScriptedAnswer::json(Json::parse(R"({"message":"m"})"), 401),
         fails(std::nullopt, "m")},
        {"401 with a page", ScriptedAnswer::text("<html>denied</html>", 401, "text/html"),
         fails("401", httpText("str_qxyzsb"))},
        {"500", ScriptedAnswer::json(Json::parse(R"({"code":0,"data":1})"), 500),
         fails("HTTP_ERROR", httpText("str_fwqycqshcs"))},
        {"404", ScriptedAnswer::empty(404), fails("HTTP_ERROR", httpText("str_fwqycqshcs"))},
        {"dropped connection", ScriptedAnswer::dropped(), fails("UNKNOWN", unknownText())},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.name);
        server.on("GET", "api/fail", row.answer);
        check(call(Method::get, QStringLiteral("api/fail")), row.expect);
        check(awaitJson(manager().getAsync(QString(), QStringLiteral("api/fail"))), row.expect);
    }
    // An HTTP status of 401 posts no UnauthorizedEvent; in the envelope table it is the code -1
    // that does.
    EXPECT_EQ(unauthorizedCount(), 0);
}

// A refusal comes back at once and is not a time-out, so it must not be reported as
// CONNECT_TIMEOUT.
TEST_F(HttpFixture, ARefusedConnectionFailsAsUnknown)
{
    manager().init(QStringLiteral("http://127.0.0.1:%1/").arg(ScriptedServer::unusedPort()));
    expectError(call(Method::get, QStringLiteral("api/x")), "UNKNOWN", unknownText());
    expectError(awaitJson(manager().postAsync(QStringLiteral("api/x"))), "UNKNOWN", unknownText());
}

TEST_F(HttpFixture, AHostThatNeverAcceptsFailsWithConnectTimeout)
{
    StallingListener stalling;
    manager().init(stalling.baseUrl());
    // Short limits, so each of the two requests gives up after about 150 ms.
    manager().setDefaultLimits(150ms, 150ms);
    expectError(call(Method::post, QStringLiteral("api/x")), "CONNECT_TIMEOUT", httpText("str_wlljcsqjcwl"));
    expectError(awaitJson(manager().getAsync(QString(), QStringLiteral("api/x"))), "CONNECT_TIMEOUT",
                httpText("str_wlljcsqjcwl"));
}

TEST_F(HttpFixture, ASlowAnswerFailsWithReceiveTimeout)
{
    // Held past the limit, however late a loaded machine comes to the time-out.
    HeldAnswer slow(server, "GET", "api/slow", ScriptedAnswer::ok(1));
    manager().setDefaultLimits(1s, 150ms);
    expectError(call(Method::get, QStringLiteral("api/slow")), "RECEIVE_TIMEOUT", httpText("str_fwqycqshcs"));
    expectError(awaitJson(manager().getAsync(QString(), QStringLiteral("api/slow"))), "RECEIVE_TIMEOUT",
                httpText("str_fwqycqshcs"));
}

TEST_F(HttpFixture, ATimeOutAppliesToItsOwnRequestOnly)
{
    // The first answer is held past its own limit; the later ones come after it.
    auto first = std::make_unique<HeldAnswer>(server, "GET", "api/slow", ScriptedAnswer::ok("late"));
    // The last argument is this request's own limit and leaves the defaults untouched.
    expectError(call(Method::get, QStringLiteral("api/slow"), nullptr, nullptr, 100), "RECEIVE_TIMEOUT",
                httpText("str_fwqycqshcs"));
    // The new answers take 400 ms, longer than the limit of 100 given above. Had that limit stuck
    // to the client, the two requests below would time out.
    server.on("GET", "api/slow", ScriptedAnswer::ok("late").after(400ms));
    server.on("POST", "api/slow", ScriptedAnswer::ok("late").after(400ms));
    // Released only after the route has its new script and the first request has already failed.
    first.reset();
    // Later requests keep the default limits.
    const Reported later = call(Method::post, QStringLiteral("api/slow"));
    ASSERT_FALSE(later.error) << later.error->toString().toStdString();
    EXPECT_EQ(*later.value, "late");
    const Reported awaited = awaitJson(manager().getAsync(QString(), QStringLiteral("api/slow")));
    ASSERT_FALSE(awaited.error);
    EXPECT_EQ(*awaited.value, "late");
}

// Cancelling looks different in the two styles: the callback style stays silent, the awaited style
// throws CANCEL, because a waiting coroutine has to be resumed somehow.
TEST_F(HttpFixture, ACancelledTagEndsItsRequestsInFlight)
{
    // Held until the tag was cancelled.
    auto held = std::make_unique<HeldAnswer>(server, "GET", "api/goods", ScriptedAnswer::ok("late"));

    // Callback style: nothing is reported.
    auto reported = std::make_shared<Reported>();
    manager().get(
        QStringLiteral("api/goods"), [reported](const Json&) { reported->done = true; },
        [reported](const HttpError& error) {
            reported->error = error;
            reported->done = true;
        });
    // Cancelling before the request has reached the server would not exercise a request in flight.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
    // A callback request sent without a tag belongs to the tag "common".
    manager().cancelToken(QStringLiteral("common"))->cancel();
    // Leaves time for a wrong report to arrive, since the check below is that nothing happens.
    waitForAnswers();
    EXPECT_FALSE(reported->done);

    // Awaited style: fails with CANCEL; only the cancelled tag is touched.
    auto cancelled = manager().getAsync(QStringLiteral("tag"), QStringLiteral("api/goods"));
    auto untouched = manager().getAsync(QString(), QStringLiteral("api/goods"));
    // Tasks start when they are created, so both are sent before either is awaited. The three
    // requests are the callback one and these two.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 3; }));
    manager().cancelToken(QStringLiteral("tag"))->cancel();
    expectError(awaitJson(std::move(cancelled)), "CANCEL", httpText("str_qqyqxqcxqr"));
    // Lets the untouched request finish, which proves that cancelling "tag" did not reach it.
    held.reset();
    EXPECT_EQ(*awaitJson(std::move(untouched)).value, "late");

    // The tag serves later requests as before.
    EXPECT_EQ(*awaitJson(manager().getAsync(QStringLiteral("tag"), QStringLiteral("api/goods"))).value, "late");
}

// Asks once; when that fails, asks again at once, as a page retrying would.
static QCoro::Task<Json> askTwiceOnFailure(HttpManager& manager, std::shared_ptr<Reported> first)
{
    // C++ does not allow co_await inside a catch block, so the failure is noted here and the
    // second request is made after the handler.
    bool failed = false;
    try {
        auto asked = manager.getAsync(QString(), QStringLiteral("api/goods"));
        first->value = co_await std::move(asked);
    } catch (const HttpError& error) {
        first->error = error;
        failed = true;
    }
    // Set before the retry is sent, so the test can see that the first request ended even while
    // the second is still open.
    first->done = true;
    if (!failed) co_return *first->value;
    auto again = manager.getAsync(QString(), QStringLiteral("api/goods"));
    co_return co_await std::move(again);
}

// The retry starts inside init, as soon as the first request is ended. It must already see the new
// address: a client that ended old requests before switching over would send the retry back to the
// old server.
TEST_F(HttpFixture, SettingUpTheClientAnewEndsRequestsInFlightAndLaterOnesGoToTheNewAddress)
{
    // Held until the test ends: the client is set up anew while it waits.
    HeldAnswer late(server, "GET", "api/goods", ScriptedAnswer::ok("late"));
    ScriptedServer next;
    next.on("GET", "api/goods", ScriptedAnswer::ok("next"));

    auto first = std::make_shared<Reported>();
    auto retried = askTwiceOnFailure(manager(), first);
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
    EXPECT_EQ(manager().inFlight(), 1);

    manager().init(next.baseUrl());
    // The caller heard of the end before init returned.
    ASSERT_TRUE(first->done);
    expectError(*first, QStringLiteral("CANCEL"), httpText("str_qqyqxqcxqr"));
    const Reported second = awaitJson(std::move(retried));
    ASSERT_FALSE(second.error) << second.error->toString().toStdString();
    EXPECT_EQ(*second.value, "next");
    // One request on each server: the first went to the old address, the retry to the new one.
    EXPECT_EQ(next.requestCount(), 1u);
    EXPECT_EQ(server.requestCount(), 1u);
}

// Unlike cancelling one tag, abortAll takes tagged and untagged requests alike.
TEST_F(HttpFixture, AbortAllEndsEveryRequestInFlightAsCancelled)
{
    // Held until the test ends: every request is aborted while it waits.
    HeldAnswer late(server, "GET", "api/goods", ScriptedAnswer::ok("late"));
    auto one = manager().getAsync(QString(), QStringLiteral("api/goods"));
    auto two = manager().getAsync(QStringLiteral("tag"), QStringLiteral("api/goods"));
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 2; }));

    manager().abortAll();
    // Checked before the tasks are awaited: the requests are off the books when abortAll returns,
    // and their CANCEL is still delivered afterwards.
    EXPECT_EQ(manager().inFlight(), 0);
    expectError(awaitJson(std::move(one)), "CANCEL", httpText("str_qqyqxqcxqr"));
    expectError(awaitJson(std::move(two)), "CANCEL", httpText("str_qqyqxqcxqr"));
    // The client serves later requests as before.
    server.on("GET", "api/now", ScriptedAnswer::ok("now"));
    EXPECT_EQ(*awaitJson(manager().getAsync(QString(), QStringLiteral("api/now"))).value, "now");
}

TEST_F(HttpFixture, WithoutConnectionNothingIsSent)
{
    setConnected(false);
    // The route would answer with success, so a request that slipped through would show as a value
    // and in the request count.
    server.on("POST", "api/x", ScriptedAnswer::ok(1));
    int dismissed = 0;
    HttpManager::setLoadingDismisser([&] { ++dismissed; });

    expectError(call(Method::post, QStringLiteral("api/x")), "NETWORK_ERROR", unknownText());
    // One callback-style failure dismisses the loading overlay once, even though no request went
    // out.
    EXPECT_EQ(dismissed, 1);
    expectError(awaitJson(manager().postAsync(QStringLiteral("api/x"))), "NETWORK_ERROR", unknownText());
    expectError(awaitJson(manager().getAsync(QString(), QStringLiteral("api/x"))), "NETWORK_ERROR", unknownText());
    // Uploads go through the same connectivity check as get and post.
    expectError(awaitJson(manager().uploadAsync(MultipartForm().addField("a", "b"), QStringLiteral("api/upload"))),
                "NETWORK_ERROR", unknownText());
    EXPECT_EQ(server.requestCount(), 0u);
}

// ---- what goes out -------------------------------------------------------------------

TEST_F(HttpFixture, EveryRequestCarriesTheSessionHeadersAsLastSet)
{
    // Heads as sent, to see a header with an empty value too.
    RawCaptureServer capture(R"({"code":0,"data":null})");
    manager().init(capture.baseUrl());
    // The whole head is put in lower case because header names are case-insensitive. The expected
    // strings below must be lower case too, request line and values included.
    const auto lastHead = [&] {
        const auto heads = capture.heads();
        return heads.empty() ? QString() : QString::fromStdString(heads.back()).toLower();
    };

    // Logged out: an empty token, no shop.
    call(Method::get, QStringLiteral("api/h"));
    QString head = lastHead();
    EXPECT_TRUE(head.contains(QStringLiteral("\r\naccess-token: \r\n"))) << head.toStdString();
    EXPECT_TRUE(head.contains(QStringLiteral("\r\ndeviceplatform: android\r\n")));
    EXPECT_FALSE(head.contains(QStringLiteral("shop-id")));

    // Login: setCookies takes the token; the shop follows only onRefreshCookies.
    SpUtil::putString(QStringLiteral("accessToken"), QStringLiteral("tok-1"));
    // Writing to the store does not change the headers by itself; the manager picks the values up
    // only in the calls below.
    SpUtil::putInt(QStringLiteral("shopId"), 101);
    manager().setCookies();
    await(manager().postAsync(QStringLiteral("api/h")));
    head = lastHead();
    EXPECT_TRUE(head.startsWith(QStringLiteral("post /api/h ")));
    EXPECT_TRUE(head.contains(QStringLiteral("\r\naccess-token: tok-1\r\n")));
    EXPECT_FALSE(head.contains(QStringLiteral("shop-id")));

    manager().onRefreshCookies();
    call(Method::get, QStringLiteral("api/h"));
    head = lastHead();
    EXPECT_TRUE(head.contains(QStringLiteral("\r\naccess-token: tok-1\r\n")));
    EXPECT_TRUE(head.contains(QStringLiteral("\r\nshop-id: 101\r\n")));
    EXPECT_TRUE(head.contains(QStringLiteral("\r\ndeviceplatform: android\r\n")));

    // Ending the session leaves the headers as they were.
    SpUtil::putString(QStringLiteral("accessToken"), std::nullopt);
    SpUtil::putInt(QStringLiteral("shopId"), std::nullopt);
    call(Method::get, QStringLiteral("api/h"));
    head = lastHead();
    EXPECT_TRUE(head.contains(QStringLiteral("\r\naccess-token: tok-1\r\n")));
    EXPECT_TRUE(head.contains(QStringLiteral("\r\nshop-id: 101\r\n")));
    // One head for each of the four requests, so refreshing the headers sent nothing on its own.
    EXPECT_EQ(capture.heads().size(), 4u);
}

// Null is treated differently in the two places: a null parameter is left out of the query, while
// a null member stays in the body. A list becomes one query entry per item under the same name,
// and 12.0 keeps its decimal.
TEST_F(HttpFixture, ParametersGoInTheQueryAndDataAsAJsonBody)
{
    server.on("PATCH", "api/es-server/employee/updateAccountInfo", ScriptedAnswer::ok());
    const Json params = Json::parse(R"({"shopId":101,"key":"可乐 330ml&x=1","login":false,"price":12.0,
                                        "memberLevel":null,"barcodes":["a","b"]})");
    const Json data = Json::parse(R"({"username":"138","sex":1,"birthday":null,"weight":0.5})");
    const Reported reported =
        call(Method::patch, QStringLiteral("api/es-server/employee/updateAccountInfo"), params, data);
    ASSERT_FALSE(reported.error) << reported.error->toString().toStdString();

    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.method, "PATCH");
    EXPECT_EQ(request.path, "/api/es-server/employee/updateAccountInfo");
    // Compared as an ordered list of decoded pairs, so the order of the parameters counts as well.
    const std::vector<std::pair<std::string, std::string>> query = {{"shopId", "101"},  {"key", "可乐 330ml&x=1"},
                                                                    {"login", "false"}, {"price", "12.0"},
                                                                    {"barcodes", "a"},  {"barcodes", "b"}};
    EXPECT_EQ(request.query, query);
    EXPECT_EQ(request.body, R"({"username":"138","sex":1,"birthday":null,"weight":0.5})");
    EXPECT_EQ(request.header("content-type"), "application/json; charset=utf-8");
}

TEST_F(HttpFixture, FilledPathSegmentsStayOneSegment)
{
    // Each :name is replaced by the value of that name. A null becomes the word null, a space
    // becomes %20, and a path without placeholders comes back unchanged.
    EXPECT_EQ(HttpManager::_restfulUrl(QStringLiteral("api/goods/:id"), Json::parse(R"({"id":7})")),
              QStringLiteral("api/goods/7"));
    EXPECT_EQ(HttpManager::_restfulUrl(QStringLiteral("api/a/:x/:y"), Json::parse(R"({"x":null,"y":"b c"})")),
              QStringLiteral("api/a/null/b%20c"));
    EXPECT_EQ(HttpManager::_restfulUrl(QStringLiteral("api/plain"), Json::parse(R"({"id":7})")),
              QStringLiteral("api/plain"));

    // A scanned text cannot change the path: "/" and "?" stay inside the segment.
    call(Method::get, QStringLiteral("api/goods/:code/detail"), Json::parse(R"({"code":"a/../b?c=1#d"})"));
    const RecordedRequest request = server.lastRequest();
    // The target is the undecoded form. With "/" sent as %2F, the ".." is part of one segment and
    // cannot climb out of it. A parameter used in the path is still sent in the query too.
    EXPECT_EQ(request.target, "/api/goods/a%2F..%2Fb%3Fc%3D1%23d/detail?code=a%2F..%2Fb%3Fc%3D1%23d");
    EXPECT_EQ(request.queryValue("code"), "a/../b?c=1#d");
    EXPECT_EQ(request.query.size(), 1u);
}

TEST_F(HttpFixture, OnlyHttpsOrALoopbackBaseAddressIsUsed)
{
    // Plain http fails for a host that is not loopback, and loopback does not help a scheme other
    // than http or https. The refusal shows when a request is made, not in init.
    for (const char* base : {"http://example.com/", "ftp://127.0.0.1/", "not an address", ""}) {
        SCOPED_TRACE(base);
        manager().init(QString::fromLatin1(base));
        expectError(call(Method::get, QStringLiteral("api/x")), "UNKNOWN", unknownText());
        expectError(awaitJson(manager().postAsync(QStringLiteral("api/x"))), "UNKNOWN", unknownText());
    }
    // The loopback host may be given by name, and the base may lack its final slash: the request
    // still arrives at api/x.
    manager().init(QStringLiteral("http://localhost:%1").arg(server.port()));
    server.on("GET", "api/x", ScriptedAnswer::ok(3));
    EXPECT_EQ(*call(Method::get, QStringLiteral("api/x")).value, 3);
}

// ---- the caller's callbacks -------------------------------------------------------------

TEST_F(HttpFixture, AThrowingSuccessCallbackIsLoggedNotReportedAsFailure)
{
    // The request itself succeeded, so an exception from the page's own code must not be turned
    // into an HttpError or reach the error callback.
    server.on("GET", "api/ok", ScriptedAnswer::ok(1));
    MLog::Capture log;
    int dismissed = 0;
    HttpManager::setLoadingDismisser([&] { ++dismissed; });
    bool ran = false;
    bool errorReported = false;
    manager().get(
        QStringLiteral("api/ok"),
        [&](const Json&) {
            ran = true;
            throw std::runtime_error("page gone");
        },
        [&](const HttpError&) { errorReported = true; });
    ASSERT_TRUE(waitUntil([&] { return ran; }));
    // Gives a wrongly reported error time to arrive before the flag is read.
    waitForAnswers();
    EXPECT_FALSE(errorReported);
    // The overlay is dismissed for failures only, and this request did not fail.
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(log.lines().join('\n').contains(QStringLiteral("page gone")));
}

TEST_F(HttpFixture, AnErrorInTheCallbackStyleDismissesTheLoadingOverlay)
{
    server.on("GET", "api/bad", ScriptedAnswer::envelope(3, nullptr, "bad"));
    int dismissed = 0;
    HttpManager::setLoadingDismisser([&] { ++dismissed; });
    expectError(call(Method::get, QStringLiteral("api/bad")), "3", "bad");
    EXPECT_EQ(dismissed, 1);
    // The same route now succeeds, and the count stays at 1: a success leaves the overlay to the
    // caller.
    server.on("GET", "api/bad", ScriptedAnswer::ok(1));
    call(Method::get, QStringLiteral("api/bad"));
    EXPECT_EQ(dismissed, 1);
}

// ---- the debug log ------------------------------------------------------------------------

TEST_F(HttpFixture, TheDebugLogNeverShowsSecrets)
{
    // Secrets are planted in each place the log could copy from: a request header, request bodies,
    // the query, a successful answer and an error body.
    SpUtil::putString(QStringLiteral("accessToken"), QStringLiteral("tok-header-secret"));
    manager().setCookies();
    server.on("POST", "api/login",
              ScriptedAnswer::ok(Json::parse(R"({"userId":1,"name":"林晓","accessToken":"tok-answer-secret"})")));
    server.on("POST", "api/register",
              ScriptedAnswer::json(Json::parse(R"({"code":401,"message":"m","password":"pw-echoed-secret"})"), 401));
    server.on("POST", "api/resetPwd", ScriptedAnswer::envelope(1203, nullptr, "wrong code"));

    MLog::Capture log;
    const Json login = Json::parse(R"({"username":"13800000000","password":"pw-secret"})");
    ASSERT_FALSE(call(Method::post, QStringLiteral("api/login"), nullptr, login).error);
    // Here the JSON is the body; in the next request the body is null and the JSON goes out as
    // query parameters, so both ways of sending a captcha are covered.
    awaitJson(manager().postAsync(QStringLiteral("api/register"),
                                  Json::parse(R"({"username":"138","password":"pw-secret","captcha":"cap-secret"})")));
    awaitJson(manager().postAsync(QStringLiteral("api/resetPwd"), nullptr,
                                  Json::parse(R"({"mobile":"138","captcha":"cap-query-secret"})")));

    const QString all = log.lines().join(u'\n');
    for (const char* secret :
         {"tok-header-secret", "tok-answer-secret", "pw-secret", "pw-echoed-secret", "cap-secret", "cap-query-secret"})
        EXPECT_FALSE(all.contains(QString::fromLatin1(secret))) << secret;
    // The blocks are there, with what is not secret.
    EXPECT_TRUE(all.contains(QStringLiteral("*** Request ***")));
    EXPECT_TRUE(all.contains(QStringLiteral("*** Response ***")));
    EXPECT_TRUE(all.contains(QStringLiteral("api/login")));
    // User name and display name must remain readable, so blanking out whole bodies would not pass
    // either.
    EXPECT_TRUE(all.contains(QStringLiteral("13800000000")));
    EXPECT_TRUE(all.contains(QStringLiteral("林晓")));
    // The number logged as statusCode is the envelope's code, 1203 from the resetPwd answer.
    EXPECT_TRUE(all.contains(QStringLiteral("请求响应码：method:POST statusCode = 1203")));
}

// ---- answers that would freeze or exhaust the station ---------------------------------------

TEST_F(HttpFixture, AnAnswerNestedTooDeeplyFailsAsUnknown)
{
    // 10 KB nested 5,000 deep: refused when read, before anything walks it (the log included).
    const std::string deep = R"({"code":0,"data":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
    // The same depth is tried in a normal answer and in a 401, because the error path reads the
    // body as well.
    server.on("GET", "api/deep", ScriptedAnswer::text(deep, 200, "application/json"));
    server.on("GET", "api/deep401",
              ScriptedAnswer::text(R"({"code":401,"message":)" + std::string(5000, '[') + std::string(5000, ']') + "}",
                                   401, "application/json"));
    // Nesting of 100 must still pass, so the depth limit lies somewhere between 100 and 5,000.
    const std::string fine = R"({"code":0,"data":)" + std::string(100, '[') + std::string(100, ']') + "}";
    server.on("GET", "api/fine", ScriptedAnswer::text(fine, 200, "application/json"));
    // Capturing switches the debug log on, so the code that prints answers takes part in the test.
    MLog::Capture log;
    expectError(call(Method::get, QStringLiteral("api/deep")), "UNKNOWN", unknownText());
    expectError(awaitJson(manager().getAsync(QString(), QStringLiteral("api/deep"))), "UNKNOWN", unknownText());
    // A body refused for its depth counts as not being JSON, so the 401 falls back to its fixed
    // text as it does for a page.
    expectError(call(Method::get, QStringLiteral("api/deep401")), "401", httpText("str_qxyzsb"));
    const Reported nested = call(Method::get, QStringLiteral("api/fine"));
    ASSERT_FALSE(nested.error) << nested.error->toString().toStdString();
}

// The full body would take 100,000 x 40 ms, over an hour. The receive limit of 1 s is met again
// with each byte, so the total of 400 ms has to end the call, after about ten bytes.
TEST_F(HttpFixture, AnAnswerThatTricklesInEndsAtTheOverallDeadline)
{
    // A byte every 40 ms never leaves the receive limit idle, yet the call ends.
    TricklingServer trickle("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n",
                            std::string(100000, ' '), 40ms);
    manager().init(QStringLiteral("http://127.0.0.1:%1/").arg(trickle.port()));
    HttpRequestLimits limits;
    limits.receive = 1s;
    limits.total = 400ms;
    manager().setDefaultLimits(limits);
    expectError(call(Method::get, QStringLiteral("api/slow")), "RECEIVE_TIMEOUT", httpText("str_fwqycqshcs"));
    // The server handles one connection at a time and gets to this request once its send to the
    // first client fails.
    expectError(awaitJson(manager().postAsync(QStringLiteral("api/slow"))), "RECEIVE_TIMEOUT",
                httpText("str_fwqycqshcs"));
    // A request's own timeOut bounds the whole call as well.
    manager().setDefaultLimits(HttpRequestLimits{});
    // The defaults are back in force, so it is the 300 passed here that ends the call.
    expectError(call(Method::get, QStringLiteral("api/slow"), nullptr, nullptr, 300), "RECEIVE_TIMEOUT",
                httpText("str_fwqycqshcs"));
}

TEST_F(HttpFixture, AnAnswerAboveTheSizeLimitIsRefused)
{
    HttpRequestLimits limits;
    limits.maxBytes = 4096;
    manager().setDefaultLimits(limits);
    // About 8,000 bytes against about 3,000, on either side of the 4,096 limit. Both are valid
    // envelopes, so only the size can make the first one fail.
    const std::string big = R"({"code":0,"data":")" + std::string(8000, 'x') + R"("})";
    const std::string small = R"({"code":0,"data":")" + std::string(3000, 'x') + R"("})";
    server.on("GET", "api/big", ScriptedAnswer::text(big, 200, "application/json"));
    server.on("GET", "api/small", ScriptedAnswer::text(small, 200, "application/json"));
    expectError(call(Method::get, QStringLiteral("api/big")), "UNKNOWN", unknownText());
    const Reported within = call(Method::get, QStringLiteral("api/small"));
    ASSERT_FALSE(within.error) << within.error->toString().toStdString();

    // Also when the answer does not announce its size.
    TricklingServer unannounced("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n", big,
                                0ms);
    manager().init(QStringLiteral("http://127.0.0.1:%1/").arg(unannounced.port()));
    // Given again because the client was set up anew for the other server.
    manager().setDefaultLimits(limits);
    expectError(awaitJson(manager().getAsync(QString(), QStringLiteral("api/big"))), "UNKNOWN", unknownText());
}

TEST_F(HttpFixture, AChunkedAnswerAboveTheCapFailsWhileItStreams)
{
    // No Content-Length: the cap is met while the answer streams in, inside a
    // progress report, with the debug log on and off. The abort must not run
    // on in the finished call (the sanitizer build sees it if it does).
    const std::string piece = std::string(R"({"code":0,"data":")") + std::string((256 << 10) - 17, 'x');
    server.on("GET", "api/endless", ScriptedAnswer::chunked(piece, 400));  // 100 MB
    const QString tooLarge = QStringLiteral("The answer is larger than %1 bytes");
    HttpRequestLimits limits;
    // One megabyte, reached at about the fourth of the 400 pieces, long before the answer is
    // complete.
    limits.maxBytes = 1 << 20;
    manager().setDefaultLimits(limits);
    for (const bool logged : {false, true}) {
        SCOPED_TRACE(logged ? "debug log on" : "debug log off");
        // Created only in the second pass and destroyed with it, so the first pass runs with the
        // log off.
        std::optional<MLog::Capture> log;
        if (logged) log.emplace();
        // A loaded machine can take seconds to stream the first megabyte: wait on the answer, not a short limit.
        expectError(
            call(Method::get, QStringLiteral("api/endless"), nullptr, nullptr, std::nullopt, std::chrono::seconds(60)),
            "UNKNOWN", unknownText());
        expectError(awaitJson(manager().getAsync(QString(), QStringLiteral("api/endless"))), "UNKNOWN", unknownText());
        if (logged) {
            // The reason is found only in the log; the caller gets the general text.
            EXPECT_TRUE(log->lines().join(u'\n').contains(tooLarge.arg(limits.maxBytes)));
        }
    }
    // The default cap of 64 MB alike.
    manager().setDefaultLimits(HttpRequestLimits{});
    MLog::Capture log;
    expectError(awaitJson(manager().getAsync(QString(), QStringLiteral("api/endless"))), "UNKNOWN", unknownText());
    // The message must name 64 x 1,048,576 = 67,108,864 bytes. The scripted answer of about 100 MB
    // is large enough to pass that cap too.
    EXPECT_TRUE(log.lines().join(u'\n').contains(tooLarge.arg(qint64(64) << 20)));
}
