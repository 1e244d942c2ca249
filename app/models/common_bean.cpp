#include "models/common_bean.h"

#include "models/json_mapping_impl.h"

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(BaseModel, JF(code), JF(data), JF(message))
JSON_RECORD_DEFINE(PageModel, JF(total), JF(pages), JF(list).readOnly(), JFK("data", list).writeOnly())
