#pragma once

#include "utils/list_util.h"

class ObjectUtil
{
public:
    // True for a null or empty list.
    template <typename L>
    static bool isEmpty(const L& list)
    {
        return ListUtil::isEmpty(list);
    }
};
