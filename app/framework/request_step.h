#pragma once
// One back-end request of a multi-step flow, under the caller's loading
// overlay: shown when the request goes out, hidden when it answers. A failure
// of the back end is shown as its message; any other failure is only logged.
// The flow goes on only when the step succeeded.

#include <QString>

#include <qcoro/qcorotask.h>

#include "framework/common_loading_proxy.h"

namespace RequestStep {

// `request` is already under way; `step` names it in the debug log.
QCoro::Task<bool> run(CommonLoadingProxy loading, QString step, QCoro::Task<> request);

// Reports the failure being handled (call it inside a catch block): an
// HttpError's message as a toast, any other exception only in the debug log.
void reportFailure(const QString& step);

}  // namespace RequestStep
