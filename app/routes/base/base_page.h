// What the three page kinds share on top of the framework's page base: the
// debug lines of each life-cycle step, the page's subscription to its route on
// RouteAwareObserver::program and its listener of ClosePageEvent, which closes the page.
#ifndef ZARVEK_BASE_PAGE_H
#define ZARVEK_BASE_PAGE_H

#include "eventbus/event_bus.h"
#include "framework/ui/base_widget.h"
#include "framework/ui/navigator.h"

#include <QColor>
#include <QString>

class BasePageState : public BaseWidgetState, public RouteAware
{
    Q_OBJECT
public:
    static constexpr QRgb kDefaultBackground = 0xFFEDEFF2;

    // Pages that override these run the base's step first (creation) or last
    // (disposal).
    void initState() override;
    void onBuildFinish() override;
    void dispose() override;

    void didPush() override;

    // The page's short identity in the log: its type name, "#" and a short hash.
    QString pageIdentity() const;

    // A widget filled with the colour.
    static QWidget* filled(QWidget* child, QColor colour);

protected:
    EventSubscription closePageEventSubscription;

private:
    void subscribeToRoute();
    bool m_routeSubscribed = false;
};

#endif
