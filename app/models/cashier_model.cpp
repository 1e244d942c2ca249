#include "models/cashier_model.h"

std::string SubScreenMessage::toText() const { return JsonText::dump(toJson()); }

SubScreenMessage SubScreenMessage::fromText(std::string_view text) { return fromJson(JsonText::parse(text)); }
