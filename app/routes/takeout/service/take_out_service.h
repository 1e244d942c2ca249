#pragma once
// The back end's side of take-out: awaited calls yielding the answer's data;
// they fail with HttpError.

#include <qcoro/qcorotask.h>

#include "models/json_mapping.h"

class TakeOutService
{
public:
    // Whether the shop has its online ordering channel opened (a flag, or null).
    static QCoro::Task<jsonmap::Json> queryOpenStatus();
};
