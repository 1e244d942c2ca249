/*
 * Pins how a failed transfer becomes an HttpError and how that error prints itself. The first test
 * runs a table of failure kinds through HttpError::fromTransportError and compares code, text and
 * data; the second builds errors directly and reads their text form.
 */
#include "http/http_error.h"
#include "http/http_texts.h"

#include <gtest/gtest.h>

TEST(HttpErrorTest, EachTransportFailureKindHasItsCodeAndText)
{
    struct Row
    {
        TransportFailureKind kind;
        const char* code;
        const char* key;
    };
    const Row rows[] = {
        {TransportFailureKind::connectTimeout, "CONNECT_TIMEOUT", "str_wlljcsqjcwl"},
        {TransportFailureKind::sendTimeout, "SEND_TIMEOUT", "str_wlljcsqjcwl"},
        {TransportFailureKind::receiveTimeout, "RECEIVE_TIMEOUT", "str_fwqycqshcs"},
        {TransportFailureKind::badCertificate, "UNKNOWN", "str_wlycqshcs"},
        {TransportFailureKind::badResponse, "HTTP_ERROR", "str_fwqycqshcs"},
        {TransportFailureKind::cancel, "CANCEL", "str_qqyqxqcxqr"},
        {TransportFailureKind::connectionError, "UNKNOWN", "str_wlycqshcs"},
        {TransportFailureKind::unknown, "UNKNOWN", "str_wlycqshcs"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // Each row gets the same description, status and body, so a difference in the result can
        // come only from the kind. The body is well-formed JSON and still must not reach the
        // error: data stays null.
        TransportFailure failure;
        failure.kind = row.kind;
        failure.description = QStringLiteral("the client's own words");
        failure.statusCode = 503;
        failure.body = R"({"code":0,"data":1})";
        const HttpError error = HttpError::fromTransportError(failure);
        EXPECT_EQ(error.code, QString::fromLatin1(row.code));
        EXPECT_EQ(error.message, httpText(row.key));
        EXPECT_TRUE(error.data.is_null());
    }
}

TEST(HttpErrorTest, TheTextFormNamesAbsentPartsNull)
{
    // 2.0 has to print as 2.0 and not as 2, so a real number stays distinguishable from an
    // integer.
    EXPECT_EQ(
        HttpError(QStringLiteral("1202"), QStringLiteral("x"), jsonmap::Json::parse(R"({"a":[1,2.0]})")).toString(),
        QStringLiteral("HttpError{code: 1202, message: x, data: {\"a\":[1,2.0]}}"));
    const HttpError bare(std::nullopt, std::nullopt);
    EXPECT_EQ(bare.toString(), QStringLiteral("HttpError{code: null, message: null, data: null}"));
    EXPECT_STREQ(bare.what(), "HttpError{code: null, message: null, data: null}");
}
