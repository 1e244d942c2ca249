#pragma once
// The number plate of a sale: at most 4 digits, typed on the keyboard or the
// on-screen keypad. Completes with the text (possibly empty) on confirm (the
// keypad's confirm key or Enter), with no value when closed by the close
// icon, Escape or a tap outside the panel.

#include "widgets/base_center_dialog.h"

class NumberEntry;

class NumberPlateDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    explicit NumberPlateDialog(QWidget* parent = nullptr) : BaseCenterDialog(std::nullopt, parent) {}
    BaseCenterDialogState* buildState() override;

    static constexpr int kMaxIntegerDigits = 4;
    static constexpr int kMaxDecimals = 0;
};

class _NumberPlateDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    void initState() override;
    void onBuildFinish() override;
    QWidget* buildChildWidget() override;
    void confirm();

    NumberEntry* entry = nullptr;
};
