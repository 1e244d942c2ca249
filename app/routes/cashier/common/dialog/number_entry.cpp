/*
 * Keeps one typed number in step between a text field and a keypad. The field controller's text is
 * what text() and value() read. followField copies it to the keypad's controller, and the keypad's
 * onChange writes back to it. The confirm action arrives with buildKeyBoard and is looked up when
 * Enter is pressed, so the field may be built before the keypad.
 */
#include "routes/cashier/common/dialog/number_entry.h"

#include <utility>

#include "framework/while_alive.h"
#include "widgets/number_key_board_widget.h"
#include "utils/safe_util.h"
#include "widgets/raw_keyboard_text_field_controller.h"

NumberEntry::NumberEntry(int maxDecimals, int maxIntegerDigits, QString tag, QObject* owner)
    : QObject(owner),
      _textFieldController(new RawKeyboardTextFieldController(maxDecimals, maxIntegerDigits, std::move(tag), this))
{
    _textFieldController->initFocus();
    _textFieldController->textChangedCallback = whileAlive(this, [](NumberEntry* self) { self->followField(); });
    _textFieldController->focusChangedCallback = whileAlive(this, [](NumberEntry* self, bool) { self->followField(); });
}

void NumberEntry::followField()
{
    numberKeyBoardController.dataSource = _textFieldController->text.peek();
    // The count changes at each call, even when the text is the same, as after a mere focus
    // change.
    keyBoardVersion.set(keyBoardVersion.peek() + 1);
}

CommonRawKeyboardTextField* NumberEntry::buildField(CommonRawKeyboardTextFieldOptions options,
                                                    const QString& objectName)
{
    // An Enter action given by the caller wins. The default one does nothing until buildKeyBoard
    // has stored a confirm action.
    if (!options.enterKeyCallback) {
        options.enterKeyCallback = whileAlive(this, [](NumberEntry* self) {
            if (self->m_confirm) self->m_confirm();
        });
    }
    auto* field = new CommonRawKeyboardTextField(_textFieldController, std::move(options));
    field->setObjectName(objectName);
    return field;
}

NumberKeyBoardWidget* NumberEntry::buildKeyBoard(std::function<void()> onConfirm, const QString& objectName)
{
    NumberKeyBoardOptions options;
    options.limits.maxIntegerDigits = _textFieldController->maxIntegerDigits;
    options.limits.maxDecimals = _textFieldController->maxDecimals;
    options.onChange = whileAlive(this, [](NumberEntry* self, const std::optional<QString>& text) {
        self->_textFieldController->text.set(text.value_or(QString()));
    });
    // Copied before the next line moves it away; in the other order Enter would have no dependable
    // action.
    m_confirm = onConfirm;
    options.onConfirm = std::move(onConfirm);
    // The keypad gets the address of a member, so this object must live as long as the keypad uses
    // it.
    auto* keyboard = new NumberKeyBoardWidget(&numberKeyBoardController, options);
    keyboard->setObjectName(objectName);
    return keyboard;
}

QString NumberEntry::text() const
{
    return _textFieldController->text.peek();
}

std::optional<double> NumberEntry::value() const
{
    const QString typed = text();
    // An empty text is answered here and does not reach the conversion, so it cannot come out as
    // 0.
    if (typed.isEmpty()) return std::nullopt;
    return SafeUtil::stringToDoubleMaybeNull(typed);
}
