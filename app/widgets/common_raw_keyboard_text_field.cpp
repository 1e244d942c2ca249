#include "framework/while_alive.h"
#include "widgets/common_raw_keyboard_text_field.h"

#include "framework/ui/scan_fields.h"

CommonRawKeyboardTextField::CommonRawKeyboardTextField(RawKeyboardTextFieldController* controller,
                                                       CommonRawKeyboardTextFieldOptions options, QWidget* parent)
    : RawKeyboardBoxWidget(std::move(options.look), controller->focusNode, controller->textFieldFocusNode, parent),
      m_controller(controller), m_enterKeyCallback(std::move(options.enterKeyCallback))
{
    // The owner may change the text or the focus at any time; the box follows.
    m_textSubscription = controller->text.listen([this] { refresh(); });
    m_focusSubscription = controller->hasFocus.listen([this] { refresh(); });
    refresh();
    // A weight, a quantity, an amount: never a scanned code.
    const QPointer<RawKeyboardTextFieldController> held(controller);
    ScanFields::mark(
        this, ScanFields::Kind::refusesCodes, [held] { return held ? held->text.peek() : QString(); },
        [held](const QString& text) {
            if (held) held->restoreText(text);
        });
}

void CommonRawKeyboardTextField::refresh()
{
    if (m_controller) render(m_controller->text.peek(), m_controller->hasFocus.peek());
}

void CommonRawKeyboardTextField::onKeyDown(const RawKey& key)
{
    if (!m_controller) return;
    RawKey::log(QStringLiteral("CommonRawKeyboardTextField"), key, m_controller->text.peek().size());
    // The callbacks may close the dialog that holds the field.
    const auto refreshIfThere = whileAlive(this, &CommonRawKeyboardTextField::refresh);
    m_controller->handleKey(key, m_enterKeyCallback);
    refreshIfThere();
}

void CommonRawKeyboardTextField::onTap()
{
    if (!m_controller) return;
    m_controller->focusNode->requestFocus();
    m_controller->textFieldFocusNode->requestFocus();
}
