#pragma once
// The generic question: a title ("str_tishi" when none), its words
// (widgets/alert_message.h: the program's own whole, what a peer sent
// bounded, the question and buttons always shown) and a row of buttons. A
// button closes the dialog and then reports its index: the position of the
// first button with the same text.
#include "widgets/alert_message.h"
#include "widgets/base_center_dialog.h"

#include <QStringList>

#include <functional>

class CommonConfirmDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    // A question of the program's own words.
    CommonConfirmDialog(QString title, QString message, QStringList buttonTexts, std::function<void(int)> onButtonClick,
                        QWidget* parent = nullptr)
        : CommonConfirmDialog(std::move(title), AlertMessage{.text = std::move(message)}, std::move(buttonTexts),
                              std::move(onButtonClick), parent)
    {
    }
    CommonConfirmDialog(QString title, AlertMessage words, QStringList buttonTexts,
                        std::function<void(int)> onButtonClick, QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), title(std::move(title)), words(std::move(words)),
          message(this->words.text), buttonTexts(std::move(buttonTexts)), onButtonClick(std::move(onButtonClick))
    {
    }

    BaseCenterDialogState* buildState() override;

    const QString title;
    const AlertMessage words;
    // Its text (words.text).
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
