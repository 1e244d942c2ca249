#pragma once
// The generic question: a title ("str_tishi" when none), a message (at most
// kMessageLines lines of it, cut with "…": framework/ui/message_text.h) and a
// row of buttons. A button closes the dialog and then reports its index: the
// position of the first button with the same text.
#include "widgets/base_center_dialog.h"

#include <QStringList>

#include <functional>

class CommonConfirmDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    CommonConfirmDialog(QString title, QString message, QStringList buttonTexts, std::function<void(int)> onButtonClick,
                        QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), title(std::move(title)), message(std::move(message)),
          buttonTexts(std::move(buttonTexts)), onButtonClick(std::move(onButtonClick))
    {
    }

    BaseCenterDialogState* buildState() override;

    const QString title;
    const QString message;
    const QStringList buttonTexts;
    const std::function<void(int)> onButtonClick;
};

class _CommonConfirmDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    QWidget* buildChildWidget() override;
    // What a press of the button at `index` does.
    void pressButton(int index);
};
