#pragma once
// How much of a returned order line goes back: a weight for weighed goods
// (`goodsType` 2), a quantity otherwise. Completes with a real other than 0,
// or no value when closed by its close icon; a tap outside does nothing.

#include <QString>

#include <cstdint>
#include <optional>

#include "widgets/base_center_dialog.h"

class NumberEntry;

class RefundWeightDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    RefundWeightDialog(std::optional<int64_t> goodsType, QString goodsName, QWidget* parent = nullptr)
        : BaseCenterDialog(false, parent), goodsType(goodsType), goodsName(std::move(goodsName))
    {
    }
    BaseCenterDialogState* buildState() override;

    const std::optional<int64_t> goodsType;
    const QString goodsName;
};

class _RefundWeightDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    void initState() override;
    void onBuildFinish() override;
    QWidget* buildChildWidget() override;
    void confirm();

    NumberEntry* entry = nullptr;
};
