/*
 * Gives a failed call the form its caller sees. A TransportFailure is mapped by its kind to a code
 * and a translated message, its own description being dropped, and both exception classes carry a
 * readable text for what().
 */
#include "http/http_error.h"

#include "http/http_texts.h"

QString TransportFailure::toString() const
{
    QString text = description;
    // A description "Bad Gateway" with status 502 reads "Bad Gateway (HTTP 502)".
    if (statusCode) text += QStringLiteral(" (HTTP %1)").arg(*statusCode);
    return text;
}

HttpError::HttpError(std::optional<QString> code, std::optional<QString> message, jsonmap::Json data)
    : code(std::move(code)), message(std::move(message)), data(std::move(data))
{
}

HttpError HttpError::fromTransportError(const TransportFailure& failure)
{
    switch (failure.kind) {
    case TransportFailureKind::connectTimeout:
        return HttpError(QStringLiteral("CONNECT_TIMEOUT"), httpText("str_wlljcsqjcwl"));
    case TransportFailureKind::sendTimeout:
        return HttpError(QStringLiteral("SEND_TIMEOUT"), httpText("str_wlljcsqjcwl"));
    case TransportFailureKind::receiveTimeout:
        return HttpError(QStringLiteral("RECEIVE_TIMEOUT"), httpText("str_fwqycqshcs"));
    case TransportFailureKind::badResponse: return HttpError(QStringLiteral("HTTP_ERROR"), httpText("str_fwqycqshcs"));
    case TransportFailureKind::cancel: return HttpError(QStringLiteral("CANCEL"), httpText("str_qqyqxqcxqr"));
    // These kinds leave the switch for the shared UNKNOWN error below.
    case TransportFailureKind::badCertificate:
    case TransportFailureKind::connectionError:
    case TransportFailureKind::unknown: break;
    }
    return HttpError(QStringLiteral("UNKNOWN"), httpText("str_wlycqshcs"));
}

QString HttpError::toString() const
{
    const QString null = QStringLiteral("null");
    return QStringLiteral("HttpError{code: ") + code.value_or(null) + QStringLiteral(", message: ") +
           message.value_or(null) + QStringLiteral(", data: ") +
           (data.is_null() ? null : QString::fromStdString(JsonText::dump(data))) + QStringLiteral("}");
}

// The returned pointer must outlive the call, so the text is kept in the mutable m_what, and the
// next call on the same object replaces it. Since nothing may be thrown from here, a text that
// cannot be built falls back to the class name.
const char* HttpError::what() const noexcept
{
    try {
        m_what = toString().toStdString();
    } catch (...) {
        m_what = "HttpError";
    }
    return m_what.c_str();
}

// The base class is initialised before the member, so toString() reads the record before it is
// moved away.
HttpTransportError::HttpTransportError(TransportFailure failure)
    : std::runtime_error(failure.toString().toStdString()), m_failure(std::move(failure))
{
}
