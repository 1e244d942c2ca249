#pragma once
// The typed-text box of the account pages, the search bars and the goods
// choice dialog: its own border and background, an optional clear button, a
// password eye, and change and submit actions. The text lives in the
// creator's TextEditingController; writing it there does not run onChanged.
#include "common/text_editing_controller.h"
#include "widgets/raw_keyboard_box_widget.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class FocusNode;
class QLineEdit;
class QToolButton;

struct CommonEditTextWidgetOptions
{
    std::optional<double> width;  // none: as wide as the parent allows
    QColor backgroundColor = Qt::white;
    double borderWidth = 1;
    std::optional<double> borderRadius;  // none: square corners
    QString hintText;
    std::optional<FieldTextStyle> hintStyle;
    FieldTextStyle textStyle{26, QColor(Qt::black)};
    Qt::Alignment textAlign = Qt::AlignLeft;
    // Keyboard type for on-screen keyboards.
    Qt::InputMethodHints keyboardType = Qt::ImhNone;
    bool isPassword = false;
    bool showPasswordViewButton = true;
    bool showRemoveIcon = false;
    bool readOnly = false;
    bool autofocus = false;
    // The box's focus node; none: the box makes one of its own.
    FocusNode* focusNode = nullptr;
    std::function<void(const QString&)> onChanged;
    std::function<void(const QString&)> onSubmitted;
    std::function<void()> cleanButtonClicked;
};

class CommonEditTextWidget : public QWidget
{
    Q_OBJECT
public:
    CommonEditTextWidget(TextEditingController* controller, double height, QColor borderColor, QMarginsF contentPadding,
                         CommonEditTextWidgetOptions options = {}, QWidget* parent = nullptr);
    ~CommonEditTextWidget() override;

    // A change typed by the user (or the clear button): remembered as the last
    // reported text, logged without the text itself, handed to onChanged.
    void onTextChanged(const QString& text);
    // The clear button: empties the text and reports "".
    void onCleanText();
    // The eye button: shows or hides the password.
    void onChangePasswordStatus();

    bool isObscured() const { return m_obscured; }
    bool hasFocusFlag() const { return m_focus; }
    QLineEdit* editor() const { return m_editor; }
    QToolButton* clearButton() const { return m_clear; }
    QToolButton* eyeButton() const { return m_eye; }
    FocusNode* focusNode() const { return m_focusNode; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    QPointer<TextEditingController> m_controller;
    CommonEditTextWidgetOptions m_options;
    QColor m_borderColor;
    FocusNode* m_focusNode;
    QMetaObject::Connection m_focusWatch;
    QLineEdit* m_editor;
    QToolButton* m_clear;
    QToolButton* m_eye;
    bool m_obscured;
    bool m_focus = false;
    QString m_lastText;
    bool m_shownOnce = false;
};
