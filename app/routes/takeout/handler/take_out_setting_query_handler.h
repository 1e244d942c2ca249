#pragma once
// The shop's take-out settings, for the poll, the status filter and the
// acceptance count-down.

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "models/take_out_model.h"

class TakeOutSettingQueryHandler
{
public:
    // Calls back with the settings, or none when the answer has none or the
    // request failed (the failure is toasted). An ended session or a cancelled
    // request calls nobody back.
    static void doQuery(std::function<void(std::optional<TakeOutSettingModel>)> callback);
    // The settings, or none when the answer has none or the request failed (the
    // failure is toasted).
    static QCoro::Task<std::optional<TakeOutSettingModel>> doQueryAsync();
};
