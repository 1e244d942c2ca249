#include "models/es_balance_configuration.h"

#include "models/json_mapping_impl.h"

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(EsBalanceConfiguration, JF(id), JF(brand), JF(name), JF(ipAddress), JF(createOrUpdateTime))
JSON_RECORD_DEFINE(WeightGoodsHotkeyModel, JF(price), JF(name), JF(hotKey), JF(plu), JF(commodityId))
