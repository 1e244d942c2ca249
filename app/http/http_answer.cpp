/*
 * Awaits a request and turns an exception derived from std::exception into a value, so the
 * awaiting code needs no try block of its own.
 */
#include "http/http_answer.h"

#include <exception>

QCoro::Task<HttpAnswer> answerOf(QCoro::Task<jsonmap::Json> request)
{
    HttpAnswer answer;
    try {
        answer.data = co_await std::move(request);
    } catch (const HttpError& error) {
        // HttpError derives from std::exception, so this handler must stand first, or its code and
        // data would be lost to UNKNOWN.
        answer.error = error;
    } catch (const std::exception& error) {
        answer.error = HttpError(QStringLiteral("UNKNOWN"), QString::fromUtf8(error.what()));
    }
    co_return answer;
}

QCoro::Task<std::optional<HttpError>> failureOf(QCoro::Task<> request)
{
    try {
        co_await std::move(request);
    } catch (const HttpError& error) {
        co_return error;
    } catch (const std::exception& error) {
        co_return HttpError(QStringLiteral("UNKNOWN"), QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}
