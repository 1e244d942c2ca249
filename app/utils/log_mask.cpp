#include "utils/log_mask.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

#include <nlohmann/json.hpp>

const QString LogMask::kMask = QStringLiteral("***");

namespace {

// A key made of word characters and dashes that contains a secret word; the
// key stands alone (no key character right before it).
#define SECRET_KEY R"((?<![\w\-.])[\w\-.]*(?:password|pwd|captcha|token|authcode)[\w\-.]*)"

// A quoted key and its colon, the quotes possibly escaped (JSON inside a JSON
// string) and the key possibly spelled with \u escapes.
const QRegularExpression& quotedKey()
{
    static const QRegularExpression re(QStringLiteral(R"re((\\?)"((?:[\w\-.]|\\{1,2}u[0-9A-Fa-f]{4})+)\1"\s*:\s*)re"));
    return re;
}

const QRegularExpression& unicodeEscape()
{
    static const QRegularExpression re(QStringLiteral(R"(\\{1,2}u([0-9A-Fa-f]{4}))"));
    return re;
}

const QRegularExpression& pair()
{
    static const QRegularExpression re(QStringLiteral("(" SECRET_KEY R"()=([^&#\s,;)}"'<\\]*))"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& entry()
{
    static const QRegularExpression re(QStringLiteral("(" SECRET_KEY R"()(\s*:[ \t]*)([^,}\r\n<"]*))"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    return re;
}

#undef SECRET_KEY

// A bearer credential in free text ("Authorization: Bearer eyJ...", "bearer abc").
const QRegularExpression& bearer()
{
    static const QRegularExpression re(QStringLiteral(R"((?<![\w\-])(bearer)(\s+)([\w\-.~+/]+=*))"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString decodedKey(const QString& key)
{
    QString out;
    qsizetype done = 0;
    auto it = unicodeEscape().globalMatch(key);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(key).mid(done, m.capturedStart() - done);
        out += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        done = m.capturedEnd();
    }
    out += QStringView(key).mid(done);
    return out;
}

// Where the JSON value starting at `from` ends, also in text that does not
// parse: a string, an object or array (to its closing bracket, or the end of
// the text), or a bare word. `escaped`: the text is JSON inside a JSON string.
qsizetype valueEnd(const QString& text, qsizetype from, bool escaped)
{
    const qsizetype n = text.size();
    if (from >= n) return n;
    if (escaped && text.mid(from, 2) == QLatin1String("\\\"")) {
        const qsizetype close = text.indexOf(QLatin1String("\\\""), from + 2);
        return close < 0 ? n : close + 2;
    }
    const QChar first = text[from];
    if (first == u'"') {
        for (qsizetype i = from + 1; i < n; ++i) {
            if (text[i] == u'\\')
                ++i;
            else if (text[i] == u'"')
                return i + 1;
        }
        return n;
    }
    if (first == u'{' || first == u'[') {
        int depth = 0;
        bool inString = false;
        for (qsizetype i = from; i < n; ++i) {
            const QChar c = text[i];
            if (c == u'\\') {
                // Inside JSON text held in a string, \" delimits the inner strings.
                if (escaped && i + 1 < n && text[i + 1] == u'"') inString = !inString;
                ++i;
            } else if (c == u'"' && !escaped) {
                inString = !inString;
            } else if (inString) {
                continue;
            } else if (c == u'{' || c == u'[') {
                ++depth;
            } else if ((c == u'}' || c == u']') && --depth == 0) {
                return i + 1;
            }
        }
        return n;
    }
    qsizetype i = from;
    while (i < n && !QStringLiteral(",}] \t\r\n\"\\").contains(text[i])) ++i;
    return i;
}

// Masks the values of quoted members with a secret key, whatever the value is.
QString maskJsonMembers(const QString& text)
{
    QString out;
    qsizetype done = 0;
    qsizetype searchFrom = 0;
    while (true) {
        const auto m = quotedKey().match(text, searchFrom);
        if (!m.hasMatch()) break;
        searchFrom = m.capturedEnd();
        if (!LogMask::isSecretKey(decodedKey(m.captured(2)))) continue;
        const bool escaped = !m.captured(1).isEmpty();
        const qsizetype end = valueEnd(text, m.capturedEnd(), escaped);
        out += QStringView(text).mid(done, m.capturedEnd() - done);
        out += escaped ? QStringLiteral("\\\"") + LogMask::kMask + QStringLiteral("\\\"")
                       : QStringLiteral("\"") + LogMask::kMask + QStringLiteral("\"");
        done = end;
        searchFrom = std::max(end, searchFrom);
    }
    if (done == 0) return text;
    out += QStringView(text).mid(done);
    return out;
}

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

}  // namespace

bool LogMask::isSecretKey(QStringView key)
{
    for (const auto word : {u"password", u"pwd", u"captcha", u"token", u"authcode"}) {
        if (key.contains(QStringView(word), Qt::CaseInsensitive)) return true;
    }
    return false;
}

QString LogMask::maskText(const QString& text)
{
    QString out = maskJsonMembers(text);
    out = replaceValues(out, pair(), 2, kMask);
    out = replaceValues(out, entry(), 3, kMask);
    return replaceValues(out, bearer(), 3, kMask);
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
    } else if (value.is_string()) {
        // A text may carry a secret of its own: "accessToken=x", a JSON text.
        const QString text = QString::fromStdString(value.template get<std::string>());
        const QString masked = LogMask::maskText(text);
        if (masked != text) value = masked.toStdString();
    }
}

}  // namespace

void LogMask::maskJson(nlohmann::json& value)
{
    maskMembers(value);
}

void LogMask::maskJson(nlohmann::ordered_json& value)
{
    maskMembers(value);
}
