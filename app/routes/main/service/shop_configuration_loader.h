#pragma once
// The shop's configuration at each login. Each configuration service (number
// plates, mobile pay, the cashier switches, the ticket templates, the shop's
// information) is in the dependency container on its own, where the area that
// reads it finds it by its type; they belong to the route current when they
// are put ("/main"), so each login loads afresh.

#include <functional>
#include <qcoro/qcorotask.h>

#include <QObject>

#include "framework/common_loading_proxy.h"

class ShopConfigurationLoader : public QObject
{
    Q_OBJECT
public:
    explicit ShopConfigurationLoader(QObject* parent = nullptr);

    // Puts a new, empty instance of each of the five services into the
    // container, in place of an earlier one; a permanent one outlives the route.
    static void putServices(bool permanent = false);

    // Shows the overlay, runs the six configuration loads side by side and, once
    // all have completed, hides the overlay and runs `onComplete`. Each load
    // handles its own back-end failure; an error that escapes one of them hides
    // the overlay and skips `onComplete`. Puts the services first when they are
    // not in the container. Returns at once; nothing runs on once this loader is gone.
    void queryConfiguration(CommonLoadingProxy loadingProxy, std::function<void()> onComplete);

private:
    QCoro::Task<> _queryConfiguration(CommonLoadingProxy loadingProxy, std::function<void()> onComplete);
};
