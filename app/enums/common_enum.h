#pragma once
// Enumerations shared by the start-up, the cart and the settlement.

#include "enums/enum_util.h"

// Environment of the back end; only production exists.
ZARVEK_NAMED_ENUM(Environment, production);

// Kind of sale handed to the settlement: written as "retail" / "restaurant".
ZARVEK_NAMED_ENUM(IndustryMode, retail, restaurant);
