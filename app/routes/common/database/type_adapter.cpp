/*
 * Turns double fields into text through NumberUtil, which keeps that include out of the header.
 */
#include "routes/common/database/type_adapter.h"

#include "utils/numer_util.h"

QString BoxFieldType<double>::text(double value)
{
    return NumberUtil::doubleToString(value);
}
