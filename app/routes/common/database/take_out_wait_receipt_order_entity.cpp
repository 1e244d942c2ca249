/*
 * Ties three stored indexes to the members of the record and builds its text form from the same
 * table.
 */
#include "routes/common/database/take_out_wait_receipt_order_entity.h"

const std::vector<BoxField<TakeOutWaitReceiptOrderEntity>>& TakeOutWaitReceiptOrderEntity::boxFields()
{
    using E = TakeOutWaitReceiptOrderEntity;
    static const std::vector<BoxField<E>> fields{
        boxField(0, "orderNo", &E::orderNo),
        boxField(1, "shopId", &E::shopId),
        boxField(2, "saveTime", &E::saveTime),
    };
    return fields;
}

QString TakeOutWaitReceiptOrderEntity::toString() const
{
    // The text opens with WaitReceiptOrderEntity{, which is shorter than the class name.
    return boxRecordText(QStringLiteral("WaitReceiptOrderEntity"), *this);
}
