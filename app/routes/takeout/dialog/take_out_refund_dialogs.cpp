/*
 * Builds the contents of the two refund dialogs inside one common frame and closes each with its
 * answer. In the guide dialog a tap stores the way and asks for a refresh, and buildChildWidget
 * draws the circles from the stored way; confirming hands it to the opener. The cash conversion
 * dialog keeps no choice and only answers true or nothing. Both states pass their close and
 * confirm actions into the frame, which knows nothing about the answers.
 */
#include "routes/takeout/dialog/take_out_refund_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QList>
#include <QVBoxLayout>

#include <functional>
#include <utility>

#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/takeout/widget/take_out_page_parts.h"
#include "models/amount.h"
#include "widgets/common_divider.h"
#include "widgets/custom_click_widget.h"
#include "widgets/dialog_button_row.h"
#include "widgets/selctor_widgets.h"

namespace Parts = TakeOutParts;

namespace {

// In design units: it is used through Parts::units for the frame's width and again when the guide
// dialog decides whether its choices fit side by side.
constexpr double kRefundDialogWidth = 560;

// The frame both dialogs share: the title with a close icon, the amount under
// its caption, what comes between, and the cancel and confirm buttons.
QWidget* refundDialogFrame(const QString& title, const QString& caption, double amount, QWidget* middle,
                           std::function<void()> onClose, std::function<void()> onConfirm)
{
    // Returned without a parent, so the caller takes it over; the widgets added to its layouts
    // become its children.
    auto* content = new QWidget();
    content->setFixedWidth(Parts::units(kRefundDialogWidth));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* head = new QWidget();
    head->setFixedHeight(Parts::units(80));
    auto* headGrid = new QGridLayout(head);
    headGrid->setContentsMargins(Parts::units(24), 0, Parts::units(24), 0);
    // Title and close icon share the same grid cell. That keeps the title centred on the full
    // width, whereas a row would push it left by the width of the icon.
    headGrid->addWidget(Parts::text(title, 28, QColor::fromRgba(Parts::kText), 600, 1, Qt::AlignCenter), 0, 0,
                        Qt::AlignCenter);
    CustomClickOptions closeTap;
    closeTap.width = 40;
    closeTap.height = 40;
    closeTap.alignment = Qt::AlignCenter;
    // Copied rather than moved, because the cancel button below uses the same action.
    closeTap.onTapCallback = onClose;
    auto* close = new CustomClickWidget(
        Parts::text(QStringLiteral("✕"), 26, QColor::fromRgba(Parts::kGrey), 400, 1, Qt::AlignCenter), closeTap);
    close->setObjectName(QStringLiteral("refundDialogClose"));
    headGrid->addWidget(close, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(head);

    column->addSpacing(Parts::units(12));
    column->addWidget(Parts::text(caption, 22, QColor::fromRgba(Parts::kGrey), 400, 1, Qt::AlignCenter));
    column->addSpacing(Parts::units(8));
    // Goes through Amount, so the figure is written as money text and not with the stray digits a
    // double can show.
    auto* amountText = Parts::text(QStringLiteral("¥") + Amount::fromReal(amount).toMoneyText(), 40,
                                   QColor::fromRgba(Parts::kRed), 600, 1, Qt::AlignCenter);
    amountText->setObjectName(QStringLiteral("refundDialogAmount"));
    column->addWidget(amountText);
    column->addSpacing(Parts::units(24));
    // The middle part may be null; the gaps above and below it then add up to 48 units between the
    // amount and the divider.
    if (middle) column->addWidget(middle);
    column->addSpacing(Parts::units(24));
    column->addWidget(CommonDivider::ofSize(1));
    // The position in the label list is the index handed to both lambdas: 0 is cancel, 1 is
    // confirm. The colours and the actions depend on that order.
    auto* buttons = DialogButtonRow::build(
        {trKey(QStringLiteral("str_cancel")), trKey(QStringLiteral("str_queren"))}, 80, 26,
        [](int index) { return QColor::fromRgba(index == 1 ? Parts::kAccent : Parts::kText); },
        [onClose, onConfirm](int index) {
            if (index == 1)
                onConfirm();
            else
                onClose();
        });
    buttons->setObjectName(QStringLiteral("refundDialogButtons"));
    column->addWidget(buttons);
    return content;
}

}  // namespace

BaseCenterDialogState* TakeOutRefundGuideDialog::buildState()
{
    return new _TakeOutRefundGuideDialogState();
}

// The circles are not updated in place: the new way shows once the refresh has built the child
// again.
void _TakeOutRefundGuideDialogState::choose(int64_t way)
{
    refundWay = way;
    onRefreshState();
}

// Answers whichever way is stored, which is originalWay if no choice was tapped. The value travels
// as a qlonglong inside the QVariant, so the opener has to read an integer.
void _TakeOutRefundGuideDialogState::confirm()
{
    closeDialog(QVariant(static_cast<qlonglong>(refundWay)));
}

QWidget* _TakeOutRefundGuideDialogState::buildChildWidget()
{
    // Filled first and laid out later, because the direction of the layout depends on the widths
    // of the finished choices.
    QList<QWidget*> choices;
    for (const auto& [way, key] : {std::pair{RefundType::originalWay, QStringLiteral("str_thyzfzh")},
                                   std::pair{RefundType::cash, QStringLiteral("str_tuixianjin")}}) {
        auto* choice = new QWidget();
        auto* line = new QHBoxLayout(choice);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(Parts::units(10));
        line->addWidget(new CircleSelctorWidget(refundWay == way), 0, Qt::AlignVCenter);
        line->addWidget(Parts::text(trKey(key), 24, QColor::fromRgba(Parts::kText)), 0, Qt::AlignVCenter);
        CustomClickOptions tap;
        // way is a structured binding, which a lambda cannot capture before C++20, so a plain copy
        // is captured instead.
        const int64_t chosen = way;
        // The tap receives the state through whileAlive instead of capturing this, since a refresh
        // or a close can come between building the widget and the tap.
        tap.onTapCallback = whileAlive(this, [chosen](_TakeOutRefundGuideDialogState* self) { self->choose(chosen); });
        auto* box = new CustomClickWidget(choice, tap);
        // The name ends in the code of the way, so the two boxes can be told apart.
        box->setObjectName(QStringLiteral("refundWay_%1").arg(way));
        // Each choice shows its words whole.
        box->setMinimumWidth(box->sizeHint().width());
        choices.append(box);
    }
    // Side by side where both fit the dialog (Chinese), else one under the other.
    const int margin = Parts::units(40);
    // Two choices need three margins: left, between and right. At 40 units each that is 120 of the
    // 560, so the choices may take up to 440 units together before they are stacked.
    int wanted = margin * (2 + int(choices.size()) - 1);  // the sides and the gaps
    for (QWidget* choice : choices) wanted += choice->sizeHint().width();
    const bool sideBySide = wanted <= Parts::units(kRefundDialogWidth);
    auto* ways = new QWidget();
    auto* row = new QBoxLayout(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, ways);
    row->setContentsMargins(margin, 0, margin, 0);
    row->setSpacing(sideBySide ? margin : Parts::units(24));
    // The stretch on both ends centres the pair. When stacked there is none, and the choices line
    // up on the left so that their circles stand under each other.
    if (sideBySide) row->addStretch(1);
    for (QWidget* choice : choices) row->addWidget(choice, 0, sideBySide ? Qt::Alignment() : Qt::AlignLeft);
    if (sideBySide) row->addStretch(1);
    // Closing passes no value, which is how the opener tells a cancel from a confirmed way.
    return refundDialogFrame(trKey(QStringLiteral("str_tuikuan")), trKey(QStringLiteral("str_tuikuanjine2")),
                             widgetAs<TakeOutRefundGuideDialog>()->refundAmount, ways,
                             whileAlive(this, [](_TakeOutRefundGuideDialogState* self) { self->closeDialog(); }),
                             whileAlive(this, &_TakeOutRefundGuideDialogState::confirm));
}

BaseCenterDialogState* TakeOutRefundConvertCashDialog::buildState()
{
    return new _TakeOutRefundConvertCashDialogState();
}

// Uses the frame with a note in place of choices. Only the confirm action passes a value, so any
// other way of closing through the frame leaves the answer empty.
QWidget* _TakeOutRefundConvertCashDialogState::buildChildWidget()
{
    auto* note = Parts::text(trKey(QStringLiteral("str_qrhjzzyltkzzfzh")), 22, QColor::fromRgba(Parts::kGrey), 400, 3,
                             Qt::AlignCenter);
    note->setObjectName(QStringLiteral("convertCashNote"));
    note->setContentsMargins(Parts::units(40), 0, Parts::units(40), 0);
    return refundDialogFrame(
        trKey(QStringLiteral("str_zhuanxianjintuikuan")), trKey(QStringLiteral("str_xjtkye")),
        widgetAs<TakeOutRefundConvertCashDialog>()->refundAmount, note,
        whileAlive(this, [](_TakeOutRefundConvertCashDialogState* self) { self->closeDialog(); }),
        whileAlive(this, [](_TakeOutRefundConvertCashDialogState* self) { self->closeDialog(QVariant(true)); }));
}
