#pragma once
// The rules by which the two raw-keyboard fields build their text from key-down
// events. A key is seen as its character label (the character it types, empty
// for Shift, arrows and the like) and its logical name ("Enter", "Backspace").
#include <QString>

#include <optional>

class QKeyEvent;

struct RawKey
{
    QString label;
    QString name;

    bool isEnter() const { return name == QLatin1String("Enter"); }
    bool isBackspace() const { return name == QLatin1String("Backspace"); }
    // Digits only; an empty label counts too (it adds nothing).
    bool isDigitLabel() const;
    // What the debug log may say about the key: its kind, never its character
    // (a scanned text can be a pay code or a member card number).
    QString kind() const;

    // The label and name of a key event: the label is the character typed
    // (empty for Shift and the like), the name "Enter" (also the keypad's),
    // "Backspace", else the key's own name ("Shift", "A").
    static RawKey fromEvent(const QKeyEvent& event);
    // The debug line of a key-down in `field` whose text is now `textLength`
    // long, with the marker line of Enter and Backspace first.
    static void log(const QString& field, const RawKey& key, qsizetype textLength);
};

// What a key did to a field's text.
struct RawKeyResult
{
    QString text;
    bool textChanged = false;  // run the text-changed action
    bool enter = false;        // run the Enter action
};

class RawKeyRules
{
public:
    // The number field: digits within the integer-digit and decimal limits,
    // one point, Backspace, Enter.
    static RawKeyResult numberKey(const QString& text, const RawKey& key, int maxIntegerDigits, int maxDecimals);
    // The scanner field: digits without limit, Backspace, Enter; all else dropped.
    static RawKeyResult scannerKey(const QString& text, const RawKey& key);
};

// Keeps a customer's pay code out of a field that is no pay field. A scanner
// types a code as digit keys and ends it with Enter, into whichever field has
// the focus. The guard keeps the digit keys since the last Enter or other key,
// those a field's digit limits refuse included; when the Enter comes after
// digits that make a pay code (StringUtil::matcherMobilePayCode), the field
// goes back to its text from before those digits and runs no Enter action, so
// the code reaches no request.
class PayCodeGuard
{
public:
    // Feeds one key of a field whose text, before the key, is `text`. Returns the
    // text to go back to when `key` is the Enter that ends a pay code.
    std::optional<QString> dropped(const RawKey& key, const QString& text);

private:
    QString m_digits;  // the run of digits, cut off past the longest pay code
    QString m_before;  // the field's text when the run began
};
