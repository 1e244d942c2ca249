#pragma once
// The member log-in dialog: the member's mobile or card number typed on the
// keyboard (or a device that types like one) or on the on-screen keypad;
// confirm logs the member in at the till through MemberController, which
// re-prices the cart. The archive button opens the member archive list.

#include <QPointer>

#include "common/number_key_board_controller.h"
#include "routes/member/dialog/member_dialog_closer.h"
#include "routes/member/member_links.h"
#include "widgets/base_center_dialog.h"

class MemberController;
class TextFieldController;

class MemberLoginDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    explicit MemberLoginDialog(MemberCartContext cart = {}, QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), cart(std::move(cart))
    {
    }
    BaseCenterDialogState* buildState() override;
    // Opens the dialog over the window; the caller does not wait.
    static void show(MemberCartContext cart);

    const MemberCartContext cart;
};

class _MemberLoginDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    _MemberLoginDialogState() : closer(QStringLiteral("MemberLoginDialog")) {}
    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildChildWidget() override;

    void login();
    void onVisibilityChanged(bool visible);
    void openArchives();

    QWidget* buildTitle();
    QWidget* buildInputLabel();
    QWidget* buildKeyBoard();
    QWidget* buildMemberArchiveButton();
    QWidget* buildCloseButton();

    TextFieldController* inputController = nullptr;
    NumberKeyBoardController keyBoardController;
    MemberDialogCloser closer;
    QPointer<MemberController> memberController;
};
