#pragma once
// One parked retail order; its goods lines are found through detailIds, the
// keys of their records in "hang_order_goods_box".

#include "routes/common/database/box_record.h"
#include "routes/common/database/type_adapter.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class HangOrderEntity : public BoxRecord
{
public:
    std::optional<QString> orderId;
    std::optional<int64_t> cashierId;
    std::optional<int64_t> createTime;
    std::optional<int64_t> waiterId;
    std::optional<QString> waiterName;
    std::optional<QString> numberCard;
    std::optional<QString> memberPhone;
    std::optional<std::vector<int64_t>> detailIds;

    static const std::vector<BoxField<HangOrderEntity>>& boxFields();
    QString toString() const;
};

class HangOrderEntityAdapter : public FieldTableAdapter<HangOrderEntity>
{
public:
    static constexpr int kTypeId = 1;
    int typeId() const override { return kTypeId; }
};
