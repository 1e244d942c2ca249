#include "routes/cashier/common/dialog/number_entry.h"

#include <QPointer>

#include <utility>

#include "routes/cashier/common/widget/number_key_board_widget.h"
#include "utils/safe_util.h"
#include "widgets/raw_keyboard_text_field_controller.h"

NumberEntry::NumberEntry(int maxDecimals, int maxIntegerDigits, QString tag, QObject* owner)
    : QObject(owner),
      _textFieldController(new RawKeyboardTextFieldController(maxDecimals, maxIntegerDigits, std::move(tag), this))
{
    _textFieldController->initFocus();
    QPointer<NumberEntry> guard(this);
    _textFieldController->textChangedCallback = [guard] {
        if (guard) guard->followField();
    };
    _textFieldController->focusChangedCallback = [guard](bool) {
        if (guard) guard->followField();
    };
}

void NumberEntry::followField()
{
    numberKeyBoardController.dataSource = _textFieldController->text.peek();
    keyBoardVersion.set(keyBoardVersion.peek() + 1);
}

CommonRawKeyboardTextField* NumberEntry::buildField(CommonRawKeyboardTextFieldOptions options,
                                                    const QString& objectName)
{
    if (!options.enterKeyCallback) {
        QPointer<NumberEntry> guard(this);
        options.enterKeyCallback = [guard] {
            if (guard && guard->m_confirm) guard->m_confirm();
        };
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
    QPointer<NumberEntry> guard(this);
    options.onChange = [guard](const std::optional<QString>& text) {
        if (guard) guard->_textFieldController->text.set(text.value_or(QString()));
    };
    m_confirm = onConfirm;
    options.onConfirm = std::move(onConfirm);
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
    if (typed.isEmpty()) return std::nullopt;
    return SafeUtil::stringToDoubleMaybeNull(typed);
}
