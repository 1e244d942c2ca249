#include "models/common_more_select_bean.h"

#include "models/json_mapping_impl.h"

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(CommonMoreSelectBean, JF(index), JF(name), JF(key), JF(status))
