#pragma once
// The cashier's button switches of the shop (restaurant mode, adding goods for
// unknown codes).

#include <QObject>

#include <qcoro/qcorotask.h>
#include <vector>

#include "models/json_mapping.h"
#include "models/shop_model.h"

class CashierConfigurationService : public QObject
{
    Q_OBJECT
public:
    explicit CashierConfigurationService(QObject* parent = nullptr) : QObject(parent) {}

    std::vector<ButtonConfig> buttonConfigList;

    // The service of the GlobalController in the container; nullptr while the
    // main page is not up.
    static CashierConfigurationService* getCacheInstance();

    // Loads the switches and posts CashierConfigurationUpdateEvent; a failure
    // keeps the list and posts nothing. Never fails.
    QCoro::Task<> queryConfiguration();

    // Mark 3: the home page shows the restaurant tab and opens on it.
    bool enableRestaurantMode() const;
    // Mark 8: goods may be added for a scanned code that matches no goods.
    bool enableAddGoods() const;

private:
    // Replaces the list with the answer's buttons and posts the event; fails on
    // a damaged answer, keeping the buttons read before the damage.
    void _readButtonList(const jsonmap::Json& data);
    void _postEvent();
};
