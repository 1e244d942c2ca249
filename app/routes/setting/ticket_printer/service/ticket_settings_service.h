#pragma once
// The back end's side of the shop's ticket settings: the till's ticket
// templates of the bound shop and the catalogue of ticket attributes. Awaited
// calls yielding the answer's data; they fail with HttpError.

#include <qcoro/qcorotask.h>

#include "models/json_mapping.h"

class TicketSettingsService
{
public:
    static QCoro::Task<jsonmap::Json> queryTemplates();
    static QCoro::Task<jsonmap::Json> queryAttributes();
};
