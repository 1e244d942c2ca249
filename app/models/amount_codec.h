#pragma once
// How a record field of money or quantity (std::optional<Amount>) is read and
// written: from any JSON number, to a real, so a record writes the same text
// it wrote when the field was a real.

#include "models/json_mapping_impl.h"
#include "models/amount.h"

namespace jsonmap {

template <>
struct Codec<Amount>
{
    static Amount read(const Json& v)
    {
        if (v.is_number_float()) return Amount::fromReal(v.get<double>());
        if (v.is_number_unsigned()) return Amount(v.get<uint64_t>());
        if (v.is_number_integer()) return Amount(v.get<int64_t>());
        throwTypeError("real", v);
    }
    static Json write(const Amount& value) { return Json(value.toReal()); }
};

}  // namespace jsonmap
