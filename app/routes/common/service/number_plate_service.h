#pragma once
// The shop's number-plate setting: whether plates are used and whether the
// cashier types them (type 0) or the back end draws them at settlement (type 1).

#include <QObject>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

#include "framework/rx.h"
#include "models/json_mapping.h"
#include "models/shop_model.h"

class NumberPlateService : public QObject
{
    Q_OBJECT
public:
    explicit NumberPlateService(QObject* parent = nullptr) : QObject(parent) {}

    // Absent until a query answered with data.
    std::optional<NumberPlateStatusBean> numberPlateStatusBean;
    // Raised by one with every setting received, so that number-plate controls rebuild.
    Rx<int> refreshCounter{0};

    // Loads the setting; the received one, or nothing. Never fails.
    QCoro::Task<std::optional<NumberPlateStatusBean>> queryConfiguration();
    // Asks the back end for the next plate; nothing on failure. Never fails.
    QCoro::Task<std::optional<QString>> autoGenerateNumberPlate();

private:
    // Keeps and returns the setting of an answer with data, raising the
    // counter; fails on a damaged answer.
    std::optional<NumberPlateStatusBean> _readConfiguration(const jsonmap::Json& data);
};
