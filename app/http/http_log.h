#pragma once
// The back-end client's lines in the debug log: its own lines, and each request,
// answer and transport failure through the request-logging interceptor. Secrets
// (passwords, verification codes, tokens) never reach the log.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include "http/brimsel_log_interceptor.h"
#include "http/http_error.h"
#include "models/json_mapping.h"

struct HttpRequestLimits;

class HttpLog
{
public:
    using RawHeaders = QList<QPair<QByteArray, QByteArray>>;

    static void debug(const QString& line);
    // The value as JSON text, secret values masked.
    static QString maskedText(const jsonmap::Json& value);
    static QString maskedText(const QByteArray& text);

    void request(const QByteArray& method, const QUrl& url, const RawHeaders& headers, const jsonmap::Json& data,
                 const HttpRequestLimits& limits) const;
    void answer(const QUrl& requestUrl, int statusCode, const QUrl& finalUrl, const RawHeaders& headers,
                const QByteArray& body) const;
    void failure(const TransportFailure& failure) const;

private:
    BrimselLogInterceptor m_interceptor{log2Console};
};
