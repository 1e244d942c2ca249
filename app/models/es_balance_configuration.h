#pragma once

// Barcode scales of the station (kept in the preference "esBalanceConfigrations")
// and the hot keys of a weighed-goods scale as the back end lists them.

#include <QString>

#include "enums/enum_util.h"
#include "models/record_fields.h"

// Scale maker; picks the upload protocol (DaHua over TCP, DingJian over UDP).
ZARVEK_NAMED_ENUM(EsBalanceBrand, daHua, dingJian);

struct EsBalanceConfiguration {
    JInt id;
    std::optional<EsBalanceBrand> brand;
    JText name;                // at most 15 characters
    JText ipAddress;           // dotted IPv4 address
    JText createOrUpdateTime;  // "yyyy-MM-dd HH:mm:ss" of the last save

    JSON_RECORD_DECLARE(EsBalanceConfiguration)
};

// One hot key of a DaHua scale with the weighed goods on it.
struct WeightGoodsHotkeyModel {
    JText price;
    JText name;   // null marks a free key
    JInt hotKey;
    JText plu;    // null: the upload uses the key number with leading zeros
    JInt commodityId;

    JSON_RECORD_DECLARE(WeightGoodsHotkeyModel)
};
