#pragma once
// The amount of a sale line without barcode or goods record. Completes with the
// amount (0 allowed), or with no value when closed by the close icon or a tap
// outside the panel.

#include "widgets/base_center_dialog.h"

class NumberEntry;

class GoodsWithNoCodeDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    explicit GoodsWithNoCodeDialog(QWidget* parent = nullptr) : BaseCenterDialog(std::nullopt, parent) {}
    BaseCenterDialogState* buildState() override;

    static constexpr int kMaxIntegerDigits = 5;
    static constexpr int kMaxDecimals = 2;
};

class _GoodsWithNoCodeDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    void initState() override;
    void onBuildFinish() override;
    QWidget* buildChildWidget() override;
    void confirm();

    NumberEntry* entry = nullptr;
};
