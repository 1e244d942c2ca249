#pragma once
// A reason of at most 20 characters before dishes are returned or a table's
// order is cancelled; the texts come from the opener. Completes with
// {type: 1, resion: the reason, possibly empty} on its button (or Enter), with
// no value from the close icon, Escape or a tap outside (where allowed).

#include "widgets/base_center_dialog.h"

class QLineEdit;

class RefundOrderDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    RefundOrderDialog(QString title, QString buttonText, QString hintText, std::optional<bool> closeOnOutsideTap = true,
                      QWidget* parent = nullptr)
        : BaseCenterDialog(closeOnOutsideTap, parent), title(std::move(title)), buttonText(std::move(buttonText)),
          hintText(std::move(hintText))
    {
    }
    BaseCenterDialogState* buildState() override;

    static constexpr int kMaxReasonLength = 20;

    const QString title;
    const QString buttonText;
    const QString hintText;
};

class _RefundOrderDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    void initState() override;
    void onBuildFinish() override;
    QWidget* buildChildWidget() override;
    void submit();

    QPointer<QLineEdit> reasonField;
};

// A yes-or-no question of the table service. Completes with 1 for confirm, 0
// for cancel, no value from the close icon, Escape or a tap outside (where
// allowed). Openers act only on 1.
class RestaurantDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    RestaurantDialog(QString title, QString content, std::optional<bool> closeOnOutsideTap = true,
                     QWidget* parent = nullptr)
        : BaseCenterDialog(closeOnOutsideTap, parent), title(std::move(title)), content(std::move(content))
    {
    }
    BaseCenterDialogState* buildState() override;

    const QString title;
    const QString content;
};

class _RestaurantDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    void initState() override;
    QWidget* buildChildWidget() override;
};
