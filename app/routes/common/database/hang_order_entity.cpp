/*
 * Describes the record's fields in one table of number, name and member, and hands the record to
 * boxRecordText for its text.
 */
#include "routes/common/database/hang_order_entity.h"

const std::vector<BoxField<HangOrderEntity>>& HangOrderEntity::boxFields()
{
    using E = HangOrderEntity;
    // Built at the first call and then shared, so the returned reference stays valid.
    static const std::vector<BoxField<E>> fields{
        boxField(0, "orderId", &E::orderId),         boxField(1, "cashierId", &E::cashierId),
        boxField(2, "createTime", &E::createTime),   boxField(3, "waiterId", &E::waiterId),
        boxField(4, "waiterName", &E::waiterName),   boxField(5, "numberCard", &E::numberCard),
        boxField(6, "memberPhone", &E::memberPhone), boxField(7, "detailIds", &E::detailIds),
    };
    return fields;
}

QString HangOrderEntity::toString() const
{
    return boxRecordText(QStringLiteral("HangOrderEntity"), *this);
}
