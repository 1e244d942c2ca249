#pragma once

// The shop's tastes (cooking notes); goods and order lines refer to them by id.

#include "models/record_fields.h"

struct TasteBean
{
    JInt id;
    JText propertyName;
    JBool isSelect;  // ticked on the goods information page; local state

    JSON_RECORD_DECLARE(TasteBean)
};

// Answer of the taste list.
struct TasteDto
{
    JList<TasteBean> list;

    JSON_RECORD_DECLARE(TasteDto)
};
