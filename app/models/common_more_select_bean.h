#pragma once

// One entry of the shared multi-select dialog; local only, never read from JSON.

#include "models/record_fields.h"

struct CommonMoreSelectBean
{
    JInt index;
    JText name;
    JText key;
    JBool status;  // ticked

    static CommonMoreSelectBean create(int64_t index, std::string name, std::string key, bool status)
    {
        CommonMoreSelectBean bean;
        bean.index = index;
        bean.name = std::move(name);
        bean.key = std::move(key);
        bean.status = status;
        return bean;
    }

    JSON_RECORD_DECLARE(CommonMoreSelectBean)
};
