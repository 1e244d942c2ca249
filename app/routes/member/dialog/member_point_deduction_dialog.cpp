/*
 * Turns a typed number of points into a deduction in two steps, a query and a confirm, that share
 * queriedPoints and queriedAmount. queryPointDeductionAmount checks the field against the member's
 * points, asks MemberService for their worth and fills or clears that pair. goDeduction reads the
 * pair, never the field, so a query has to succeed before a confirm can write to MemberController.
 * Field and keypad stay in step both ways: followField copies the field's text to the keypad's
 * controller, and the keypad's onChange writes back to the focused field.
 */
#include "routes/member/dialog/member_point_deduction_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/dependency_container.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "http/http_error.h"
#include "routes/member/member_controller.h"
#include "widgets/number_key_board_widget.h"
#include "routes/member/service/member_service.h"
#include "routes/member/handler/member_event_handler.h"
#include "routes/member/widget/member_dialog_parts.h"
#include "utils/safe_util.h"
#include "widgets/common_raw_keyboard_text_field.h"
#include "widgets/common_text.h"
#include "widgets/focus_node.h"
#include "widgets/raw_keyboard_text_field_controller.h"

namespace MemberUi = MemberDialogParts;

namespace {

// The back end's value of points: a number, or a text holding one.
std::optional<Amount> pointMoneyOf(const jsonmap::Json& data)
{
    if (data.is_string()) return Amount::parse(QString::fromStdString(data.get<std::string>()));
    // dump() gives the number as its JSON text, so 12.5 is parsed from "12.5" by the same
    // Amount::parse as a text answer. Other JSON types give no amount, which goDeduction refuses.
    if (data.is_number()) return Amount::parse(QString::fromStdString(data.dump()));
    return std::nullopt;
}

}  // namespace

BaseCenterDialogState* MemberPointDeductionDialog::buildState()
{
    return new _MemberPointDeductionDialogState();
}

void _MemberPointDeductionDialogState::initState()
{
    memberController = Di::find<MemberController>();
    pointController = new RawKeyboardTextFieldController(0, MemberPointDeductionDialog::kMaxDigits, std::nullopt, this);
    pointController->initFocus();
    pointController->textChangedCallback = whileAlive(this, &_MemberPointDeductionDialogState::followField);
    // Losing the focus is ignored, so the keypad keeps the text it last followed.
    pointController->focusChangedCallback = whileAlive(this, [](_MemberPointDeductionDialogState* self, bool focused) {
        if (focused) self->followField();
    });
}

void _MemberPointDeductionDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    // The focus is asked for only after the base class has finished the build, because the field
    // that shows this controller is created in buildContentView.
    pointController->focusNode->requestFocus();
}

void _MemberPointDeductionDialogState::dispose()
{
    closer.cancel();
    BaseCenterDialogState::dispose();
}

void _MemberPointDeductionDialogState::followField()
{
    // Without this copy the next key would work on the text the keypad held before the field was
    // edited. The counter below goes up on each call, so its value changes even when the text does
    // not.
    keyBoardController.dataSource = pointController->text.peek();
    refreshCount.set(refreshCount.peek() + 1);
}

RawKeyboardTextFieldController* _MemberPointDeductionDialogState::findFocusController() const
{
    return pointController->hasFocus.peek() ? pointController : nullptr;
}

QWidget* _MemberPointDeductionDialogState::buildChildWidget()
{
    return MemberUi::cornerPanel(buildContentView(), buildBackButton(), buildCloseButton(), 1000, 860,
                                 QStringLiteral("memberDeductionPanel"));
}

QWidget* _MemberPointDeductionDialogState::buildContentView()
{
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, MemberUi::units(40), 0, 0);
    layout->setSpacing(MemberUi::units(8));
    layout->addWidget(
        MemberUi::text(trKey(QStringLiteral("str_jifendikou")), 32, MemberUi::kText, 600, Qt::AlignCenter));
    layout->addWidget(MemberUi::headerPicture(270, 150), 0, Qt::AlignHCenter);

    auto* block = new QWidget();
    // The two grey rows share this height equally: 136 less the gap of 8 leaves 64 units each,
    // room for the 56 unit field. The query button takes 120 of the width and the full height.
    block->setFixedSize(MemberUi::units(528), MemberUi::units(136));
    auto* blockRow = new QHBoxLayout(block);
    blockRow->setContentsMargins(0, 0, 0, 0);
    blockRow->setSpacing(MemberUi::units(12));
    auto* rows = new QWidget();
    auto* rowsColumn = new QVBoxLayout(rows);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(MemberUi::units(8));
    const auto greyRow = [](const QString& iconKind, const QString& label, QWidget* value) {
        auto* row = new QWidget();
        // A plain child widget paints its palette's background only with auto fill switched on.
        row->setAutoFillBackground(true);
        row->setPalette(QPalette(QColor::fromRgba(MemberUi::kFieldGrey)));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(MemberUi::units(16), 0, MemberUi::units(16), 0);
        line->addWidget(MemberUi::icon(iconKind, 28));
        line->addWidget(MemberUi::text(label, 22, MemberUi::kText));
        line->addWidget(value, 1);
        return row;
    };
    // The text is fixed when the view is built, so a new worth shows only after the refresh at the
    // end of the query.
    auto* amount = MemberUi::text(queriedAmount ? queriedAmount->toFixed(2) : QStringLiteral("0.00"), 24,
                                  MemberUi::kAccent, 600, Qt::AlignRight);
    amount->setObjectName(QStringLiteral("deductionAmount"));
    rowsColumn->addWidget(greyRow(QStringLiteral("wallet"), trKey(QStringLiteral("str_yuee")), amount), 1);
    CommonRawKeyboardTextFieldOptions field;
    field.look.height = 56;
    field.look.textAlign = Qt::AlignRight;
    field.look.backgroundColor = QColor::fromRgba(MemberUi::kFieldGrey);
    field.look.borderColor = QColor::fromRgba(MemberUi::kFieldGrey);
    field.look.hintText = trKey(QStringLiteral("str_qsrdhjf"));
    field.look.textStyle.fontSize = 22;
    auto* points = new CommonRawKeyboardTextField(pointController, field);
    points->setObjectName(QStringLiteral("deductionPointField"));
    // The focus given to the dialog (when it opens, after a tap on a key) goes to the field.
    widget()->setFocusProxy(points);
    rowsColumn->addWidget(greyRow(QStringLiteral("integral"), trKey(QStringLiteral("str_jifen")), points), 1);
    blockRow->addWidget(rows, 1);
    blockRow->addWidget(
        MemberUi::outlinedButton(trKey(QStringLiteral("str_chaxun")), 120, 136,
                                 whileAlive(this, &_MemberPointDeductionDialogState::queryPointDeductionAmount),
                                 QStringLiteral("deductionQueryButton")));
    layout->addWidget(block, 0, Qt::AlignHCenter);
    layout->addSpacing(MemberUi::units(40));

    // The keypad follows the field: rebuilt with the field's text whenever it changes.
    auto* keyboardHost = new QWidget();
    keyboardHost->setFixedWidth(MemberUi::units(528));
    auto* hostLayout = new QVBoxLayout(keyboardHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // The keypad keeps no text but its controller's, which follows the
    // focused field (refreshCount): it need not be built again for that.
    NumberKeyBoardOptions options;
    // The field's limits; without the field's focus a key changes nothing anyway.
    options.limits.maxIntegerDigits = MemberPointDeductionDialog::kMaxDigits;
    options.limits.maxDecimals = 0;
    options.confirmLabel = trKey(QStringLiteral("str_dikou"));
    options.onChange =
        whileAlive(this, [](_MemberPointDeductionDialogState* self, const std::optional<QString>& typed) {
            if (RawKeyboardTextFieldController* focused = self->findFocusController())
                focused->text.set(typed.value_or(QString()));
        });
    options.onConfirm = whileAlive(this, &_MemberPointDeductionDialogState::goDeduction);
    auto* keyboard = new NumberKeyBoardWidget(&keyBoardController, options);
    keyboard->setObjectName(QStringLiteral("deductionKeyBoard"));
    hostLayout->addWidget(keyboard);
    layout->addWidget(keyboardHost, 1, Qt::AlignHCenter);
    layout->addSpacing(MemberUi::units(40));
    return content;
}

QWidget* _MemberPointDeductionDialogState::buildBackButton()
{
    return MemberUi::backButton(whileAlive(this, [](_MemberPointDeductionDialogState* self) { self->closeDialog(); }));
}

QWidget* _MemberPointDeductionDialogState::buildCloseButton()
{
    return MemberUi::closeButton(&MemberEventHandler::closeAllMemberPage);
}

void _MemberPointDeductionDialogState::clearQueried()
{
    queriedPoints.reset();
    queriedAmount.reset();
}

void _MemberPointDeductionDialogState::queryPointDeductionAmount()
{
    const std::optional<qint64> points = SafeUtil::stringToIntMaybeNull(pointController->text.peek());
    // An empty field or one that holds no whole number stops here, before a request is made.
    if (!points) {
        ToastMan::show(trKey(QStringLiteral("str_qsrdhjf")));
        return;
    }
    const MemberInfoBean* member =
        memberController ? memberController->memberInfo ? &*memberController->memberInfo : nullptr : nullptr;
    // No controller, no member or no point balance all count as 0 points. With a balance of 120.5,
    // 120 may be queried and 121 is refused.
    const double available = member ? member->point.value_or(0.0) : 0.0;
    if (double(*points) > available) {
        ToastMan::show(trKey(QStringLiteral("str_jfyebz")));
        return;
    }
    showLoading();
    // The number is copied before the wait, so the answer is stored with the points it was asked
    // for, even if the field changes meanwhile.
    const int64_t asked = *points;
    auto query = outcomeOf(MemberService::pointValue(asked));
    // With this as the context, the callback does not run once the dialog's state has been
    // destroyed.
    QCoro::connect(std::move(query), this, [this, asked](const TaskOutcome<jsonmap::Json>& answer) {
        hideLoading();
        if (answer.failure) {
            ToastMan::showErrorMessage(answer.failure);
            clearQueried();
        } else if (answer.value.is_null()) {
            // An empty answer drops the earlier pair as a failure does, so a confirm cannot use
            // the worth of a previous query.
            clearQueried();
        } else {
            ToastMan::show(trKey(QStringLiteral("str_chaxunchengong")));
            queriedPoints = asked;
            queriedAmount = pointMoneyOf(answer.value);
        }
        onRefreshState();
    });
}

void _MemberPointDeductionDialogState::goDeduction()
{
    // The pair written is always the one of the last successful query, even
    // when the field was edited since.
    if (!queriedPoints) {
        ToastMan::show(trKey(QStringLiteral("str_qsrdhjf")));
        return;
    }
    // The amount can be missing although the points are set, when the answer was neither a number
    // nor a text that parses. Zero and negative worths are refused with the same message.
    if (!queriedAmount || queriedAmount->sign() <= 0) {
        ToastMan::show(trKey(QStringLiteral("str_dkjebxdyl")));
        return;
    }
    // The limit is the cart of the screen that opened the member dialogs.
    const auto& paidAmount = widgetAs<MemberPointDeductionDialog>()->cart.paidAmount;
    // Without a paidAmount callback the limit is a default Amount. The comparison is strict: with
    // a limit of 20.00, a worth of 20.00 passes and 20.01 is refused.
    const Amount limit = paidAmount ? paidAmount() : Amount();
    if (*queriedAmount > limit) {
        ToastMan::show(trKey(QStringLiteral("str_dkjebncgspze")));
        return;
    }
    if (memberController) {
        // The points are stored before set() is called on the amount, so whatever reacts to the
        // new amount finds the matching points. If the controller is gone, nothing is written and
        // the dialog just closes.
        memberController->deductionPoints = queriedPoints;
        memberController->deductionAmount.set(*queriedAmount);
    }
    closeDialog();
}
