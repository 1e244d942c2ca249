/*
 * Supplies the field table and text form that the adapter template needs from its record type.
 */
#include "routes/common/database/test_entity.h"

const std::vector<BoxField<TestEntity>>& TestEntity::boxFields()
{
    using E = TestEntity;
    // Here tags is a list field, whose elements are each checked to be text on reading.
    static const std::vector<BoxField<E>> fields{
        boxField(0, "userName", &E::userName), boxField(1, "age", &E::age),   boxField(2, "status", &E::status),
        boxField(3, "balance", &E::balance),   boxField(4, "tags", &E::tags),
    };
    return fields;
}

QString TestEntity::toString() const
{
    return boxRecordText(QStringLiteral("TestEntity"), *this);
}
