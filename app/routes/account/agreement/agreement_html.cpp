/*
 * Rewrites an HTML document into markup that a rich text view can show. A tokenizer splits the
 * string into text, start, end and raw tokens; prepare walks that list twice, first pairing start
 * tokens with end tokens, then writing the output and jumping over elements whose whole text is
 * the hidden one. textOf keeps only the text of the same tokens. Text tokens go out as written,
 * whereas attribute values are decoded on reading and escaped again on writing. An unclosed
 * comment, quote or script runs to the end of the string.
 */
#include "routes/account/agreement/agreement_html.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <vector>

namespace {

struct Attribute
{
    QString name;   // lower case
    QString value;  // decoded
    // Tells a bare attribute such as disabled from one written with an empty value, so that
    // startTag can give each back in its own form.
    bool hasValue = false;
};

struct Token
{
    enum class Kind { text, start, end, raw };
    Kind kind = Kind::text;
    QString text;  // text: as written; raw: the element's content as written
    QString name;  // lower case
    QList<Attribute> attributes;
    bool selfClosing = false;
};

// Elements whose content is text up to their own end tag.
const QSet<QString>& rawTextElements()
{
    // Inside these a "<" is plain content, as in "if (a < b)" of a script, so the tokenizer takes
    // the whole content as one raw token.
    static const QSet<QString> names{QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("title"),
                                     QStringLiteral("textarea")};
    return names;
}

// Elements without content: prepare looks for no end tag of theirs and does not compare their text
// with the hidden text.
const QSet<QString>& voidElements()
{
    static const QSet<QString> names{QStringLiteral("area"),  QStringLiteral("base"),  QStringLiteral("br"),
                                     QStringLiteral("col"),   QStringLiteral("embed"), QStringLiteral("hr"),
                                     QStringLiteral("img"),   QStringLiteral("input"), QStringLiteral("link"),
                                     QStringLiteral("meta"),  QStringLiteral("param"), QStringLiteral("source"),
                                     QStringLiteral("track"), QStringLiteral("wbr")};
    return names;
}

bool isNameChar(QChar c)
{
    return !c.isSpace() && c != QLatin1Char('>') && c != QLatin1Char('/') && c != QLatin1Char('=') &&
           c != QLatin1Char('<');
}

// Goes forward through the string with m_pos as its one cursor; the read methods start at m_pos
// and leave it just behind what they consumed. One object serves one run, since run moves the
// token list out.
class Tokenizer
{
public:
    explicit Tokenizer(const QString& html) : m_html(html) {}

    std::vector<Token> run()
    {
        const qsizetype n = m_html.size();
        QString text;
        const auto flushText = [&] {
            if (text.isEmpty()) return;
            Token token;
            token.text = text;
            m_tokens.push_back(std::move(token));
            text.clear();
        };
        while (m_pos < n) {
            const QChar c = m_html.at(m_pos);
            if (c != QLatin1Char('<') || m_pos + 1 >= n) {
                text.append(c);
                ++m_pos;
                continue;
            }
            const QChar next = m_html.at(m_pos + 1);
            // Has to come before the "!" case, which stops at the first ">": "<!-- a > b -->"
            // would otherwise leave " b -->" behind as text.
            if (m_html.mid(m_pos, 4) == QStringLiteral("<!--")) {
                flushText();
                const qsizetype end = m_html.indexOf(QStringLiteral("-->"), m_pos + 4);
                m_pos = end < 0 ? n : end + 3;
            } else if (next == QLatin1Char('!') || next == QLatin1Char('?')) {
                flushText();
                skipPast(QLatin1Char('>'));
            } else if (next == QLatin1Char('/') && m_pos + 2 < n && m_html.at(m_pos + 2).isLetter()) {
                flushText();
                m_pos += 2;
                Token token;
                token.kind = Token::Kind::end;
                token.name = readName();
                skipPast(QLatin1Char('>'));
                m_tokens.push_back(std::move(token));
            } else if (next.isLetter()) {
                flushText();
                ++m_pos;
                readStartTag();
            } else {
                text.append(c);
                ++m_pos;
            }
        }
        flushText();
        return std::move(m_tokens);
    }

private:
    void skipPast(QChar c)
    {
        const qsizetype end = m_html.indexOf(c, m_pos);
        m_pos = end < 0 ? m_html.size() : end + 1;
    }

    void skipSpaces()
    {
        while (m_pos < m_html.size() && m_html.at(m_pos).isSpace()) ++m_pos;
    }

    // Returns an empty name and does not move when m_pos stands on a character that no name can
    // hold; readStartTag relies on this to spot stray characters.
    QString readName()
    {
        const qsizetype from = m_pos;
        while (m_pos < m_html.size() && isNameChar(m_html.at(m_pos))) ++m_pos;
        return m_html.mid(from, m_pos - from).toLower();
    }

    // Expects m_pos on the first letter of the name. Each turn of the loop consumes at least one
    // character or leaves, so a broken tag cannot hang it.
    void readStartTag()
    {
        Token token;
        token.kind = Token::Kind::start;
        token.name = readName();
        const qsizetype n = m_html.size();
        while (m_pos < n) {
            skipSpaces();
            if (m_pos >= n) break;
            const QChar c = m_html.at(m_pos);
            if (c == QLatin1Char('>')) {
                ++m_pos;
                break;
            }
            if (c == QLatin1Char('/')) {
                ++m_pos;
                if (m_pos < n && m_html.at(m_pos) == QLatin1Char('>')) {
                    token.selfClosing = true;
                    ++m_pos;
                    break;
                }
                continue;
            }
            Attribute attribute;
            attribute.name = readName();
            if (attribute.name.isEmpty()) {
                // A stray character such as "=" or "<": step over it.
                ++m_pos;
                continue;
            }
            skipSpaces();
            if (m_pos < n && m_html.at(m_pos) == QLatin1Char('=')) {
                ++m_pos;
                skipSpaces();
                attribute.hasValue = true;
                attribute.value = AgreementHtml::decodeEntities(readValue());
            }
            token.attributes.append(attribute);
        }
        // The cursor is behind the start tag here. In "<title>A</title>" the text becomes "A" and
        // skipPast moves beyond the end tag, so no end token follows a raw one. Without an end tag
        // the content is the rest of the string.
        if (rawTextElements().contains(token.name) && !token.selfClosing) {
            const QString close = QStringLiteral("</") + token.name;
            const qsizetype end = m_html.indexOf(close, m_pos, Qt::CaseInsensitive);
            token.kind = Token::Kind::raw;
            token.text = m_html.mid(m_pos, (end < 0 ? n : end) - m_pos);
            m_pos = end < 0 ? n : end;
            if (end >= 0) skipPast(QLatin1Char('>'));
        }
        m_tokens.push_back(std::move(token));
    }

    // Yields the value undecoded. An unquoted value ends only at a space or ">", so in "<a
    // href=x/>" the slash belongs to the value and the tag is not self-closing.
    QString readValue()
    {
        const qsizetype n = m_html.size();
        if (m_pos >= n) return {};
        const QChar quote = m_html.at(m_pos);
        if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
            const qsizetype end = m_html.indexOf(quote, m_pos + 1);
            const qsizetype stop = end < 0 ? n : end;
            const QString value = m_html.mid(m_pos + 1, stop - m_pos - 1);
            m_pos = end < 0 ? n : end + 1;
            return value;
        }
        const qsizetype from = m_pos;
        while (m_pos < n && !m_html.at(m_pos).isSpace() && m_html.at(m_pos) != QLatin1Char('>')) ++m_pos;
        return m_html.mid(from, m_pos - from);
    }

    // Refers to the caller's string, which has to outlive the tokenizer; the tokens hold strings
    // of their own.
    const QString& m_html;
    qsizetype m_pos = 0;
    std::vector<Token> m_tokens;
};

// startTag puts values in double quotes, so a quote inside one must become a reference. That
// happens after escapeText, which would otherwise escape the "&" of "&quot;" again.
QString escapeAttribute(const QString& value)
{
    QString out = AgreementHtml::escapeText(value);
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return out;
}

// The style hook: an inline style that begins with a background is dropped whole.
bool keepsAttribute(const Attribute& attribute)
{
    // Only the start is compared: "background-color:red" goes, while "color:red;background:#fff"
    // stays whole.
    return !(attribute.name == QStringLiteral("style") && attribute.value.startsWith(QStringLiteral("background")));
}

QString startTag(const Token& token)
{
    QString out = QLatin1Char('<') + token.name;
    for (const Attribute& attribute : token.attributes) {
        if (!keepsAttribute(attribute)) continue;
        out += QLatin1Char(' ') + attribute.name;
        if (attribute.hasValue) out += QStringLiteral("=\"") + escapeAttribute(attribute.value) + QLatin1Char('"');
    }
    out += token.selfClosing ? QStringLiteral(" />") : QStringLiteral(">");
    return out;
}

QString titleHeading(const QString& text, int fontPx)
{
    // The title goes in last, so that a "%1" within it is not taken for a place marker.
    return QStringLiteral("<p align=\"center\" style=\"color:#000000; font-size:%1px; font-weight:500;\">%2</p>")
        .arg(fontPx)
        .arg(AgreementHtml::escapeText(text));
}

// The text an element contributes to its ancestors' whole text.
QString tokenText(const Token& token)
{
    switch (token.kind) {
    case Token::Kind::text: return AgreementHtml::decodeEntities(token.text);
    case Token::Kind::raw:
        if (token.name == QStringLiteral("title") || token.name == QStringLiteral("textarea"))
            return AgreementHtml::decodeEntities(token.text);
        return {};
    default: return {};
    }
}

}  // namespace

// Replaces the references it knows and copies the rest: "&#x41;" is read as hex 41, which is 65
// and gives "A". It never reads its own output again, so "&amp;lt;" becomes "&lt;" and not "<".
// Names are case-sensitive.
QString AgreementHtml::decodeEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&'))) return text;
    static const QHash<QString, QString> named{
        {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},   {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QString(QChar(0xA0))}};
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype semicolon = text.at(i) == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        // The longest reference to a code point without leading zeros, such as "&#x10FFFF;", has
        // its semicolon 9 places after the "&". One more than 10 places off is taken as part of
        // later text, and the "&" stays plain.
        if (semicolon < 0 || semicolon - i > 10) {
            out.append(text.at(i++));
            continue;
        }
        const QString name = text.mid(i + 1, semicolon - i - 1);
        QString replacement;
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
            const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // Zero, surrogates and values beyond the Unicode range stand for no character;
            // replacement then stays empty and the reference is copied as written.
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
                replacement = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else {
            replacement = named.value(name);
        }
        if (replacement.isEmpty()) {
            out.append(text.at(i++));
            continue;
        }
        out.append(replacement);
        i = semicolon + 1;
    }
    return out;
}

// The "&" has to go first; otherwise the "&" of a freshly written "&lt;" would be escaped as well.
QString AgreementHtml::escapeText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
}

QString AgreementHtml::textOf(const QString& html)
{
    QString out;
    for (const Token& token : Tokenizer(html).run()) out += tokenText(token);
    return out;
}

QString AgreementHtml::prepare(const QString& html, const Options& options)
{
    const std::vector<Token> tokens = Tokenizer(html).run();
    const auto count = static_cast<qsizetype>(tokens.size());

    // The end of every element closed by its own end tag, by its start token.
    std::vector<qsizetype> endOf(tokens.size(), -1);
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < count; ++i) {
        const Token& token = tokens[i];
        if (token.kind == Token::Kind::start && !token.selfClosing && !voidElements().contains(token.name)) {
            open.push_back(i);
        } else if (token.kind == Token::Kind::end) {
            // Searches from the innermost open element outwards. With the tokens div, p, text, end
            // of div, the end matches token 0, so endOf[0] is 3 and p leaves the stack with its
            // -1. An end tag without a partner changes nothing here.
            for (auto it = open.rbegin(); it != open.rend(); ++it) {
                if (tokens[*it].name != token.name) continue;
                endOf[*it] = i;
                // Elements left open inside it end with it.
                open.erase(std::next(it).base(), open.end());
                break;
            }
        }
    }

    QString out;
    out.reserve(html.size());
    for (qsizetype i = 0; i < count; ++i) {
        const Token& token = tokens[i];
        switch (token.kind) {
        case Token::Kind::text: out += token.text; break;
        case Token::Kind::end:
            if (token.name != QStringLiteral("head")) out += QStringLiteral("</") + token.name + QLatin1Char('>');
            break;
        case Token::Kind::raw:
            if (token.name == QStringLiteral("title")) {
                out += titleHeading(decodeEntities(token.text).simplified(), options.titleFontPx);
            } else if (token.name == QStringLiteral("script")) {
                // Nothing of a script is shown or run.
            } else {
                out += startTag(token) + token.text + QStringLiteral("</") + token.name + QLatin1Char('>');
            }
            break;
        case Token::Kind::start: {
            const qsizetype end = endOf[i];
            if (end >= 0 && !options.hiddenText.isEmpty()) {
                QString whole;
                // Nested text counts too, so the outermost element with exactly that text goes,
                // wrappers included. Nothing is trimmed: a line break between a wrapper and its
                // paragraph makes the wrapper differ, and only the paragraph is dropped.
                for (qsizetype k = i + 1; k < end; ++k) whole += tokenText(tokens[k]);
                if (whole == options.hiddenText) {
                    // The loop goes on behind the end token, and the break leaves the switch
                    // before the start tag is written.
                    i = end;
                    break;
                }
            }
            // The text view shows nothing of a head; its title is shown in place.
            if (token.name != QStringLiteral("head")) out += startTag(token);
            break;
        }
        }
    }
    return out;
}
