/*
 * Applies scanned keys to the controller's text and shows the result in the box. Each key goes
 * through RawKeyRules::scannerKey(), the new text is stored, the actions run, and refresh()
 * renders what the controller then holds. The controller must exist at construction; if it goes
 * away later, keys and refreshes do nothing.
 */
#include "widgets/raw_keyboard_text_field.h"

#include "framework/ui/scan_fields.h"

namespace {
// The look is changed before the base class receives it, because the base keeps its own copy.
RawKeyboardBoxLook scannerLook(RawKeyboardBoxLook look)
{
    look.focusBorderColor = QColor(0xFF6C7DFF);
    look.textAlign = Qt::AlignHCenter;
    return look;
}
}  // namespace

RawKeyboardTextField::RawKeyboardTextField(TextFieldController* controller, std::function<void()> onEnter,
                                           RawKeyboardTextFieldOptions options, QWidget* parent)
    : RawKeyboardBoxWidget(scannerLook(std::move(options.look)), controller->focusNode, nullptr, parent),
      m_controller(controller), m_onEnter(std::move(onEnter))
{
    m_focusSubscription = controller->hasFocus.listen([this] { refresh(); });
    refresh();
    // A field made for codes: a till's scanner field, a member's number, a pay code.
    const QPointer<TextFieldController> held(controller);
    ScanFields::mark(
        this, ScanFields::Kind::takesCodes, [held] { return held ? held->text.value_or(QString()) : QString(); },
        [this, held](const QString& text) {
            // Text set this way replaces the old one as it is: it passes no key rules and runs
            // neither the Enter action nor the key callback.
            if (!held) return;
            held->text = text;
            refresh();
        });
}

void RawKeyboardTextField::refresh()
{
    if (m_controller) render(m_controller->text.value_or(QString()), m_controller->hasFocus.peek());
}

void RawKeyboardTextField::onKeyDown(const RawKey& key)
{
    if (!m_controller || !m_controller->enabled) return;
    const RawKeyResult result = RawKeyRules::scannerKey(m_controller->text.value_or(QString()), key);
    // Stored before the Enter action runs, since that action reads the text from the controller.
    if (result.textChanged) m_controller->text = result.text;
    RawKey::log(QStringLiteral("RawKeyboardTextField"), key, result.text.size());
    // The Enter action and the key callback may close the page of the field.
    QPointer<RawKeyboardTextField> self(this);
    QPointer<TextFieldController> controller(m_controller);
    if (result.enter && m_onEnter) m_onEnter();
    if (controller && controller->keyCallback) controller->keyCallback();
    if (self) refresh();
}
