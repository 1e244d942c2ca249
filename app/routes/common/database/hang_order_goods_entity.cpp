/*
 * Describes the fields of one goods line in a table built at the first call and shared by later
 * ones, and leaves the making of its text to boxRecordText.
 */
#include "routes/common/database/hang_order_goods_entity.h"

const std::vector<BoxField<HangOrderGoodsEntity>>& HangOrderGoodsEntity::boxFields()
{
    using E = HangOrderGoodsEntity;
    // The members differ in type, and boxField wraps each as a BoxField<E> so that one vector can
    // hold them. The numbers are written out and run from 0 to 31, so moving an entry within the
    // list does not change its number; 32 is the next one free for a new field.
    static const std::vector<BoxField<E>> fields{
        boxField(0, "orderId", &E::orderId),
        boxField(1, "commodityId", &E::commodityId),
        boxField(2, "commodityName", &E::commodityName),
        boxField(3, "commoditySalesPrice", &E::commoditySalesPrice),
        boxField(4, "commodityBuyingPrice", &E::commodityBuyingPrice),
        boxField(5, "commodityNumber", &E::commodityNumber),
        boxField(6, "commodityType", &E::commodityType),
        boxField(7, "commoditySpecifications", &E::commoditySpecifications),
        boxField(8, "commodityUnit", &E::commodityUnit),
        boxField(9, "barCode", &E::barCode),
        boxField(10, "commodityImageUrl", &E::commodityImageUrl),
        boxField(11, "isNoCode", &E::isNoCode),
        boxField(12, "originalPrice", &E::originalPrice),
        boxField(13, "memberPrice", &E::memberPrice),
        boxField(14, "discountType", &E::discountType),
        boxField(15, "isPriceEdit", &E::isPriceEdit),
        boxField(16, "commission", &E::commission),
        boxField(17, "style", &E::style),
        boxField(18, "salesmanId", &E::salesmanId),
        boxField(19, "salesman", &E::salesman),
        boxField(20, "note", &E::note),
        boxField(21, "tastes", &E::tastes),
        boxField(22, "parentId", &E::parentId),
        boxField(23, "childId", &E::childId),
        boxField(24, "activityName", &E::activityName),
        boxField(25, "activityId", &E::activityId),
        boxField(26, "foldUpFold", &E::foldUpFold),
        boxField(27, "fold", &E::fold),
        boxField(28, "commodityExtraType", &E::commodityExtraType),
        boxField(29, "updateType", &E::updateType),
        boxField(30, "sunId", &E::sunId),
        boxField(31, "addMaterialId", &E::addMaterialId),
    };
    return fields;
}

// The type name is passed in by hand, so renaming the class leaves the printed name as it was
// until this literal is changed too.
QString HangOrderGoodsEntity::toString() const
{
    return boxRecordText(QStringLiteral("HangOrderGoodsEntity"), *this);
}
