#pragma once
// The shop's mobile-payment set-up, which decides whether the settlement offers
// mobile payment at all.

#include <QObject>

#include <optional>
#include <qcoro/qcorotask.h>

#include "models/json_mapping.h"
#include "models/shop_model.h"

class MobilePayConfigurationService : public QObject
{
    Q_OBJECT
public:
    explicit MobilePayConfigurationService(QObject* parent = nullptr) : QObject(parent) {}

    // Absent until a query answered with data.
    std::optional<MobilePayConfigurationBean> mobilePayConfigurationBean;

    // Loads the set-up; a failure keeps the stored one. Never fails.
    QCoro::Task<> queryConfiguration();

    // Official mobile payment is open, or else the shop's own pay codes can be used.
    bool canUseMobilePay() const;
    // The shop's own pay codes: at least one code address and `shopCodeFlag` 1.
    bool checkPersonalMobilePayOk() const;

private:
    // Keeps the set-up of an answer with data; fails on a damaged one.
    void _readConfiguration(const jsonmap::Json& data);
};
