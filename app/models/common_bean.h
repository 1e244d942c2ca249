#pragma once

#include "models/json_mapping.h"

// The whole answer envelope, for the caller that asks for it (only successful
// answers become one, so `code` is 0).
struct BaseModel
{
    std::optional<int64_t> code;
    jsonmap::Json data;
    std::optional<std::string> message;

    JSON_RECORD_DECLARE(BaseModel)
};

// One page of a paged list. Read from {total, pages, list}; written back with the
// items under `data`. An answer without `list` gives an absent list, not an empty one.
struct PageModel
{
    std::optional<int64_t> total;
    std::optional<int64_t> pages;
    std::optional<std::vector<jsonmap::Json>> list = std::vector<jsonmap::Json>{};

    JSON_RECORD_DECLARE(PageModel)

    // Reads each item of `list` with T's reader; an absent list gives no items.
    template <class T>
    std::vector<T> items() const
    {
        std::vector<T> out;
        if (list) {
            out.reserve(list->size());
            for (const auto& item : *list) out.push_back(T::fromJson(item));
        }
        return out;
    }
};

// Base of the paged query records: derived writers list `page` and `size` first,
// e.g. JSON_RECORD(GoodsQueryParam, JF(page), JF(size), JF(categoryId), ...).
struct QueryPage
{
    std::optional<int64_t> page;  // the first page is 1
    std::optional<int64_t> size;
};
