/*
 * Turns the plain request, response and failure records into log lines and hands each line to the
 * function given at construction. Addresses, header values, extras and bodies are masked here,
 * before that function sees them. onResponse and onError share _printResponse, so an answer that
 * came with a failure is laid out like a normal one. Nothing but the log function is kept between
 * calls.
 */
#include "http/brimsel_log_interceptor.h"

#include "utils/log_mask.h"
#include "utils/log_util.h"

#include "models/json_mapping.h"

#include <nlohmann/json.hpp>

namespace {

QString timeoutText(const std::optional<int>& milliseconds)
{
    return milliseconds ? QString::number(*milliseconds) + QStringLiteral("ms") : QStringLiteral("null");
}

QString extraText(const QList<QPair<QString, QString>>& extra)
{
    QStringList items;
    for (const auto& [key, value] : extra) items << key + QStringLiteral(": ") + value;
    return u'{' + items.join(QStringLiteral(", ")) + u'}';
}

}  // namespace

void log2Console(const QString& text)
{
    MLog::d(text);
}

BrimselLogInterceptor::BrimselLogInterceptor(LogFunction log) : m_log(std::move(log)) {}

// Text that does not parse, and a bare value such as 12, has no member names to go by and is
// masked by patterns. Parsed JSON is dumped again on one line, so its spacing can differ from what
// was sent. The replace handler puts a substitute character for invalid UTF-8, where the default
// one would make dump throw.
QString BrimselLogInterceptor::maskBody(const QString& body)
{
    const std::string text = body.toStdString();
    auto json = JsonText::parseOrDiscard(text);
    if (json.is_discarded() || !json.is_structured()) return LogMask::maskText(body);
    LogMask::maskJson(json);
    return QString::fromStdString(json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void BrimselLogInterceptor::printKV(const QString& key, const QString& value) const
{
    m_log(key + QStringLiteral(": ") + value);
}

// A body of three lines gives three log calls; an empty value still gives one empty line.
void BrimselLogInterceptor::printAll(const QString& value) const
{
    for (const QString& line : value.split(u'\n')) m_log(line);
}

void BrimselLogInterceptor::printHeaders(const QList<QPair<QString, QString>>& headers) const
{
    m_log(QStringLiteral("headers:"));
    // The header's name alone decides: a secret one has its whole value replaced by the mask.
    for (const auto& [name, value] : headers) printKV(u' ' + name, LogMask::isSecretKey(name) ? LogMask::kMask : value);
}

void BrimselLogInterceptor::onRequest(const RequestInfo& request) const
{
    m_log(QStringLiteral("*** Request ***"));
    printKV(QStringLiteral("uri"), LogMask::maskUrl(request.url));
    printKV(QStringLiteral("method"), request.method.toUpper());
    printKV(QStringLiteral("responseType"), request.responseType);
    printKV(QStringLiteral("followRedirects"),
            request.followRedirects ? QStringLiteral("true") : QStringLiteral("false"));
    printKV(QStringLiteral("connectTimeout"), timeoutText(request.connectTimeoutMs));
    printKV(QStringLiteral("receiveTimeout"), timeoutText(request.receiveTimeoutMs));
    printKV(QStringLiteral("extra"), LogMask::maskText(extraText(request.extra)));
    QList<QPair<QString, QString>> headers;
    for (const auto& [name, value] : request.headers) headers.append({name, value.value_or(QStringLiteral(""))});
    printHeaders(headers);
    m_log(QStringLiteral("data:"));
    printAll(maskBody(request.body));
    m_log(QString());
}

void BrimselLogInterceptor::onResponse(const ResponseInfo& response) const
{
    m_log(QStringLiteral("*** Response ***"));
    _printResponse(response);
}

void BrimselLogInterceptor::_printResponse(const ResponseInfo& response) const
{
    printKV(QStringLiteral("uri"), LogMask::maskUrl(response.url));
    printKV(QStringLiteral("statusCode"), QString::number(response.statusCode));
    if (response.redirectUrl) printKV(QStringLiteral("redirect"), LogMask::maskUrl(*response.redirectUrl));
    QList<QPair<QString, QString>> headers;
    for (const auto& [name, values] : response.headers) headers.append({name, values.join(u',')});
    printHeaders(headers);
    m_log(QStringLiteral("Response Text:"));
    printAll(maskBody(response.text));
    m_log(QString());
}

void BrimselLogInterceptor::onError(const FailureInfo& failure) const
{
    m_log(QStringLiteral("*** Transport failure ***"));
    m_log(QStringLiteral("uri: ") + LogMask::maskUrl(failure.url));
    m_log(LogMask::maskText(failure.description));
    // The answer's block repeats the address; without an answer only the address and the
    // description are written.
    if (failure.response) _printResponse(*failure.response);
    m_log(QString());
}
