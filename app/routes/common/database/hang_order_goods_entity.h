/*
 * Keeps each value of the line as an optional, so that an unset field stays apart from zero, false
 * or an empty text. The adapter reads and writes the record through the table from boxFields(),
 * and an unset field is written as an empty value and comes back unset.
 */
#pragma once
// One goods line of a parked order.

#include "routes/common/database/box_record.h"
#include "routes/common/database/type_adapter.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class HangOrderGoodsEntity : public BoxRecord
{
public:
    std::optional<QString> orderId;
    std::optional<QString> commodityId;
    std::optional<QString> commodityName;
    std::optional<double> commoditySalesPrice;
    std::optional<double> commodityBuyingPrice;
    std::optional<double> commodityNumber;
    std::optional<int64_t> commodityType;
    std::optional<QString> commoditySpecifications;
    std::optional<QString> commodityUnit;
    std::optional<QString> barCode;
    std::optional<QString> commodityImageUrl;
    std::optional<bool> isNoCode;
    std::optional<double> originalPrice;
    std::optional<double> memberPrice;
    std::optional<int64_t> discountType;
    std::optional<bool> isPriceEdit;
    std::optional<double> commission;
    std::optional<int64_t> style;
    std::optional<int64_t> salesmanId;
    std::optional<QString> salesman;
    std::optional<QString> note;
    std::optional<QString> tastes;
    std::optional<int64_t> parentId;
    std::optional<int64_t> childId;
    std::optional<QString> activityName;
    std::optional<int64_t> activityId;
    std::optional<int64_t> foldUpFold;
    std::optional<double> fold;
    std::optional<int64_t> commodityExtraType;
    std::optional<int64_t> updateType;
    std::optional<QString> sunId;
    std::optional<QString> addMaterialId;

    // FieldTableAdapter walks this table in both directions, so a member takes part in storage
    // only through an entry here.
    static const std::vector<BoxField<HangOrderGoodsEntity>>& boxFields();
    QString toString() const;
};

class HangOrderGoodsEntityAdapter : public FieldTableAdapter<HangOrderGoodsEntity>
{
public:
    // Must differ from the ids of the other adapters (3, 4 and 5 belong to the test and take-out
    // records) and stay the same while records marked with it exist.
    static constexpr int kTypeId = 2;
    int typeId() const override { return kTypeId; }
};
