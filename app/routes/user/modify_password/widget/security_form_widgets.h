#pragma once
// The pieces of the user centre's security forms (password change, phone
// change): white cards of two 80-high rows, a label at the left of each row,
// borderless inputs, and the wide confirm button under the cards. Sizes are
// design units.

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

#include "widgets/common_edit_text_widget.h"

class FocusNode;
class TextEditingController;
class VerifyCodeCountDown;

class SecurityFormWidgets
{
public:
    static constexpr double kRowHeight = 80;
    static constexpr double kInset = 24;
    static constexpr QRgb kLabelColour = 0xFF333333;
    static constexpr QRgb kValueColour = 0xFF666666;

    // The page's own heading, centred in a band 80 high.
    static QWidget* heading(const QString& text);
    // A white card (radius 6) of two rows with a line between them.
    static QWidget* card(QWidget* firstRow, QWidget* secondRow);
    // One row: the label, then `trailing` filling the rest; `button` (may be
    // nullptr) ends the row without an inset of its own.
    static QWidget* row(const QString& label, QWidget* trailing, QWidget* button = nullptr);
    // A grey, right-aligned value.
    static QWidget* value(const QString& text, const QString& objectName);
    // Borderless input with a clear button. Numbers: the numeric keyboard;
    // a password input is masked and has no eye.
    enum class Kind { number, password };
    static CommonEditTextWidget* input(TextEditingController* controller, FocusNode* focusNode, const QString& hintKey,
                                       Kind kind, Qt::Alignment align, const QString& objectName);
    // The verification-code row: label, the code input (numbers, left-aligned)
    // and the get-code button, which runs `requestCode` while `owner` lives.
    static QWidget* codeRow(VerifyCodeCountDown* countDown, TextEditingController* controller, FocusNode* focusNode,
                            QObject* owner, std::function<void()> requestCode, const QString& fieldName);
    // The confirm button, 400 x 64, radius 6, in the theme colour: hides the
    // on-screen keyboard, then runs `onTap` while `owner` lives.
    static QWidget* confirmButton(const QString& text, QObject* owner, std::function<void()> onTap,
                                  const QString& objectName);
    // The form's column: `topGap` free, the parts, the button centred 40 below.
    static QWidget* column(const QList<QWidget*>& parts, QWidget* button, double topGap = 0);
};

// Hides the on-screen keyboard whenever less than all of the watched page can
// be seen: it is hidden, covered by a page on top of it, or clipped.
class KeyboardVisibilityWatch : public QObject
{
    Q_OBJECT
public:
    // `onPartlyHidden` defaults to hiding the on-screen keyboard.
    explicit KeyboardVisibilityWatch(QWidget* page, std::function<void()> onPartlyHidden = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onPartlyHidden;
};
