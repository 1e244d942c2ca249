#pragma once

// Table-driven checks of wire records against their key tables: every key in
// table order, nulls for absent fields, the read defaults, a full example that
// survives a read and a write, and the wrong kinds that fail a read.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/json_mapping.h"

namespace recordcheck {

using jsonmap::Json;

enum class K { Int, Real, Number, Text, Bool, Any, IntList, Record, RecordList, MapOfRecordLists, Enum };

struct Key
{
    std::string key;
    K kind;
    std::optional<int> readDefault{};  // value put where the key is absent or null
    std::string enumName{};            // K::Enum: a value name of the enumeration
};

struct RecordTable
{
    std::string name;
    std::vector<Key> keys;
    std::function<Json(const Json&)> readThenWrite;
};

template <class T>
RecordTable table(std::string name, std::vector<Key> keys)
{
    return RecordTable{std::move(name), std::move(keys), [](const Json& json) { return T::fromJson(json).toJson(); }};
}

inline Json sample(K kind)
{
    switch (kind) {
    case K::Int: return 7;
    case K::Real: return 3;  // an integer, which a real field turns into a real
    case K::Number: return 5;
    case K::Text: return "文本";
    case K::Bool: return true;
    case K::Any: return Json{{"a", 1}};
    case K::IntList: return Json::array({1, 2});
    case K::Record: return Json::object();
    case K::RecordList: return Json::array({Json::object()});
    case K::MapOfRecordLists: return Json{{"k", Json::array({Json::object()})}};
    case K::Enum: return nullptr;  // the key names its own value
    }
    return nullptr;
}

inline std::vector<Json> wrongKinds(K kind)
{
    switch (kind) {
    case K::Int: return {2.5, "7", true, Json::object(), Json::array()};
    case K::Real: return {"2.5", false, Json::object(), Json::array()};
    case K::Number: return {"5", true, Json::array()};
    case K::Text: return {5, 1.5, true, Json::object(), Json::array()};
    case K::Bool: return {0, 1, "true", Json::object()};
    case K::Record: return {Json::array(), "x", 5};
    case K::RecordList: return {Json::object(), "x", Json::array({5}), Json::array({nullptr})};
    case K::IntList: return {Json::object(), Json::array({1.5}), Json::array({"1"}), Json::array({nullptr})};
    case K::MapOfRecordLists: return {Json::array(), Json{{"k", 5}}, Json{{"k", Json::array({5})}}};
    case K::Enum: return {"noSuchName", "", 0, true, Json::object()};
    case K::Any: return {};
    }
    return {};
}

inline std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

inline std::vector<std::string> keysOf(const RecordTable& table)
{
    std::vector<std::string> keys;
    for (const auto& k : table.keys) keys.push_back(k.key);
    return keys;
}

// "" when the written keys are the table's, else where they part.
inline std::string keyOrderDifference(const Json& written, const RecordTable& table)
{
    const auto got = keysOf(written);
    const auto want = keysOf(table);
    for (std::size_t i = 0; i < got.size() && i < want.size(); ++i)
        if (got[i] != want[i]) return "key " + std::to_string(i) + ": written " + got[i] + ", table " + want[i];
    if (got.size() != want.size())
        return "written " + std::to_string(got.size()) + " keys, table " + std::to_string(want.size());
    return "";
}

// Read from {} and written again: every key, in order, null unless it has a read default.
inline void checkEmptyObject(const RecordTable& table)
{
    SCOPED_TRACE(table.name);
    const Json written = table.readThenWrite(Json::object());
    ASSERT_EQ(keyOrderDifference(written, table), "");
    for (const auto& k : table.keys) {
        SCOPED_TRACE(k.key);
        const Json& value = written[k.key];
        if (!k.readDefault) {
            EXPECT_TRUE(value.is_null()) << value.dump();
        } else if (k.kind == K::Real) {
            EXPECT_TRUE(value.is_number_float());
            EXPECT_EQ(value.get<double>(), *k.readDefault);
        } else {
            EXPECT_TRUE(value.is_number_integer());
            EXPECT_EQ(value.get<int64_t>(), *k.readDefault);
        }
    }
}

// A full example read and written again gives the same keys in table order and the same values.
inline void checkFullExample(const RecordTable& table)
{
    SCOPED_TRACE(table.name);
    Json full = Json::object();
    full["unknownKey"] = "dropped";
    for (const auto& k : table.keys) full[k.key] = k.kind == K::Enum ? Json(k.enumName) : sample(k.kind);
    const Json written = table.readThenWrite(full);
    ASSERT_EQ(keyOrderDifference(written, table), "");
    for (const auto& k : table.keys) {
        SCOPED_TRACE(k.key);
        const Json& value = written[k.key];
        switch (k.kind) {
        case K::Real:
            EXPECT_TRUE(value.is_number_float());
            EXPECT_EQ(value.get<double>(), 3.0);
            break;
        case K::Record: EXPECT_TRUE(value.is_object() && !value.empty()); break;
        case K::RecordList: EXPECT_TRUE(value.is_array() && value.size() == 1 && value[0].is_object()); break;
        case K::MapOfRecordLists: EXPECT_TRUE(value.is_object() && value["k"].size() == 1); break;
        case K::Enum: EXPECT_EQ(value, k.enumName); break;
        case K::Int:
        case K::Number: EXPECT_TRUE(value.is_number_integer()); [[fallthrough]];
        default: EXPECT_EQ(value, sample(k.kind));
        }
    }
}

// A value of another kind makes the whole read fail, and the failure names the key.
inline void checkWrongKinds(const RecordTable& table)
{
    SCOPED_TRACE(table.name);
    for (const auto& k : table.keys) {
        for (const Json& wrong : wrongKinds(k.kind)) {
            SCOPED_TRACE(k.key + " = " + wrong.dump());
            Json object = Json::object();
            object[k.key] = wrong;
            try {
                table.readThenWrite(object);
                ADD_FAILURE() << "read did not fail";
            } catch (const jsonmap::JsonTypeError& e) {
                EXPECT_EQ(e.path().rfind(k.key, 0), 0u) << e.what();
            }
        }
    }
}

inline void checkAll(const std::vector<RecordTable>& tables)
{
    for (const auto& t : tables) {
        checkEmptyObject(t);
        checkFullExample(t);
        checkWrongKinds(t);
    }
}

}  // namespace recordcheck
