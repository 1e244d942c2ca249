#pragma once
// A new take-out order and whether the cashier has opened it (readStatus 0 not
// yet, 1 opened).

#include "routes/common/database/box_record.h"
#include "routes/common/database/type_adapter.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TakeOutNewOrderEntity : public BoxRecord
{
public:
    std::optional<QString> orderNo;
    std::optional<int64_t> shopId;
    std::optional<QString> saveTime;
    std::optional<int64_t> readStatus;

    static const std::vector<BoxField<TakeOutNewOrderEntity>>& boxFields();
    QString toString() const;
};

class TakeOutNewOrderEntityAdapter : public FieldTableAdapter<TakeOutNewOrderEntity>
{
public:
    static constexpr int kTypeId = 5;
    int typeId() const override { return kTypeId; }
};
