#include "utils/log_mask.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

const QString LogMask::kMask = QStringLiteral("***");

namespace {

// A key made of word characters and dashes that contains a secret word.
#define SECRET_KEY R"([\w\-.]*(?:password|captcha|token|authcode)[\w\-.]*)"

const QRegularExpression& jsonMember()
{
    // "key": value, where the quotes may be escaped (JSON inside a JSON string).
    static const QRegularExpression re(
        QStringLiteral(R"((\\?"(?:)" SECRET_KEY R"()\\?"\s*:\s*)()"
                       R"(\\"(?:(?!\\").)*\\"|"(?:[^"\\]|\\.)*"|[^,}\]\s"\\]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& pair()
{
    static const QRegularExpression re(
        QStringLiteral(R"((^|[?&;,\s{(])()" SECRET_KEY R"()=([^&#\s,;)}]*))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& entry()
{
    static const QRegularExpression re(
        QStringLiteral(R"((^|[\s{,(])()" SECRET_KEY R"()(\s*:[ \t]*)([^,}\n]*))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    return re;
}

#undef SECRET_KEY

// Replaces capture group `valueGroup` of every match by the mask.
QString replaceValues(const QString& text, const QRegularExpression& re, int valueGroup, const QString& mask)
{
    QString out;
    qsizetype done = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(done, m.capturedStart(valueGroup) - done);
        out += mask;
        done = m.capturedEnd(valueGroup);
    }
    if (done == 0) return text;
    out += QStringView(text).mid(done);
    return out;
}

} // namespace

bool LogMask::isSecretKey(QStringView key)
{
    for (const auto word : {u"password", u"captcha", u"token", u"authcode"}) {
        if (key.contains(QStringView(word), Qt::CaseInsensitive)) return true;
    }
    return false;
}

QString LogMask::maskText(const QString& text)
{
    QString out = replaceValues(text, jsonMember(), 2, QStringLiteral("\"") + kMask + QStringLiteral("\""));
    out = replaceValues(out, pair(), 3, kMask);
    return replaceValues(out, entry(), 4, kMask);
}

QString LogMask::maskUrl(const QString& url)
{
    QUrl parsed(url);
    if (!parsed.isValid() || !parsed.hasQuery()) return maskText(url);
    QUrlQuery query(parsed);
    QUrlQuery masked;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyEncoded))
        masked.addQueryItem(key, isSecretKey(QUrl::fromPercentEncoding(key.toUtf8())) ? kMask : value);
    parsed.setQuery(masked);
    return maskText(parsed.toString());
}

namespace {

template <typename Json>
void maskMembers(Json& value)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (LogMask::isSecretKey(QString::fromStdString(it.key())))
                it.value() = LogMask::kMask.toStdString();
            else
                maskMembers(it.value());
        }
    } else if (value.is_array()) {
        for (auto& item : value) maskMembers(item);
    }
}

} // namespace

void LogMask::maskJson(nlohmann::json& value)
{
    maskMembers(value);
}

void LogMask::maskJson(nlohmann::ordered_json& value)
{
    maskMembers(value);
}
