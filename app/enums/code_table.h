#pragma once
// A back-end code family is a table of rows, each with its `code`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The row of a code; none for an unknown or absent code.
template <class Row, std::size_t N>
constexpr const Row* codeRow(const std::array<Row, N>& table, std::optional<int64_t> code)
{
    if (!code) return nullptr;
    for (const Row& entry : table)
        if (entry.code == *code) return &entry;
    return nullptr;
}
