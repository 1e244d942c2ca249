#include "http/brimsel_log_interceptor.h"
#include "utils/log_util.h"

#include <gtest/gtest.h>
#include "utils/log_mask.h"

namespace {

class RequestLog : public ::testing::Test
{
protected:
    QStringList lines;
    BrimselLogInterceptor interceptor{[this](const QString& line) { lines << line; }};

    QString all() const { return lines.join(u'\n'); }
};

BrimselLogInterceptor::RequestInfo loginRequest()
{
    BrimselLogInterceptor::RequestInfo request;
    request.method = "post";
    request.url = "https://api.example.test/api/auth/login?captcha=6120&from=till";
    request.connectTimeoutMs = 5000;
    request.headers = {{"access-token", QString("eyJ.secret.token")},
                       {"shop-id", QString("42")},
                       {"deviceplatform", QString("android")},
                       {"x-empty", std::nullopt}};
    request.body = R"({"userName":"amy","password":"p@ss","nested":{"userPassword":"x"},"n":1.0})";
    return request;
}

TEST_F(RequestLog, RequestBlockInOrderWithSecretsMasked)
{
    interceptor.onRequest(loginRequest());
    EXPECT_EQ(lines,
              QStringList({"*** Request ***", "uri: https://api.example.test/api/auth/login?captcha=***&from=till",
                           "method: POST", "responseType: json", "followRedirects: true", "connectTimeout: 5000ms",
                           "receiveTimeout: null", "extra: {}", "headers:", " access-token: ***", " shop-id: 42",
                           " deviceplatform: android", " x-empty: ", "data:",
                           R"({"userName":"amy","password":"***","nested":{"userPassword":"***"},"n":1.0})", ""}));
}

TEST_F(RequestLog, AnswerBlockMasksTheSessionToken)
{
    BrimselLogInterceptor::ResponseInfo response;
    response.url = "https://api.example.test/api/auth/login";
    response.statusCode = 200;
    response.headers = {{"content-type", {"application/json"}}, {"vary", {"a", "b"}}, {"X-Auth-Token", {"t"}}};
    response.text = R"({"code":0,"data":{"accessToken":"abc.def","user":{"name":"amy"}},"message":null})";
    interceptor.onResponse(response);
    EXPECT_EQ(lines,
              QStringList({"*** Response ***", "uri: https://api.example.test/api/auth/login", "statusCode: 200",
                           "headers:", " content-type: application/json", " vary: a,b", " X-Auth-Token: ***",
                           "Response Text:",
                           R"({"code":0,"data":{"accessToken":"***","user":{"name":"amy"}},"message":null})", ""}));
}

TEST_F(RequestLog, NonJsonBodiesAreMaskedAndSplitAtLineBreaks)
{
    BrimselLogInterceptor::RequestInfo request;
    request.method = "POST";
    request.url = "https://api.example.test/pay";
    request.body = "authCode=134567890123456789&amount=1.00\nsecond line";
    interceptor.onRequest(request);
    const qsizetype data = lines.indexOf("data:");
    ASSERT_GE(data, 0);
    EXPECT_EQ(lines[data + 1], "authCode=***&amount=1.00");
    EXPECT_EQ(lines[data + 2], "second line");
    EXPECT_FALSE(all().contains("134567890123456789"));
}

TEST_F(RequestLog, FailureBlockWithAndWithoutAnswer)
{
    interceptor.onError({"https://api.example.test/x?accessToken=zzz", "Connection refused", std::nullopt});
    EXPECT_EQ(lines, QStringList({"*** Transport failure ***", "uri: https://api.example.test/x?accessToken=***",
                                  "Connection refused", ""}));

    lines.clear();
    BrimselLogInterceptor::ResponseInfo answer;
    answer.url = "https://api.example.test/x";
    answer.statusCode = 502;
    answer.redirectUrl = "https://gw.example.test/x";
    answer.text = "Bad gateway";
    interceptor.onError({answer.url, "Server replied: Bad Gateway", answer});
    EXPECT_EQ(lines, QStringList({"*** Transport failure ***", "uri: https://api.example.test/x",
                                  "Server replied: Bad Gateway", "uri: https://api.example.test/x", "statusCode: 502",
                                  "redirect: https://gw.example.test/x", "headers:", "Response Text:", "Bad gateway",
                                  "", ""}));
}

TEST(RequestLogToConsole, GoesThroughTheDebugLogOnlyWhenItIsOn)
{
    BrimselLogInterceptor interceptor;
    MLog::Capture capture;
    MLog::setEnabled(false);
    interceptor.onRequest(loginRequest());
    EXPECT_TRUE(capture.lines().isEmpty());

    MLog::setEnabled(true);
    interceptor.onRequest(loginRequest());
    EXPECT_EQ(capture.lines().first(), "desktop_log start *** Request ***");
    EXPECT_TRUE(capture.lines().contains("desktop_log start  access-token: ***"));
    EXPECT_FALSE(capture.lines().join(u'\n').contains("p@ss"));
    EXPECT_FALSE(capture.lines().join(u'\n').contains("eyJ.secret"));
}

}  // namespace

TEST(LogMask, SecretsInBodiesThatAreNotPlainJson)
{
    struct Row
    {
        const char* name;
        QString body;
        const char* secret;
        const char* kept;
    };
    const Row rows[] = {
        {"html error page", "<html><body><p>token: tok-html</p><p>retry</p></body></html>", "tok-html", "retry"},
        {"object value in text that does not parse", R"({"password":{"v":"pw-obj"},"user":"amy",)", "pw-obj", "amy"},
        {"array value in text that does not parse", R"({"captcha":["cap-1","cap-2"],"n":1)", "cap-", "\"n\":1"},
        {"escaped key", R"({"access\u0054oken":"tok-escaped","user":"amy"})", "tok-escaped", "amy"},
        {"escaped key in text that does not parse", R"({"access\u0054oken":"tok-escaped2",)", "tok-escaped2", ""},
        {"pair inside a JSON text value", R"({"note":"redirect?accessToken=tok-in-value&x=1"})", "tok-in-value", "x=1"},
        {"JSON text inside a JSON text value", R"({"raw":"{\"password\":{\"v\":\"pw-inner\"},\"k\":2}"})", "pw-inner",
         "\\\"k\\\":2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString masked = BrimselLogInterceptor::maskBody(row.body);
        EXPECT_FALSE(masked.contains(QLatin1String(row.secret))) << masked.toStdString();
        EXPECT_TRUE(masked.contains(QLatin1String(row.kept))) << masked.toStdString();
    }
}

TEST(LogMask, ABodyNestedTooDeeplyIsMaskedAsText)
{
    const QString deep = R"({"password":"pw-deep","d":)" + QString(100000, u'[') + QString(100000, u']') + "}";
    const QString masked = BrimselLogInterceptor::maskBody(deep);
    EXPECT_FALSE(masked.contains(QLatin1String("pw-deep")));
    EXPECT_EQ(masked.size(), deep.size() - QString("pw-deep").size() + QString("***").size());
}
