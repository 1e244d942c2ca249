#include "models/receive_order_config_model.h"

#include "models/json_mapping_impl.h"

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(ReceiveOrderConfigModel, JF(macNo), JF(shopId), JF(type))
