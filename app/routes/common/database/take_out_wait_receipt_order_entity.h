/*
 * Pairs a small record of optional fields with the adapter that stores it through the table from
 * boxFields().
 */
#pragma once
// A take-out order number that the take-out poll has already seen.

#include "routes/common/database/box_record.h"
#include "routes/common/database/type_adapter.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TakeOutWaitReceiptOrderEntity : public BoxRecord
{
public:
    std::optional<QString> orderNo;
    std::optional<int64_t> shopId;
    std::optional<QString> saveTime;

    static const std::vector<BoxField<TakeOutWaitReceiptOrderEntity>>& boxFields();
    QString toString() const;
};

class TakeOutWaitReceiptOrderEntityAdapter : public FieldTableAdapter<TakeOutWaitReceiptOrderEntity>
{
public:
    // Records already stored are found by this id, so it must neither change nor be shared with
    // another adapter.
    static constexpr int kTypeId = 4;
    int typeId() const override { return kTypeId; }
};
