#pragma once
// Writes each request, answer and transport failure of the back-end client to
// the debug log, with passwords, verification codes, session tokens and pay
// codes masked in addresses, headers and bodies. It only formats: the client
// describes what it sends and receives in the plain records below, and its
// requests, answers and failures pass on unchanged.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Hands a text to the debug log (MLog::d).
void log2Console(const QString& text);

class BrimselLogInterceptor
{
public:
    using LogFunction = std::function<void(const QString& text)>;

    struct RequestInfo
    {
        QString method;  // any case; written in capitals
        QString url;     // full address with its query string
        QString responseType = QStringLiteral("json");
        bool followRedirects = true;
        std::optional<int> connectTimeoutMs;  // none: no time-out in force
        std::optional<int> receiveTimeoutMs;
        QList<QPair<QString, QString>> extra;
        QList<QPair<QString, std::optional<QString>>> headers;  // a header may have no value
        QString body;                                           // request data as sent (JSON, form or other text)
    };

    struct ResponseInfo
    {
        QString url;
        int statusCode = 0;
        std::optional<QString> redirectUrl;  // the final address when the request was redirected
        QList<QPair<QString, QStringList>> headers;
        QString text;  // the answer's text
    };

    struct FailureInfo
    {
        QString url;
        QString description;  // the client's description of the failure
        std::optional<ResponseInfo> response;
    };

    explicit BrimselLogInterceptor(LogFunction log = log2Console);

    void onRequest(const RequestInfo& request) const;
    void onResponse(const ResponseInfo& response) const;
    void onError(const FailureInfo& failure) const;

    void printKV(const QString& key, const QString& value) const;
    void printAll(const QString& value) const;
    void _printResponse(const ResponseInfo& response) const;

    // A body with its secret values masked: JSON objects and arrays member by
    // member, any other text pattern by pattern.
    static QString maskBody(const QString& body);

private:
    void printHeaders(const QList<QPair<QString, QString>>& headers) const;

    LogFunction m_log;
};
