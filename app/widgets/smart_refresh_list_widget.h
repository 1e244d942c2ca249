#pragma once
// The pull-to-refresh list: shows a list under a header that a pull-down
// reveals (release to refresh) and a footer that a pull-up at the end loads
// more with. The states come from the list's RefreshController, which the
// paging controller sets; the gestures run the page's two actions.
//
// Gestures: dragging the list down past its top (60 px) and releasing
// refreshes; dragging it up past its end and releasing loads more; on a mouse
// wheel one turn past the top or the end does the same. A tap on the footer
// retries a failed page. A list rebuilt with the same controller keeps its
// place. Rows that carry the property kRowKey (a text unique in the list) can
// be held where they stand on screen while rows are added above them.
#include "common/refresh_controller.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class QLabel;
class QMouseEvent;
class QScrollArea;
class QStackedLayout;
class QWindow;

struct SmartRefreshListOptions
{
    // Replaces the default header.
    QWidget* header = nullptr;
    // Replaces the no-more-data text; an empty text shows nothing.
    std::optional<QString> bodyText;
};

class SmartRefreshListWidget : public QWidget
{
    Q_OBJECT
public:
    SmartRefreshListWidget(RefreshController* controller, std::function<void()> onLoad, std::function<void()> onRefresh,
                           QWidget* list, SmartRefreshListOptions options = {}, QWidget* parent = nullptr);
    ~SmartRefreshListWidget() override;

    static constexpr int kHeaderHeight = 60;  // pixels
    static constexpr int kFooterHeight = 60;
    static constexpr int kFooterContent = 55;
    static constexpr int kCompletedMs = 1000;

    // What a finished gesture does.
    void pullDown();
    void pullUp();

    // The row property that names a row across rebuilds of the list.
    static constexpr const char* kRowKey = "rowKey";
    // Before the list's rows are replaced: the row at the top of the view
    // stays where it stands on screen as the new rows are laid out (also in a
    // list rebuilt with the same controller), so rows added above it appear
    // above the view and a finger on the list stays on its row. Held until the
    // cashier moves or taps the list; a list at its top holds nothing (the new
    // rows show there).
    void holdTopRow();
    // Runs `apply` (a change of the list's rows) once no press is down on the
    // list: at once, or right after the release has reached the row it was
    // pressed on, so that a tap lands on the rows the finger came down on and
    // no pressed row is rebuilt under it. A press counts from the moment the
    // window receives it, also while the drag scroller still holds it back
    // from the row. A newer call replaces one that still waits (its answer is
    // newer). Hiding the list ends the wait.
    void applyWhenReleased(std::function<void()> apply);
    bool isWaitingForRelease() const { return bool(m_waitingForRelease); }
    // applyWhenReleased on this list for a model that outlives it: once the
    // list is gone, a change runs at once.
    std::function<void(std::function<void()> apply)> changeGate();

    QScrollArea* scrollArea() const { return m_scroll; }
    // The texts shown now (empty while an indicator or nothing shows).
    QString headerText() const;
    QString footerText() const;
    bool isHeaderShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class Pull { none, down, up };
    void showHeader();
    void showFooter();
    void setPullDistance(Pull pull, int distance);
    bool atTop() const;
    bool atEnd() const;
    bool isInside(QObject* object) const;
    // A press or release of the left button as the window received it.
    void notePress(QWindow* window, const QMouseEvent* event);
    bool isPressDown() const { return m_pressed || m_pressedInWindow; }
    // Puts the held row back where it stood, once it has been laid out.
    void keepHeldRow();
    // The change that waited for the release, unless a press is down again.
    void applyWaiting();
    void applyWaitingLater();

    QPointer<RefreshController> m_controller;
    std::function<void()> m_onLoad;
    std::function<void()> m_onRefresh;
    SmartRefreshListOptions m_options;

    QWidget* m_header = nullptr;
    QStackedLayout* m_headerStack = nullptr;
    QLabel* m_headerText = nullptr;
    QWidget* m_headerBusy = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_footer = nullptr;
    QLabel* m_footerText = nullptr;
    QWidget* m_footerBusy = nullptr;

    bool m_pulledRefresh = false;  // the refresh shown in the header was pulled here
    Pull m_pull = Pull::none;
    int m_pullDistance = 0;
    QPoint m_pressPos;
    int m_pressScroll = 0;
    bool m_pressed = false;
    // The left button went down on the list's rows and is not up yet (the row
    // itself may see the press only later, or never if it becomes a drag).
    bool m_pressedInWindow = false;
    bool m_dragging = false;
    bool m_cancelling = false;  // sending the pressed control its cancelled release
    std::unique_ptr<ClockTimer> m_completedTimer;
    std::function<void()> m_waitingForRelease;
    // The held row of the controller has been laid out in this list.
    bool m_heldPlaced = false;
};
