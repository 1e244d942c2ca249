/*
 * Turns key presses into edits of a field's text and holds back a pay code typed by a scanner. A
 * key event first becomes a label and a name; the rule functions take the current text and that
 * key and return the new text with flags, keeping nothing between calls. The guard does keep state
 * from key to key, so it needs a field's keys in order, each with the text as it stood before that
 * key.
 */
#include "common/raw_key_rules.h"

#include "framework/translations.h"
#include "utils/log_util.h"
#include "utils/string_util.h"

#include <QKeyEvent>
#include <QKeySequence>

bool RawKey::isDigitLabel() const
{
    for (const QChar c : label)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString RawKey::kind() const
{
    // Order matters: Enter and Backspace carry control characters as labels and would otherwise
    // read as "other character", and an empty label would pass the digit test below.
    if (isEnter()) return QStringLiteral("Enter");
    if (isBackspace()) return QStringLiteral("Backspace");
    if (label.isEmpty()) return QStringLiteral("no character");
    if (isDigitLabel()) return QStringLiteral("digit");
    if (label == QLatin1String(".")) return QStringLiteral("point");
    return QStringLiteral("other character");
}

RawKey RawKey::fromEvent(const QKeyEvent& event)
{
    // The fixed labels of Enter and Backspace are neither empty nor digits, so the field rules
    // pass these keys on to applyEditKey.
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return RawKey{QStringLiteral("\r"), QStringLiteral("Enter")};
    case Qt::Key_Backspace: return RawKey{QStringLiteral("\b"), QStringLiteral("Backspace")};
    default: return RawKey{event.text(), QKeySequence(event.key()).toString()};
    }
}

void RawKey::log(const QString& field, const RawKey& key, qsizetype textLength)
{
    if (!MLog::isEnabled()) return;
    if (key.isEnter()) MLog::d(Translations::text(QStringLiteral("str_huichejian")));
    if (key.isBackspace()) MLog::d(Translations::text(QStringLiteral("str_shanchuejian")));
    MLog::d(QStringLiteral("%1 key-down: %2, text length %3").arg(field, key.kind()).arg(textLength));
}

namespace {
// Enter and Backspace work alike in both fields.
void applyEditKey(RawKeyResult& result, const RawKey& key)
{
    if (key.isEnter()) {
        result.enter = true;
    } else if (key.isBackspace() && !result.text.isEmpty()) {
        // An empty field never gets here, so Backspace in it reports no change.
        result.text.chop(1);
        result.textChanged = true;
    }
}
}  // namespace

RawKeyResult RawKeyRules::numberKey(const QString& text, const RawKey& key, int maxIntegerDigits, int maxDecimals)
{
    // Starts as the unchanged text with both flags false, which is what a refused key returns.
    RawKeyResult result{text};
    if (key.isDigitLabel()) {
        if (text.isEmpty()) {
            result.text = key.label;
            result.textChanged = true;
        } else if (text == QLatin1String("0")) {
            // A leading zero takes no further digit; only a point follows it.
        } else {
            const qsizetype point = text.indexOf(QLatin1Char('.'));
            // With limits 4 and 2, "123" has room (3 < 4), "12.5" has room (4 - 2 - 1 = 1
            // decimal), and "12.50" is full.
            const bool room = point < 0 ? text.size() < maxIntegerDigits : text.size() - point - 1 < maxDecimals;
            if (room) {
                result.text = text + key.label;
                result.textChanged = true;
            }
        }
    } else if (key.label == QLatin1String(".")) {
        if (maxDecimals > 0 && !text.isEmpty() && !text.contains(QLatin1Char('.'))) {
            result.text = text + key.label;
            result.textChanged = true;
        }
    } else {
        applyEditKey(result, key);
    }
    return result;
}

RawKeyResult RawKeyRules::scannerKey(const QString& text, const RawKey& key)
{
    RawKeyResult result{text};
    if (key.isDigitLabel()) {
        result.text = text + key.label;
        // Shift and the like pass the digit test with an empty label; the flag stays false so that
        // they run no text-changed action.
        result.textChanged = !key.label.isEmpty();
    } else {
        applyEditKey(result, key);
    }
    return result;
}

namespace {
// No pay code is longer.
constexpr qsizetype kLongestPayCode = 24;
}  // namespace

std::optional<QString> PayCodeGuard::dropped(const RawKey& key, const QString& text)
{
    if (key.isEnter()) {
        const bool payCode = StringUtil::matcherMobilePayCode(m_digits);
        // Cleared whether or not the digits matched, so the next scan starts a new run.
        m_digits.clear();
        if (payCode) return m_before;
        return std::nullopt;
    }
    if (key.label.isEmpty()) return std::nullopt;  // Shift and the like end no run
    if (!key.isDigitLabel()) {
        m_digits.clear();
        return std::nullopt;
    }
    // Taken only at the first digit of a run: if "5" stands in the field when a scan begins, "5"
    // is what comes back, however many digits the field took meanwhile.
    if (m_digits.isEmpty()) m_before = text;
    // One digit past the longest code keeps a longer run from matching.
    if (m_digits.size() <= kLongestPayCode) m_digits += key.label;
    return std::nullopt;
}
