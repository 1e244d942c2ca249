#pragma once
// The base of every page and dialog: the page object (`BaseWidget`) makes its
// state (`BaseWidgetState`), and the state builds the page's widgets. The
// build is tracked: an observable read while building (a controller's value,
// the window size, the language) rebuilds the page when it changes.
//
// Life cycle: mount() (done by the navigator, by a keep-alive container or at
// the first show) creates the state, calls initState(), builds, and after the
// first frame sets isBuildFinish and calls onBuildFinish() (which calls
// onResume()). Destroying the page calls dispose() and deletes the state.
#include "framework/common_loading_proxy.h"
#include "framework/ui/rebuild_host.h"

#include <QObject>

#include <functional>
#include <set>

class BaseWidget;

class BaseWidgetState : public QObject
{
    Q_OBJECT
public:
    BaseWidgetState() = default;
    ~BaseWidgetState() override = default;

    // The page this state belongs to; also the context for Navigator::of().
    BaseWidget* widget() const { return m_widget; }
    template <typename W>
    W* widgetAs() const
    {
        return static_cast<W*>(m_widget);
    }
    QWidget* context() const;
    bool mounted() const { return m_widget != nullptr && !m_disposed; }

    // The page has shown the window's loading overlay and not hidden it yet.
    bool isShowLoading = false;
    // The page's first frame has been drawn.
    bool isBuildFinish = false;
    // Set by onResume, cleared by onPause.
    bool isVisible = false;

    // Called once right after the state is made, before the first build.
    virtual void initState() {}
    // The page's widgets; called for the first build and for every rebuild.
    virtual QWidget* build() = 0;
    // Once, after the first frame; calls onResume. Pages start their loading here.
    virtual void onBuildFinish();
    virtual void onResume();
    virtual void onPause();
    // Shows the window's loading overlay once the first frame is drawn and the
    // page is not already loading; otherwise does nothing.
    virtual void showLoading();
    // Hides the overlay when forced, or when this page showed it and no other
    // page that showed it still waits under it.
    virtual void hideLoading(bool forceHide = false);
    // Rebuilds the page from its current state (on the next event-loop turn).
    virtual void onRefreshState();
    // Runs the change, then rebuilds.
    void setState(const std::function<void()>& change = {});
    // Called once when the page goes away; release timers and subscriptions.
    virtual void dispose() {}

    // The page's showLoading / hideLoading for a service.
    CommonLoadingProxy loadingProxy();
    // A hold of the window's loading overlay of its own, for the lookup of one
    // of the codes a till's scanner field submits, looked up side by side:
    // the overlay stays while any of them, or another wait, still holds it,
    // and while only such lookups hold it the scanner's next keys go on to
    // the field (CommonLoading::showHeldByCodeLookup). Shown on the same
    // terms as showLoading; released with the page.
    CommonLoadingProxy codeLookupHold();

private:
    friend class BaseWidget;
    void releaseHolds();
    // The holds of codeLookupHold shown and not yet hidden.
    std::set<const void*> m_holds;
    BaseWidget* m_widget = nullptr;
    bool m_disposed = false;
};

class BaseWidget : public RebuildHost
{
    Q_OBJECT
public:
    explicit BaseWidget(QWidget* parent = nullptr);
    ~BaseWidget() override;

    // Makes the page's state; each page returns a new state of its own class.
    virtual BaseWidgetState* getState() = 0;

    // Creates the state and builds the page (once; later calls do nothing).
    void mount();
    bool isMounted() const { return m_state != nullptr; }
    BaseWidgetState* state() const { return m_state; }

protected:
    QWidget* buildContent() override;
    void showEvent(QShowEvent* event) override;

private:
    BaseWidgetState* m_state = nullptr;
};
