/*
 * Joins the clock's milliseconds and a running counter, so that two identifiers made within the
 * same millisecond still differ.
 */
#include "utils/uid_generator.h"

#include "utils/date_util.h"
#include "utils/log_util.h"

UidGenerator& UidGenerator::instance()
{
    static UidGenerator generator;
    return generator;
}

QString UidGenerator::generateUid()
{
    const QString uid = QString::number(DateUtil::now().toMSecsSinceEpoch()) + QString::number(m_counter);
    if (++m_counter > 9999) m_counter = 1000;
    MLog::d(QStringLiteral("UidGenerator >>>> uid = ") + uid);
    return uid;
}
