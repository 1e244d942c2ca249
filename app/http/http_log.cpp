/*
 * Converts the client's Qt network types into the interceptor's text records and passes them on.
 * request, answer and failure return early while the log is off, so no headers or bodies are
 * converted for nothing. The interceptor masks those records, while debug() masks its single line
 * itself.
 */
#include "http/http_log.h"

#include "http/http_manager.h"
#include "utils/log_mask.h"
#include "utils/log_util.h"

namespace {

QString addressText(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

// Zero or less means that no limit is in force and is logged as null; 15000 is logged as 15000ms.
std::optional<int> limitText(std::chrono::milliseconds limit)
{
    if (limit.count() <= 0) return std::nullopt;
    return static_cast<int>(limit.count());
}

// Repeated headers are gathered at the place of the first: X-A with 1 and later X-A with 2 gives
// one X-A entry holding both values. Names are compared exactly, so a different case makes a
// separate entry.
QList<QPair<QString, QStringList>> answerHeaders(const HttpLog::RawHeaders& headers)
{
    QList<QPair<QString, QStringList>> grouped;
    for (const auto& [name, value] : headers) {
        const QString key = QString::fromLatin1(name);
        auto it = std::find_if(grouped.begin(), grouped.end(), [&](const auto& item) { return item.first == key; });
        if (it == grouped.end())
            grouped.append({key, {QString::fromUtf8(value)}});
        else
            it->second.append(QString::fromUtf8(value));
    }
    return grouped;
}

}  // namespace

void HttpLog::debug(const QString& line)
{
    // The client's own lines may quote addresses and answers: masked as well.
    if (MLog::isEnabled()) MLog::d(LogMask::maskText(line));
}

QString HttpLog::maskedText(const jsonmap::Json& value)
{
    return BrimselLogInterceptor::maskBody(QString::fromStdString(JsonText::dump(value)));
}

QString HttpLog::maskedText(const QByteArray& text)
{
    return BrimselLogInterceptor::maskBody(QString::fromUtf8(text));
}

void HttpLog::request(const QByteArray& method, const QUrl& url, const RawHeaders& headers, const jsonmap::Json& data,
                      const HttpRequestLimits& limits) const
{
    if (!MLog::isEnabled()) return;
    BrimselLogInterceptor::RequestInfo info;
    info.method = QString::fromLatin1(method);
    info.url = addressText(url);
    info.connectTimeoutMs = limitText(limits.connect);
    info.receiveTimeoutMs = limitText(limits.receive);
    for (const auto& [name, value] : headers)
        info.headers.append({QString::fromLatin1(name), QString::fromUtf8(value)});
    // Null data means that no body is sent, so it is logged as empty text and not as the word
    // null.
    info.body = data.is_null() ? QString() : QString::fromStdString(JsonText::dump(data));
    m_interceptor.onRequest(info);
}

void HttpLog::answer(const QUrl& requestUrl, int statusCode, const QUrl& finalUrl, const RawHeaders& headers,
                     const QByteArray& body) const
{
    if (!MLog::isEnabled()) return;
    BrimselLogInterceptor::ResponseInfo info;
    info.url = addressText(requestUrl);
    info.statusCode = statusCode;
    // The redirect line is written only when the reply ended at another address than the one asked
    // for.
    if (finalUrl.isValid() && finalUrl != requestUrl) info.redirectUrl = addressText(finalUrl);
    info.headers = answerHeaders(headers);
    info.text = QString::fromUtf8(body);
    m_interceptor.onResponse(info);
}

void HttpLog::failure(const TransportFailure& failure) const
{
    if (!MLog::isEnabled()) return;
    BrimselLogInterceptor::FailureInfo info;
    info.url = addressText(failure.url);
    info.description = failure.toString();
    // No status means that no answer arrived, and the interceptor then gets no response record.
    if (failure.statusCode) {
        BrimselLogInterceptor::ResponseInfo response;
        response.url = info.url;
        response.statusCode = *failure.statusCode;
        response.headers = answerHeaders(failure.headers);
        response.text = QString::fromUtf8(failure.body);
        info.response = response;
    }
    m_interceptor.onError(info);
}
