#pragma once
// A record type that is registered with the store and never stored; its type
// id stays taken.

#include "routes/common/database/type_adapter.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TestEntity
{
public:
    std::optional<QString> userName;
    std::optional<int64_t> age;
    std::optional<bool> status;
    std::optional<double> balance;
    std::optional<std::vector<QString>> tags;

    static const std::vector<BoxField<TestEntity>>& boxFields();
    QString toString() const;
};

class TestEntityAdapter : public FieldTableAdapter<TestEntity>
{
public:
    static constexpr int kTypeId = 3;
    int typeId() const override { return kTypeId; }
};
