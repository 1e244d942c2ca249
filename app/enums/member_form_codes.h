#pragma once
// The codes of a field of the shop's member form: what the field holds
// (`type`), whether it must be filled (`submitType`) and how it is entered
// (`textType`). Every comparison with one of these codes reads this file.

#include "enums/code_table.h"

#include <array>
#include <cstdint>
#include <optional>

// What a field holds (`type`).
namespace MemberFieldType {
inline constexpr int64_t memberField = 1;      // a field of the member record, named by its `name`
inline constexpr int64_t customAttribute = 2;  // the shop's own, kept in the member's `properties`
}  // namespace MemberFieldType

// Whether a field must be filled (`submitType`).
namespace MemberFieldSubmit {
inline constexpr int64_t required = 1;
inline constexpr int64_t optional = 2;
}  // namespace MemberFieldSubmit

// How a field is entered (`textType`).
namespace MemberFieldInput {
inline constexpr int64_t text = 1;
inline constexpr int64_t oneChoice = 3;
inline constexpr int64_t manyChoice = 4;  // the value is a JSON array of the chosen texts
}  // namespace MemberFieldInput

enum class MemberFieldEntry { text, oneChoice, manyChoice };

struct MemberFieldInputRow
{
    int64_t code;
    MemberFieldEntry entry;
};

inline constexpr std::array<MemberFieldInputRow, 3> kMemberFieldInputs = {{
    {MemberFieldInput::text, MemberFieldEntry::text},
    {MemberFieldInput::oneChoice, MemberFieldEntry::oneChoice},
    {MemberFieldInput::manyChoice, MemberFieldEntry::manyChoice},
}};

namespace MemberFieldInputs {

// How a field is entered; any code without a row is a text input.
constexpr MemberFieldEntry entry(std::optional<int64_t> code)
{
    const MemberFieldInputRow* row = codeRow(kMemberFieldInputs, code);
    return row ? row->entry : MemberFieldEntry::text;
}

constexpr bool choice(std::optional<int64_t> code)
{
    return entry(code) != MemberFieldEntry::text;
}

}  // namespace MemberFieldInputs
