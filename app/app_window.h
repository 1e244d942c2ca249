// The application logic's start in a window: the entry reads the route name
// the host gave the window and starts the cashier (App, route "/") or the
// customer display ("adScreenApp"); any other name starts nothing.
#ifndef ZARVEK_APP_WINDOW_H
#define ZARVEK_APP_WINDOW_H

#include "framework/ui/app_frame.h"
#include "framework/ui/navigator.h"

#include "engine/engine_api.h"

#include <QLocale>
#include <QWidget>

#include <set>

class QAbstractScrollArea;

// Routes of the main window's application frame.
class App
{
public:
    static constexpr QSize kDesignSize{1920, 1080};

    App();

    // The process-wide observer of page routes; pages subscribe to it for their route.
    static RouteAwareObserver& routeObserver();

    // The application frame: design size, translations, theme, routes, home page.
    AppFrame* buildApplicationFrame(QWidget* parent = nullptr) const;
    // The frame inside the screen-size adapter (the frame sets the adapter up).
    AppFrame* build(QWidget* parent = nullptr) const { return buildApplicationFrame(parent); }

    const QHash<QString, std::function<QWidget*(const RouteSettings&)>>& routes() const { return m_routes; }

    // Connects the parts that do not draw to the window's pages and overlay,
    // and each lower area's interface to the higher area that implements it
    // (Installed<...>): the back-end client's loading dismisser, the petty-cash
    // dialog, the way back to login, the update dialog, the pages the login page
    // opens, the dialogs of a barcode scan, the retail page's links.
    static void installHooks();
    // The steps of the end of a sale (voice, tickets, the retail cart, the
    // order list) and the shop services the settlement reads; part of installHooks.
    static void installSaleHooks();
    // The table order cart's dialogs, settlement screen and table tickets; part of installHooks.
    static void installTableHooks();

private:
    QHash<QString, std::function<QWidget*(const RouteSettings&)>> m_routes;
};

// Lists and scroll panes are dragged with a finger and with the mouse.
class DesktopScrollBehavior
{
public:
    enum class DragDevice { touch, mouse };
    std::set<DragDevice> dragDevices() const { return {DragDevice::touch, DragDevice::mouse}; }

    // Applies the behaviour to every list and scroll pane of the application.
    static void install();
    // Applies it to one list or scroll pane (what install() does to each as it
    // is first polished).
    static void grab(QAbstractScrollArea* area);
};

// What the main window becomes: its size, placement, limits and title.
struct MainWindowOptions
{
    static constexpr QSize kSize{1440, 810};
    static constexpr QSize kMinimumSize{960, 540};

    // Normal state, the size centred on its screen, the minimum size, the title;
    // then shown and focused.
    static void apply(QWidget* window, const QString& title);
    // The window title in the language of the locale, English as fallback.
    static QString titleFor(const QLocale& locale);
};

// The entry of the application logic for one window.
int appMain(const ZvAppLaunchInfo* info);

#endif
