#pragma once
// The built-in price label design, in its JSON form: 70 x 38 mm with a gap of
// 3 mm, shop name, goods name, unit, specification, barcode and retail price.
// The printing page offers it while no design is stored; it is never written
// to the design document. Pages recognise it by its id and update time.

#include "models/json_mapping.h"

#include <cstdint>

class PricelLabelDefaultEemplate
{
public:
    static constexpr int64_t kId = 1524551166169;
    static constexpr int64_t kUpdateTime = 1524878689556;

    // Built at the first call, with the captions of the language current then.
    static const jsonmap::Json& deaultModle();
};
