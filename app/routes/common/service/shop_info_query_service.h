#pragma once
// Refreshes the stored shop names from the back end after each start of the
// main page.

#include <QObject>

#include <qcoro/qcorotask.h>

class ShopInfoQueryService : public QObject
{
    Q_OBJECT
public:
    explicit ShopInfoQueryService(QObject* parent = nullptr) : QObject(parent) {}

    // Stores `shopName` and `shopShortName`; a failure leaves them. Never fails.
    QCoro::Task<> doQueryAsync();
};
