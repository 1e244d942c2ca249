/*
 * Takes a phone number from the on-screen keypad or the text field and logs that member in. The
 * typed text is held twice, by the input controller and by the keypad's controller, and each side
 * copies its changes to the other so that both can continue the same number. Confirming on either
 * side ends in login, which refuses an empty entry and leaves the rest to the member controller.
 * The archive list can be opened on top, and the input is switched off for as long as it is open.
 */
#include "routes/member/dialog/member_login_dialog.h"

#include <QVBoxLayout>

#include "framework/dependency_container.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/member/member_controller.h"
#include "widgets/number_key_board_widget.h"
#include "routes/member/dialog/member_archives_dialog.h"
#include "routes/member/handler/member_event_handler.h"
#include "routes/member/widget/member_dialog_parts.h"
#include "widgets/raw_keyboard_text_field.h"
#include "widgets/text_field_controller.h"
#include "widgets/common_text.h"
#include "widgets/focus_node.h"

namespace MemberUi = MemberDialogParts;

BaseCenterDialogState* MemberLoginDialog::buildState()
{
    return new _MemberLoginDialogState();
}

void MemberLoginDialog::show(MemberCartContext cart)
{
    (void)MemberDialogParts::open(new MemberLoginDialog(std::move(cart)), false);
}

void _MemberLoginDialogState::initState()
{
    memberController = Di::find<MemberController>();
    inputController = new TextFieldController(this);
    inputController->initFocus();
    // Carries text from the field over to the keypad. Without it, typing 138 on a keyboard and
    // then tapping 5 would continue from the keypad's older text instead of giving 1385.
    inputController->keyCallback = whileAlive(
        this, [](_MemberLoginDialogState* self) { self->keyBoardController.dataSource = self->inputController->text; });
}

void _MemberLoginDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    // Typing can start at once, without a tap on the field first.
    inputController->focusNode->requestFocus();
}

void _MemberLoginDialogState::dispose()
{
    // Stops the close events first, so that one arriving during disposal does not go back a route
    // on behalf of this dialog.
    closer.cancel();
    BaseCenterDialogState::dispose();
}

QWidget* _MemberLoginDialogState::buildChildWidget()
{
    auto* column = new QWidget();
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, MemberUi::units(40), 0, 0);
    layout->setSpacing(0);
    auto* middle = new QWidget();
    middle->setFixedWidth(MemberUi::units(528));
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->setSpacing(0);
    middleLayout->addWidget(buildTitle());
    middleLayout->addWidget(buildInputLabel());
    middleLayout->addSpacing(MemberUi::units(40));
    // The keypad has the stretch, so it takes the height that title, field and spacings leave.
    middleLayout->addWidget(buildKeyBoard(), 1);
    middleLayout->addSpacing(MemberUi::units(40));
    layout->addWidget(middle, 1, Qt::AlignHCenter);
    return MemberUi::cornerPanel(column, buildMemberArchiveButton(), buildCloseButton(), 1000, 860,
                                 QStringLiteral("memberLoginPanel"));
}

QWidget* _MemberLoginDialogState::buildTitle()
{
    auto* title = new QWidget();
    auto* layout = new QVBoxLayout(title);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(MemberUi::units(8));
    auto* caption =
        MemberUi::text(trKey(QStringLiteral("str_huiyuandenglu")), 32, MemberUi::kText, 600, Qt::AlignCenter);
    caption->setObjectName(QStringLiteral("memberLoginTitle"));
    layout->addWidget(caption);
    layout->addWidget(MemberUi::headerPicture(370, 192), 0, Qt::AlignHCenter);
    return title;
}

QWidget* _MemberLoginDialogState::buildInputLabel()
{
    RawKeyboardTextFieldOptions options;
    options.look.height = 64;
    options.look.hintText = trKey(QStringLiteral("str_qsrusjh"));
    options.look.textStyle.fontSize = 28;
    options.look.backgroundColor = QColor::fromRgba(MemberUi::kFieldGrey);
    auto* field = new RawKeyboardTextField(inputController, whileAlive(this, &_MemberLoginDialogState::login), options);
    field->setObjectName(QStringLiteral("memberLoginInput"));
    // The focus given to the dialog (when it opens, after a tap on a key) goes to the input.
    widget()->setFocusProxy(field);
    return field;
}

QWidget* _MemberLoginDialogState::buildKeyBoard()
{
    NumberKeyBoardOptions options;
    // A phone number has no decimal part.
    options.limits.maxDecimals = 0;
    options.onChange = whileAlive(this, [](_MemberLoginDialogState* self, const std::optional<QString>& typed) {
        // The opposite direction to keyCallback: the keypad's text goes into the field's
        // controller, and the refresh makes it visible.
        self->inputController->text = typed;
        self->onRefreshState();
    });
    options.onConfirm = whileAlive(this, &_MemberLoginDialogState::login);
    auto* keyboard = new NumberKeyBoardWidget(&keyBoardController, options);
    keyboard->setObjectName(QStringLiteral("memberLoginKeyBoard"));
    return keyboard;
}

QWidget* _MemberLoginDialogState::buildMemberArchiveButton()
{
    return MemberUi::outlinedButton(trKey(QStringLiteral("str_huiyuandangan")), 120, 48,
                                    whileAlive(this, &_MemberLoginDialogState::openArchives),
                                    QStringLiteral("memberArchiveButton"));
}

QWidget* _MemberLoginDialogState::buildCloseButton()
{
    return MemberUi::closeButton(&MemberEventHandler::closeAllMemberPage);
}

void _MemberLoginDialogState::login()
{
    // A text never set and an empty one are treated alike: both show the hint and send nothing.
    const QString entered = inputController->text.value_or(QString());
    if (entered.isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_qsrusjh")));
        return;
    }
    if (!memberController) return;
    // The controller calls back later, when this dialog may already be closed; whileAlive ties the
    // callback to the state's lifetime. Just this dialog is closed, not the whole stack.
    memberController->login(entered, whileAlive(this, [](_MemberLoginDialogState* self) { self->closeDialog(); }));
}

void _MemberLoginDialogState::onVisibilityChanged(bool visible)
{
    // Also called directly by openArchives, as the switch for the input while another dialog
    // covers this one.
    inputController->enabled = visible;
}

void _MemberLoginDialogState::openArchives()
{
    // Keys typed into the archive list's search must not reach this input.
    onVisibilityChanged(false);
    RouteFuture closed = MemberDialogParts::open(new MemberArchivesDialog(widgetAs<MemberLoginDialog>()->cart), true);
    // Runs for whatever result the list closes with, since the input has to be enabled again in
    // each case. Enabling comes before the focus request, so the field that receives the focus
    // already accepts keys.
    QCoro::connect(routeResult(closed), this, [this](const QVariant&) {
        onVisibilityChanged(true);
        inputController->focusNode->requestFocus();
    });
}
