#pragma once
// The petty-cash prompt: one amount (the float of the cash drawer) typed on the
// keyboard or the on-screen keypad and sent to the back end. It closes only
// with a successful submission, with the result true.

#include <QPointer>

#include <qcoro/qcorotask.h>

#include "framework/rx.h"
#include "framework/ui/base_widget.h"
#include "common/number_key_board_controller.h"

class RawKeyboardTextFieldController;
class NumberKeyBoardWidget;

class PettyCashDialog : public BaseWidget
{
    Q_OBJECT
public:
    explicit PettyCashDialog(QWidget* parent = nullptr) : BaseWidget(parent) {}
    BaseWidgetState* getState() override;

    // Opens the dialog over the window, a tap outside doing nothing, and yields
    // true once the amount was submitted. PettyCashService's way to show it.
    static QCoro::Task<bool> showForPettyCashService();

    static constexpr int kMaxIntegerDigits = 7;
    static constexpr int kMaxDecimals = 2;
};

class _PettyCashDialogState : public BaseWidgetState
{
    Q_OBJECT
public:
    RawKeyboardTextFieldController* _textFieldController = nullptr;
    NumberKeyBoardController numberKeyBoardController;
    Rx<int> keyBoardVersion{0};

    void initState() override;
    QWidget* build() override;
    void onBuildFinish() override;

    // Checks the amount and sends it; on success closes the dialog with true.
    void submitPettyCash();

    QWidget* buildTitle();
    QWidget* buildTextField();
    QWidget* buildKeyBoard();

private:
    void followField();
    void close(bool submitted);

    bool m_submitting = false;
};
