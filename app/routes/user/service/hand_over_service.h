#pragma once
// The back end's side of the cashier's running shift at this station: its
// figures and its close. The shift is named by the session's shop and user and
// by the station number, read when each request goes out. Awaited; fails with
// HttpError.

#include <qcoro/qcorotask.h>

#include "models/json_mapping.h"

class HandOverService
{
public:
    // shopId, userId and macNo of the session as it stands now.
    static jsonmap::Json shiftParams();

    // The shift's figures (a HandOverInfoModel object, or null).
    static QCoro::Task<jsonmap::Json> queryHandOverInfo();
    // Ends the shift on the back end.
    static QCoro::Task<> closeShift();
};
