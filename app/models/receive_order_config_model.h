#pragma once

// One order-receiving switch of the station that is on: a switch is on when
// the back end's answer holds an entry of its `type`.

#include "models/record_fields.h"

struct ReceiveOrderConfigModel
{
    JText macNo;  // the station's device id as sent
    JInt shopId;
    JInt type;  // 0 mini-program (take-out) orders; 1 and 2 kept and sent back unchanged

    JSON_RECORD_DECLARE(ReceiveOrderConfigModel)
};
