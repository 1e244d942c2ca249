#include "models/taste_model.h"

#include "models/json_mapping_impl.h"

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(TasteBean, JF(id), JF(propertyName), JF(isSelect))
JSON_RECORD_DEFINE(TasteDto, JF(list))
