/*
 * Defines one table of indexes, names and members, from which both the stored layout and the text
 * form are made.
 */
#include "routes/common/database/take_out_new_order_entity.h"

const std::vector<BoxField<TakeOutNewOrderEntity>>& TakeOutNewOrderEntity::boxFields()
{
    using E = TakeOutNewOrderEntity;
    // Stored bytes carry the index, not the name, so a used index must keep its member.
    static const std::vector<BoxField<E>> fields{
        boxField(0, "orderNo", &E::orderNo),
        boxField(1, "shopId", &E::shopId),
        boxField(2, "saveTime", &E::saveTime),
        boxField(3, "readStatus", &E::readStatus),
    };
    return fields;
}

QString TakeOutNewOrderEntity::toString() const
{
    return boxRecordText(QStringLiteral("TakeOutNewOrderEntity"), *this);
}
