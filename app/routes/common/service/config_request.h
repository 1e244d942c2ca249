#pragma once
// What the shop-configuration services share: the query parameters naming the
// current shop, and the log-and-toast handling of a failed load.

#include <QString>

#include <exception>

#include "models/json_mapping.h"

namespace ConfigRequest {

// {"shopId": the bound shop}; null when no shop is bound (then left out).
jsonmap::Json shopParams();

// Logs the failure after `logPrefix`; toasts an HttpError's message only
// (another failure is only logged).
void reportHttpErrorOnly(const QString& logPrefix, std::exception_ptr error);
// Logs the failure after `logPrefix`; toasts it through ToastMan::showErrorMessage.
void reportAnyError(const QString& logPrefix, std::exception_ptr error);

}  // namespace ConfigRequest
