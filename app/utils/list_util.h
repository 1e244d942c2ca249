#pragma once
// Null-safe emptiness tests of lists: a null pointer or an empty optional is empty.

#include <optional>

class ListUtil
{
public:
    template <typename L>
    static bool isEmpty(const L& list)
    {
        return list.empty();
    }
    template <typename L>
    static bool isEmpty(const L* list)
    {
        return !list || list->empty();
    }
    template <typename L>
    static bool isEmpty(const std::optional<L>& list)
    {
        return !list || list->empty();
    }
    template <typename L>
    static bool isNotEmpty(const L& list)
    {
        return !isEmpty(list);
    }
};
