/*
 * Builds two small dialogs with the same life cycle: a text prompt for a reason and a
 * confirm-or-cancel question. The dialog objects only carry their texts; buildState makes the
 * state that binds the keys, draws the card from those texts and ends the dialog through
 * closeDialog. What goes into closeDialog is the answer: nothing for a dismissal, a map for the
 * reason, the number 1 or 0 for the question. Callers must therefore tell a missing answer from a
 * 0.
 */
#include "routes/cashier/common/dialog/refund_order_dialog.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/dialog_keys.h"
#include "routes/common/dialog/select_dialog_frame.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/dialog_button_row.h"

#include <algorithm>
#include <cmath>

BaseCenterDialogState* RefundOrderDialog::buildState()
{
    return new _RefundOrderDialogState;
}

void _RefundOrderDialogState::initState()
{
    // Only Escape is bound here. Return and Enter reach submit through the line edit's
    // returnPressed, so binding them too would give one key press two routes to the answer.
    DialogKeys::bind(widget(), QKeySequence(Qt::Key_Escape), whileAlive(this, [](auto* self) { self->closeDialog(); }));
}

void _RefundOrderDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    // The field takes the focus so that a reason can be typed without a click first. The QPointer
    // is null until buildChildWidget has set it, and again once the field is destroyed.
    if (reasonField) reasonField->setFocus();
}

QWidget* _RefundOrderDialogState::buildChildWidget()
{
    const auto* dialog = widgetAs<RefundOrderDialog>();
    QFont font;
    font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(22))));
    // The field 450 wide, or as wide as its hint where that is longer (English),
    // with its padding of 12 a side, its border and the edit's own margins; the
    // card 100 wider than the field. The hint is measured in the font the
    // field has, its size rounded to whole pixels.
    const double hintWidth = QFontMetricsF(font).horizontalAdvance(dialog->hintText) / SizeAdapter::width(1);
    // The additions come to 24 + 12 = 36, so a hint of up to 414 keeps the field at 450. A hint of
    // 600 gives a field of 636 and a card of 736; the card stays at 650 until the field passes
    // 550.
    const double fieldWidth = std::max(450.0, std::ceil(hintWidth) + 2 * 12 + 12);
    auto* content = new QWidget;
    content->setFixedSize(SelectDialogFrame::units(std::max(650.0, fieldWidth + 100)), SelectDialogFrame::units(350));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, SelectDialogFrame::units(32));
    column->setSpacing(SelectDialogFrame::units(24));
    column->addWidget(
        SelectDialogFrame::titleBar(dialog->title, whileAlive(this, [](auto* self) { self->closeDialog(); })));

    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("reasonField"));
    // The edit holds typed and pasted text to this limit, so submit need not check the length
    // again.
    field->setMaxLength(RefundOrderDialog::kMaxReasonLength);
    field->setPlaceholderText(dialog->hintText);
    field->setFixedSize(SelectDialogFrame::units(fieldWidth), SelectDialogFrame::units(64));
    field->setFont(font);
    field->setStyleSheet(
        QStringLiteral(
            "QLineEdit { background: #F5F6FA; border: 1px solid #D0D3DC; border-radius: %1px; padding: 0 %2px; }")
            .arg(SelectDialogFrame::units(6))
            .arg(SelectDialogFrame::units(12)));
    QObject::connect(field, &QLineEdit::returnPressed, this, &_RefundOrderDialogState::submit);
    reasonField = field;
    column->addWidget(field, 0, Qt::AlignHCenter);

    CustomClickOptions options;
    options.width = fieldWidth;
    options.height = 64;
    options.radius = 6;
    options.backgroundColor = QColor(SelectDialogFrame::accentColor);
    options.onTapCallback = whileAlive(this, &_RefundOrderDialogState::submit);
    auto* button = new CustomClickWidget(
        CommonText::of(dialog->buttonText, 24, Qt::white, {.maxLines = 1, .textAlign = Qt::AlignCenter}), options);
    button->setObjectName(QStringLiteral("reasonButton"));
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return content;
}

void _RefundOrderDialogState::submit()
{
    QVariantMap answer;
    answer.insert(QStringLiteral("type"), 1);
    // Readers of the answer must use this exact spelling of the key. An empty field is accepted
    // and gives an empty string, as does a field that is already gone.
    answer.insert(QStringLiteral("resion"), reasonField ? reasonField->text() : QString());
    closeDialog(answer);
}

BaseCenterDialogState* RestaurantDialog::buildState()
{
    return new _RestaurantDialogState;
}

void _RestaurantDialogState::initState()
{
    DialogKeys::bind(widget(), QKeySequence(Qt::Key_Escape), whileAlive(this, [](auto* self) { self->closeDialog(); }));
    // Qt reports the main Return key and the number pad's Enter as different keys, so confirming
    // needs a binding for each.
    DialogKeys::bind(widget(), QKeySequence(Qt::Key_Return),
                     whileAlive(this, [](auto* self) { self->closeDialog(1); }));
    DialogKeys::bind(widget(), QKeySequence(Qt::Key_Enter), whileAlive(this, [](auto* self) { self->closeDialog(1); }));
}

QWidget* _RestaurantDialogState::buildChildWidget()
{
    const auto* dialog = widgetAs<RestaurantDialog>();
    auto* content = new QWidget;
    content->setFixedSize(SelectDialogFrame::units(650), SelectDialogFrame::units(350));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        SelectDialogFrame::titleBar(dialog->title, whileAlive(this, [](auto* self) { self->closeDialog(); })));
    // Room for the longest question with a table's name as the question takes it in (AlertMessage::joined).
    auto* question =
        CommonText::of(dialog->content, 26, QColor(0xFF333333), {.maxLines = 4, .textAlign = Qt::AlignCenter});
    question->setObjectName(QStringLiteral("question"));
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(SelectDialogFrame::units(32), 0, SelectDialogFrame::units(32), 0);
    middle->addWidget(question, 0, Qt::AlignCenter);
    column->addLayout(middle, 1);
    // The button index is not the answer: index 0, confirm, closes with 1 and index 1, cancel,
    // closes with 0. Reordering the captions means changing both lambdas as well.
    auto* buttons = DialogButtonRow::build(
        {trKey(QStringLiteral("str_queren")), trKey(QStringLiteral("str_cancel"))}, 88, 24,
        [](int index) { return index == 0 ? QColor(SelectDialogFrame::accentColor) : QColor(0xFF666666); },
        whileAlive(this, [](auto* self, int index) { self->closeDialog(index == 0 ? 1 : 0); }));
    buttons->setObjectName(QStringLiteral("questionButtons"));
    column->addWidget(buttons);
    return content;
}
