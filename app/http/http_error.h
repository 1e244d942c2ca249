#pragma once
// The one error record of back-end calls, and the transport failures it is made
// from. Every failure a caller of HttpManager sees is an HttpError, except the
// transport failures of HttpManager::getRawData (HttpTransportError).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "models/json_mapping.h"

// What went wrong below the answer envelope.
enum class TransportFailureKind {
    connectTimeout,   // no connection within the connect limit
    sendTimeout,      // the request could not be sent in time
    receiveTimeout,   // the answer stopped arriving within the receive limit
    badCertificate,   // the server's certificate was refused
    badResponse,      // an HTTP status outside 200 to 299
    cancel,           // the request's cancel tag was cancelled
    connectionError,  // refused, reset or dropped connection, unknown host
    unknown,
};

struct TransportFailure
{
    TransportFailureKind kind = TransportFailureKind::unknown;
    QString description;  // the HTTP client's own words
    QUrl url;
    std::optional<int> statusCode;  // when an answer arrived
    QByteArray body;                // the answer's body, when one arrived
    QList<QPair<QByteArray, QByteArray>> headers;

    bool hasAnswer() const { return statusCode.has_value(); }
    QString toString() const;
};

class HttpError : public std::exception
{
public:
    HttpError(std::optional<QString> code, std::optional<QString> message, jsonmap::Json data = nullptr);

    // Built from a transport failure; the message is always replaced by a
    // translated text of the failure's kind.
    static HttpError fromTransportError(const TransportFailure& failure);

    // "HttpError{code: ..., message: ..., data: ...}", "null" for absent parts.
    QString toString() const;
    const char* what() const noexcept override;

    std::optional<QString> code;
    std::optional<QString> message;
    jsonmap::Json data;  // the envelope's data of a failure the back end reported; null otherwise

private:
    mutable std::string m_what;
};

// A transport failure handed on unconverted (the user-agreement page only).
class HttpTransportError : public std::runtime_error
{
public:
    explicit HttpTransportError(TransportFailure failure);
    const TransportFailure& failure() const { return m_failure; }

private:
    TransportFailure m_failure;
};
