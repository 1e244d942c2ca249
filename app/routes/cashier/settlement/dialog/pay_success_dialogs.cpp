/*
 * Builds and shows the dialog that ends a paid sale or a refund. show() picks the dialog class
 * from the kind of record; that class's constructor turns the sums into finished texts in a
 * PaySuccessLayout, and a single state class draws whatever the layout holds. The state also runs
 * the countdown: the timer is made in initState, read while the content is built, started once the
 * build is finished and given up in dispose. The countdown and the close button both end in
 * closeDialog.
 */
#include "routes/cashier/settlement/dialog/pay_success_dialogs.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "framework/ui/rebuild_host.h"
#include "routes/cashier/settlement/service/count_down_timer_service.h"
#include "models/amount.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/common_widget.h"
#include "widgets/custom_text_button_widget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The stretch between the two labels pushes the label to the left edge and the value to the right.
// The row's object name carries the label key, for example successRow_str_yinshoujine, so each row
// of a dialog can be found by name, while the value label has the same name in all rows.
QWidget* successRow(const PaySuccessRow& row)
{
    auto* line = new QWidget();
    line->setObjectName(QStringLiteral("successRow_") + row.labelKey);
    auto* layout = new QHBoxLayout(line);
    const int side = roundPx(SizeAdapter::width(48));
    layout->setContentsMargins(side, 0, side, 0);
    layout->addWidget(CommonText::of(trKey(row.labelKey), 26, QColor::fromRgba(0xFF666666)));
    layout->addStretch(1);
    auto* value =
        CommonText::of(row.value, 26, QColor::fromRgba(0xFF222222), {.maxLines = 1, .textAlign = Qt::AlignRight});
    value->setObjectName(QStringLiteral("successValue"));
    layout->addWidget(value);
    // With a fixed height the rows keep their size, and the spare height of the panel goes to the
    // stretches around them.
    line->setFixedHeight(roundPx(SizeAdapter::width(56)));
    return line;
}

// A small caption above a large number. The given name goes to the number's label, not to the box,
// so a lookup by that name finds the text itself.
QWidget* bigFigure(const QString& labelKey, const QString& value, const QColor& color, const QString& name)
{
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(roundPx(SizeAdapter::width(4)));
    column->addWidget(CommonText::of(trKey(labelKey), 24, QColor::fromRgba(0xFF666666),
                                     {.maxLines = 1, .textAlign = Qt::AlignHCenter}));
    auto* figure = CommonText::of(value, 44, color, {.maxLines = 1, .textAlign = Qt::AlignHCenter});
    figure->setObjectName(name);
    column->addWidget(figure);
    return box;
}

}  // namespace

QString BasePaySuccessDialog::money(std::optional<double> amount)
{
    // A missing amount is shown as zero rather than left blank; 12.5 becomes ¥12.50.
    return QStringLiteral("¥") + (amount ? Amount::fromReal(*amount) : Amount()).toMoneyText();
}

RouteFuture BasePaySuccessDialog::show(const PaySuccessRecord& record)
{
    // The record's type is resolved at compile time, one instance of the lambda for each
    // alternative. The return type is written out because std::visit needs the same type from all
    // of them, while the branches create different classes. The last else takes whatever is left
    // as a refund, so a new kind of record needs its own branch above it.
    BasePaySuccessDialog* dialog = std::visit(
        [](const auto& param) -> BasePaySuccessDialog* {
            using Param = std::decay_t<decltype(param)>;
            if constexpr (std::is_same_v<Param, CashPaySuccessDialogParam>)
                return new CashPaySuccessDialog(param);
            else if constexpr (std::is_same_v<Param, StoredValuePaySuccessDialogParam>)
                return new StoredValuePaySuccessDialog(param);
            else if constexpr (std::is_same_v<Param, SignBillPaySuccessDialogParam>)
                return new SignBillPaySuccessDialog(param);
            else if constexpr (std::is_same_v<Param, MobilePaySuccessDialogParam>)
                return new MobilePaySuccessDialog(param);
            else
                return new RefundSuccessDialog(param);
        },
        record);
    return GetDialog::show(dialog);
}

// The one dialog that fills the pair of large figures, which is why its panel is the tallest at
// 704. With 100 collected and 11.5 in change, the pair reads ¥100.00 and ¥11.50, and the three
// rows follow below.
CashPaySuccessDialog::CashPaySuccessDialog(const CashPaySuccessDialogParam& param)
    : BasePaySuccessDialog(PaySuccessLayout{576,
                                            704,
                                            QStringLiteral("str_shouyinchengong"),
                                            std::make_pair(money(param.collectionAmount), money(param.changeAmount)),
                                            {{QStringLiteral("str_yinshoujine"), money(param.totalAmount)},
                                             {QStringLiteral("str_youhuijine"), money(param.discountAmount)},
                                             {QStringLiteral("str_shishoujine"), money(param.paidAmount)}},
                                            false})
{
}

// One row more than the mobile dialog, the balance, and 50 more in height to hold it.
StoredValuePaySuccessDialog::StoredValuePaySuccessDialog(const StoredValuePaySuccessDialogParam& param)
    : BasePaySuccessDialog(PaySuccessLayout{576,
                                            600,
                                            QStringLiteral("str_shouyinchengong"),
                                            std::nullopt,
                                            {{QStringLiteral("str_yinshoujine"), money(param.totalAmount)},
                                             {QStringLiteral("str_youhuijine"), money(param.discountAmount)},
                                             {QStringLiteral("str_shishoujine"), money(param.paidAmount)},
                                             {QStringLiteral("str_chuzhiyuee"), money(param.balance)}},
                                            false})
{
}

// With a single row the panel is the lowest, and the true at the end (rowsCentred) puts that row
// in the middle of the free space instead of right under the header.
SignBillPaySuccessDialog::SignBillPaySuccessDialog(const SignBillPaySuccessDialogParam& param)
    : BasePaySuccessDialog(PaySuccessLayout{576,
                                            500,
                                            QStringLiteral("str_shouyinchengong"),
                                            std::nullopt,
                                            {{QStringLiteral("str_qiandanjine"), money(param.paidAmount)}},
                                            true})
{
}

// The same three rows as the cash dialog without the large pair, so 550 is enough height.
MobilePaySuccessDialog::MobilePaySuccessDialog(const MobilePaySuccessDialogParam& param)
    : BasePaySuccessDialog(PaySuccessLayout{576,
                                            550,
                                            QStringLiteral("str_shouyinchengong"),
                                            std::nullopt,
                                            {{QStringLiteral("str_yinshoujine"), money(param.totalAmount)},
                                             {QStringLiteral("str_youhuijine"), money(param.discountAmount)},
                                             {QStringLiteral("str_shishoujine"), money(param.paidAmount)}},
                                            false})
{
}

// The discount of a return is always shown as none, and both sums as given back.
RefundSuccessDialog::RefundSuccessDialog(const RefundSuccessDialogParam& param)
    : BasePaySuccessDialog(PaySuccessLayout{
          576,
          600,
          QStringLiteral("str_tuihuochengong"),
          std::nullopt,
          {{QStringLiteral("str_yinshoujine"),
            QStringLiteral("¥-") + (param.totalAmount ? Amount::fromReal(*param.totalAmount) : Amount()).toMoneyText()},
           {QStringLiteral("str_youhuijine"), QStringLiteral("¥0.00")},
           {QStringLiteral("str_shishoujine"),
            QStringLiteral("¥-") + (param.paidAmount ? Amount::fromReal(*param.paidAmount) : Amount()).toMoneyText()}},
          false})
{
}

// One state class serves all the dialogs, as they differ only in their layout data.
BaseCenterDialogState* BasePaySuccessDialog::buildState()
{
    return new _PaySuccessDialogState();
}

// The timer is made here but not started: buildChildWidget needs it to exist for the button's
// text. At the end of its 3 seconds it closes the dialog, through whileAlive because the state may
// already be gone by then.
void _PaySuccessDialogState::initState()
{
    countDownTimer =
        new CountDownTimerService(3, whileAlive(this, [](_PaySuccessDialogState* self) { self->closeDialog(); }), this);
}

// Starting only now gives the cashier the full 3 seconds with the finished dialog; time spent on
// building it does not count.
void _PaySuccessDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    countDownTimer->startTimer();
}

void _PaySuccessDialogState::dispose()
{
    // A state that is disposed of before initState has no timer yet, hence the check. The timer is
    // stopped before the base class tears down what its callback would close.
    if (countDownTimer) countDownTimer->dispose();
    BaseCenterDialogState::dispose();
}

void _PaySuccessDialogState::closeByButton()
{
    // The countdown is cancelled first, so that it cannot reach 0 and ask for a second close while
    // the dialog is already closing.
    countDownTimer->cancel();
    closeDialog();
}

QWidget* _PaySuccessDialogState::buildChildWidget()
{
    const PaySuccessLayout& layout = widgetAs<BasePaySuccessDialog>()->layout;
    auto* content = new QWidget();
    // Both sides are scaled by the width factor, so the panel keeps its proportions on screens of
    // another shape.
    content->setFixedSize(roundPx(SizeAdapter::width(layout.width)), roundPx(SizeAdapter::width(layout.height)));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, roundPx(SizeAdapter::width(40)));
    column->setSpacing(roundPx(SizeAdapter::width(12)));
    column->addWidget(CommonWidget::buildSuccessHeader(trKey(layout.headerKey)));

    // Centred rows get a stretch above them to balance the one after the rows; otherwise a fixed
    // gap of 16 keeps them under the header and all the spare height falls below them.
    if (layout.rowsCentred)
        column->addStretch(1);
    else
        column->addSpacing(roundPx(SizeAdapter::width(16)));
    // The divider belongs to the large figures and is left out together with them.
    if (layout.collectedAndChange) {
        auto* figures = new QWidget();
        auto* row = new QHBoxLayout(figures);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(bigFigure(QStringLiteral("str_shoukuanjines"), layout.collectedAndChange->first,
                                 QColor::fromRgba(0xFF222222), QStringLiteral("successCollected")));
        row->addWidget(bigFigure(QStringLiteral("str_zhaolin"), layout.collectedAndChange->second,
                                 QColor::fromRgba(0xFFFF4D4F), QStringLiteral("successChange")));
        column->addWidget(figures);
        auto* divider = CommonDivider::ofSize(1);
        column->addWidget(divider);
    }
    for (const PaySuccessRow& row : layout.rows) column->addWidget(successRow(row));
    // Takes the remaining height, which keeps the close button at the bottom whatever the number
    // of rows.
    column->addStretch(1);

    // The timer pointer and the guarded close are taken as locals so that the builder below holds
    // copies of them and no pointer to the state.
    CountDownTimerService* timer = countDownTimer;
    const auto close = whileAlive(this, &_PaySuccessDialogState::closeByButton);
    // The builder reads the timer's count inside the Obx, so the button is built anew when the
    // count changes. Read outside the lambda, the number would stay at its first value.
    column->addWidget(new Obx([close, timer]() -> QWidget* {
                          CustomTextButtonWidget button;
                          button.width = 268;
                          button.height = 68;
                          // Half of the height of 68, which makes both ends of the button full
                          // half circles.
                          button.radius = 34;
                          button.backgroundColor = Qt::white;
                          button.pressedColor = QColor::fromRgba(0xFFF0F2FF);
                          button.borderWidth = 1;
                          button.borderColor = QColor::fromRgba(0xFF6C7DFF);
                          button.textColor = QColor::fromRgba(0xFF6C7DFF);
                          // The remaining seconds go into the label, so it starts with 3.
                          button.text = trArgs(QStringLiteral("str_guanbi"), {QString::number(timer->count.value())});
                          button.onPressed = close;
                          QWidget* built = button.build();
                          // Set in the builder because each rebuild yields a new widget, which
                          // would otherwise lack the name.
                          built->setObjectName(QStringLiteral("successCloseButton"));
                          return built;
                      }),
                      0, Qt::AlignHCenter);
    return content;
}
