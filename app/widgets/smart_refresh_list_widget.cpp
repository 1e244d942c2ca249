/*
 * Stacks a collapsible header over a scroll area holding the caller's list and a footer, and turns
 * drags and wheel turns into refresh and load requests. A filter on the whole application watches
 * the mouse. It moves the scroll bar itself, turns travel past an end into a pull distance, and on
 * release calls pullDown() or pullUp(). These put the RefreshController into its new state before
 * running the page's callback, and the controller's signals come back to showHeader() and
 * showFooter(). The same filter tracks presses, so that row changes can wait for the release, and
 * notices when a held row has been laid out again.
 */
#include "widgets/smart_refresh_list_widget.h"

#include "framework/clock.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "widgets/custom_activity_indicator.h"
#include "widgets/scroll_place.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

namespace {
const QColor kTextColor(0xFFA0A0A0);

QLabel* hintLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont font = label->font();
    // setPixelSize() accepts only sizes above zero, so a very small scale still gives 1.
    font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(16))));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kTextColor);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The kit's spinning indicator, shown while a page loads.
QWidget* busyIndicator(QWidget* parent)
{
    CustomActivityIndicator* indicator = LoadingIndicator::build();
    indicator->setParent(parent);
    indicator->setObjectName(QStringLiteral("refreshBusyIndicator"));
    return indicator;
}
}  // namespace

// With a caller's header, m_headerText and m_headerBusy stay null; code that touches them has to
// check first. The controller may be null too: the list then scrolls but neither refreshes nor
// loads.
SmartRefreshListWidget::SmartRefreshListWidget(RefreshController* controller, std::function<void()> onLoad,
                                               std::function<void()> onRefresh, QWidget* list,
                                               SmartRefreshListOptions options, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onLoad(std::move(onLoad)), m_onRefresh(std::move(onRefresh)),
      m_options(std::move(options))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: the caller's, or the icon (indicator while refreshing) left of the text.
    m_header = new QWidget(this);
    m_header->setFixedHeight(0);
    if (m_options.header) {
        auto* own = new QVBoxLayout(m_header);
        own->setContentsMargins(0, 0, 0, 0);
        own->addWidget(m_options.header);
    } else {
        auto* row = new QHBoxLayout(m_header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(qRound(SizeAdapter::width(10)));
        row->addStretch(1);
        m_headerBusy = busyIndicator(m_header);
        row->addWidget(m_headerBusy);
        m_headerText = hintLabel(m_header);
        row->addWidget(m_headerText);
        row->addStretch(1);
    }
    column->addWidget(m_header);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content grows to at least the height of the view, so with a short list the stretch below
    // takes up the spare room and the footer sits at the bottom edge.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    if (list) contentColumn->addWidget(list);
    contentColumn->addStretch(1);

    // Footer: always shown under the list, its content centred.
    m_footer = new QWidget(content);
    m_footer->setFixedHeight(kFooterHeight);
    m_footer->setCursor(Qt::PointingHandCursor);
    auto* footerBox = new QHBoxLayout(m_footer);
    // The odd pixel goes below: with 60 and 55 the margins are 2 and 3, which leaves exactly 55
    // for the content.
    footerBox->setContentsMargins(0, (kFooterHeight - kFooterContent) / 2, 0, (kFooterHeight - kFooterContent + 1) / 2);
    m_footerBusy = busyIndicator(m_footer);
    m_footerText = hintLabel(m_footer);
    footerBox->addStretch(1);
    footerBox->addWidget(m_footerBusy);
    footerBox->addWidget(m_footerText);
    footerBox->addStretch(1);
    contentColumn->addWidget(m_footer);
    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);

    if (m_controller) {
        // The offset is stored in the controller, not in this widget, so it is still there for a
        // list rebuilt with the same controller.
        ScrollPlace::keep(m_scroll, m_controller, &m_controller->scrollOffset);
        connect(m_controller, &RefreshController::headerStateChanged, this, [this] { showHeader(); });
        connect(m_controller, &RefreshController::footerStateChanged, this, [this] { showFooter(); });
    }
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { keepHeldRow(); });
    // Installed on the application because presses go to the rows and their children, not to this
    // widget. The filter therefore sees events of unrelated widgets as well and has to sort them
    // out with isInside().
    qApp->installEventFilter(this);
    // The controller may already be refreshing or loading when the list is built, and no signal
    // would tell of that.
    showHeader();
    showFooter();
}

SmartRefreshListWidget::~SmartRefreshListWidget()
{
    // Done here while the object is still whole: the child widgets are deleted later, in the
    // QWidget destructor.
    qApp->removeEventFilter(this);
}

// Reached from a released drag and from the wheel. A refresh that already runs is left alone, so
// repeated wheel turns start only one.
void SmartRefreshListWidget::pullDown()
{
    if (!m_controller || m_controller->headerState() == RefreshHeaderState::refreshing) return;
    // Set before beginRefresh(), so that a state change signalled from there finds the flag and
    // showHeader() opens the header.
    m_pulledRefresh = true;
    // The timer of the refresh before may still be running; its callback would clear
    // m_pulledRefresh and settle the header in the middle of this one.
    m_completedTimer.reset();
    m_controller->beginRefresh();
    if (m_onRefresh) m_onRefresh();
}

// Passes only from the idle and failed footer states, and not while a refresh runs, so a load and
// a refresh are not started on top of each other from here.
void SmartRefreshListWidget::pullUp()
{
    if (!m_controller) return;
    const RefreshFooterState footer = m_controller->footerState();
    if (footer == RefreshFooterState::loading || footer == RefreshFooterState::noMore) return;
    if (m_controller->headerState() == RefreshHeaderState::refreshing) return;
    m_controller->beginLoad();
    if (m_onLoad) m_onLoad();
}

QString SmartRefreshListWidget::headerText() const
{
    return m_headerText && m_header->height() > 0 ? m_headerText->text() : QString();
}

QString SmartRefreshListWidget::footerText() const
{
    // Asks relative to the footer, so the answer does not depend on whether the list itself is on
    // screen.
    return m_footerText->isVisibleTo(m_footer) ? m_footerText->text() : QString();
}

bool SmartRefreshListWidget::isHeaderShown() const
{
    return m_header->height() > 0;
}

// Chooses by priority: a drag in progress, then a refresh not pulled here, then the controller's
// state. State changes during a downward pull are not lost, as setPullDistance() calls this again
// when the pull ends.
void SmartRefreshListWidget::showHeader()
{
    const RefreshHeaderState state = m_controller ? m_controller->headerState() : RefreshHeaderState::idle;
    auto show = [this](int height, bool busy, const QString& key) {
        m_header->setFixedHeight(height);
        // A caller's header only changes its height; it has no text or indicator to set.
        if (!m_headerText) return;
        m_headerBusy->setVisible(busy);
        m_headerText->setText(key.isEmpty() ? QString() : Translations::text(key));
    };
    if (m_pull == Pull::down) {
        // The header follows the pull up to 120 pixels, and the text changes at 60. A distance of
        // 45 shows 45 pixels and the first text; 150 shows 120 and the release text.
        show(qMin(m_pullDistance, kHeaderHeight * 2), false,
             m_pullDistance >= kHeaderHeight ? QStringLiteral("str_shifangshuaxin")
                                             : QStringLiteral("str_xialashuaxin"));
        return;
    }
    if (!m_pulledRefresh) {
        // A reload the page started itself shows no header.
        show(0, false, {});
        // Nothing will be shown for this result, so it is settled at once instead of after
        // kCompletedMs. The controller is not null here: without one the state is idle.
        if (state == RefreshHeaderState::completed || state == RefreshHeaderState::failed) m_controller->settleHeader();
        return;
    }
    switch (state) {
    case RefreshHeaderState::refreshing: show(kHeaderHeight, true, QStringLiteral("str_zhengzaishuaxin")); break;
    case RefreshHeaderState::completed:
        show(kHeaderHeight, false, QStringLiteral("str_shuaxinwancheng"));
        m_completedTimer = Clock::instance().singleShot(kCompletedMs, this, [this] {
            m_pulledRefresh = false;
            if (m_controller) m_controller->settleHeader();
            showHeader();
        });
        break;
    case RefreshHeaderState::failed:
        // The page shows the error itself; the header just closes.
        m_pulledRefresh = false;
        m_controller->settleHeader();
        show(0, false, {});
        break;
    case RefreshHeaderState::idle:
        m_pulledRefresh = false;
        show(0, false, {});
        break;
    }
}

void SmartRefreshListWidget::showFooter()
{
    const RefreshFooterState state = m_controller ? m_controller->footerState() : RefreshFooterState::idle;
    QString text;
    bool busy = false;
    switch (state) {
    case RefreshFooterState::idle:
        text = Translations::text(m_pull == Pull::up && m_pullDistance >= kFooterHeight ? QStringLiteral("str_sfjzgdsj")
                                                                                        : QStringLiteral("str_sljzgd"));
        break;
    case RefreshFooterState::loading: busy = true; break;
    case RefreshFooterState::failed: text = Translations::text(QStringLiteral("str_jzsbdjcs")); break;
    case RefreshFooterState::noMore:
        // A body text that is set but empty is kept as it is; the label is then hidden below.
        text = m_options.bodyText ? *m_options.bodyText : Translations::text(QStringLiteral("str_mygdsjl"));
        break;
    }
    m_footerBusy->setVisible(busy);
    m_footerText->setVisible(!busy && !text.isEmpty());
    m_footerText->setText(text);
}

// Keeps the two fields in step: a direction is stored only with a distance above zero. Both ends
// are redrawn because a drag can go from one to the other.
void SmartRefreshListWidget::setPullDistance(Pull pull, int distance)
{
    m_pull = distance > 0 ? pull : Pull::none;
    m_pullDistance = qMax(0, distance);
    showHeader();
    showFooter();
}

// When the content fits the view, minimum and maximum are equal and atTop() and atEnd() are both
// true; the wheel's direction then decides.
bool SmartRefreshListWidget::atTop() const
{
    return m_scroll->verticalScrollBar()->value() <= m_scroll->verticalScrollBar()->minimum();
}

bool SmartRefreshListWidget::atEnd() const
{
    return m_scroll->verticalScrollBar()->value() >= m_scroll->verticalScrollBar()->maximum();
}

bool SmartRefreshListWidget::isInside(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    QWidget* viewport = m_scroll->viewport();
    // Null and objects that are not widgets give false. So does a dialog parented to a row, since
    // isAncestorOf() stops at window borders.
    return widget && (widget == viewport || viewport->isAncestorOf(widget));
}

// Finds the topmost visible keyed row that reaches below the view's upper edge and stores its
// distance from that edge. A row at 300 with the bar at 320 gives -20: it is cut by 20 pixels.
void SmartRefreshListWidget::holdTopRow()
{
    if (!m_controller) return;
    m_controller->heldRow.reset();
    // Until a Move event shows that the row has its new place, keepHeldRow() must not scroll by
    // the old layout.
    m_heldPlaced = false;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    if (bar->value() <= bar->minimum()) return;
    QWidget* content = m_scroll->widget();
    QWidget* top = nullptr;
    int topY = 0;
    for (QWidget* row : content->findChildren<QWidget*>()) {
        if (!row->property(kRowKey).isValid() || !row->isVisibleTo(content)) continue;
        const int y = row->mapTo(content, QPoint(0, 0)).y();
        // Skips rows that end at or above the edge, and rows no higher than the best one so far;
        // findChildren() does not return them in screen order.
        if (y + row->height() <= bar->value() || (top && y >= topY)) continue;
        top = row;
        topY = y;
    }
    if (top) m_controller->heldRow = RefreshController::HeldRow{top->property(kRowKey).toString(), topY - bar->value()};
}

void SmartRefreshListWidget::applyWhenReleased(std::function<void()> apply)
{
    if (!isPressDown()) {
        // Drops an older change that still waits, which would otherwise run after this newer one
        // and undo it.
        m_waitingForRelease = nullptr;
        if (apply) apply();
        return;
    }
    m_waitingForRelease = std::move(apply);
}

std::function<void(std::function<void()> apply)> SmartRefreshListWidget::changeGate()
{
    // The QPointer turns null when the list is deleted, so the model may keep this function for
    // longer than the list lives.
    return [list = QPointer<SmartRefreshListWidget>(this)](std::function<void()> apply) {
        if (list)
            list->applyWhenReleased(std::move(apply));
        else if (apply)
            apply();
    };
}

void SmartRefreshListWidget::applyWaiting()
{
    if (isPressDown() || !m_waitingForRelease) return;
    // Moved out and cleared before the call, because the change may itself call
    // applyWhenReleased() and store a new one.
    std::function<void()> apply = std::move(m_waitingForRelease);
    m_waitingForRelease = nullptr;
    apply();
}

void SmartRefreshListWidget::applyWaitingLater()
{
    // After the release has been delivered (and its tap has run).
    if (m_waitingForRelease)
        QMetaObject::invokeMethod(this, &SmartRefreshListWidget::applyWaiting, Qt::QueuedConnection);
}

void SmartRefreshListWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden list gets no release; its rows may change now.
    if (!isPressDown()) return;
    m_pressed = false;
    m_pressedInWindow = false;
    m_dragging = false;
    applyWaitingLater();
}

// Keeps m_pressedInWindow from what the QWindow receives, apart from m_pressed, which follows the
// widgets. A press counts only in the list's own window and on its content; a release counts from
// any window.
void SmartRefreshListWidget::notePress(QWindow* window, const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (event->type() == QEvent::MouseButtonRelease) {
        // Any release ends the press: the row's own (perhaps held back) tap is
        // delivered within it, and the waiting change comes after that.
        if (!m_pressedInWindow) return;
        m_pressedInWindow = false;
        applyWaitingLater();
        return;
    }
    QWidget* top = window == nullptr || !isVisible() ? nullptr : m_scroll->viewport()->window();
    if (top == nullptr || top->windowHandle() != window) return;
    // The drag scroller takes the press and passes it to the row only some
    // time later (or at the release): the list counts it as pressed from now.
    if (!isInside(top->childAt(top->mapFromGlobal(event->globalPosition().toPoint())))) return;
    m_pressedInWindow = true;
    // The cashier has the list again, also when the press becomes a drag.
    if (m_controller) m_controller->heldRow.reset();
}

// Scrolls so that the held row has its stored distance again. With -20 stored and the row moved
// from 300 to 460 by new rows above, the bar goes to 480.
void SmartRefreshListWidget::keepHeldRow()
{
    if (!m_controller || !m_controller->heldRow || !m_heldPlaced) return;
    const RefreshController::HeldRow& held = *m_controller->heldRow;
    QWidget* content = m_scroll->widget();
    for (QWidget* row : content->findChildren<QWidget*>()) {
        if (!row->isVisibleTo(content) || row->property(kRowKey).toString() != held.key) continue;
        QScrollBar* bar = m_scroll->verticalScrollBar();
        // Until the list has grown tall enough the bar stops short; its next range comes back here.
        const int target = row->mapTo(content, QPoint(0, 0)).y() - held.fromTop;
        if (bar->value() != target) bar->setValue(target);
        return;
    }
}

bool SmartRefreshListWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move) {
        // The rebuilt row under the finger is laid out: the view follows it.
        if (!m_controller || !m_controller->heldRow) return false;
        auto* row = qobject_cast<QWidget*>(watched);
        if (row && row->property(kRowKey).toString() == m_controller->heldRow->key && isInside(row) &&
            row->isVisibleTo(m_scroll->widget())) {
            // From now on changes of the scroll range may correct the position as well.
            m_heldPlaced = true;
            keepHeldRow();
        }
        return false;
    }
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) && watched->isWindowType())
        notePress(static_cast<QWindow*>(watched), static_cast<QMouseEvent*>(event));
    // The window hears of a release before the widget it goes to: only the
    // widget's tells where the finger lifted.
    if (type == QEvent::MouseButtonRelease && m_pressed && !m_cancelling && !watched->isWindowType() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // m_pressed is still set here, but the queued call runs after this event, when it has been
        // cleared.
        applyWaitingLater();
        if (!isInside(watched)) {
            // Released elsewhere (the pressed row went away, a dialog took the mouse): the press is over.
            m_pressed = false;
            if (m_dragging) {
                m_dragging = false;
                setPullDistance(Pull::none, 0);
            }
            return false;
        }
    }
    if (watched == m_footer && type == QEvent::MouseButtonRelease && !m_dragging) {
        // "Loading failed, click retry!" (the release then ends the press as any other)
        if (m_controller && m_controller->footerState() == RefreshFooterState::failed) pullUp();
    }
    if ((type == QEvent::MouseButtonPress || type == QEvent::Wheel) && m_controller && m_controller->heldRow) {
        // The cashier has the list (or its scroll bar) again.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Tests against the scroll area, not isInside(), because the scroll bar lies outside the
        // viewport.
        if (widget && m_scroll->isAncestorOf(widget)) m_controller->heldRow.reset();
    }
    if (type != QEvent::Wheel && type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    if (m_cancelling || !isInside(watched)) return false;

    if (type == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta > 0 && atTop()) {
            pullDown();
            return true;
        }
        if (delta < 0 && atEnd()) pullUp();
        return false;
    }

    auto* mouse = static_cast<QMouseEvent*>(event);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton) return false;
        m_pressed = true;
        m_dragging = false;
        m_pressPos = mouse->globalPosition().toPoint();
        m_pressScroll = bar->value();
        return false;
    }
    // An event that a widget ignores goes on to its parents and passes here again; a release
    // already dealt with stops at this line.
    if (!m_pressed) return false;
    const int dy = mouse->globalPosition().toPoint().y() - m_pressPos.y();
    if (type == QEvent::MouseMove) {
        if (!m_dragging && qAbs(dy) < QApplication::startDragDistance()) return false;
        if (!m_dragging) {
            // Set before the cancelling release is sent, so that a footer receiving it does not
            // take it for a tap to retry.
            m_dragging = true;
            // The control under the finger must not take the drag for a tap.
            auto* pressed = qobject_cast<QWidget*>(watched);
            if (pressed && pressed != m_scroll->viewport()) {
                // The position far outside any control makes a button see a release off itself.
                // m_cancelling keeps the filter from taking this event for the real end of the
                // press.
                QMouseEvent cancel(QEvent::MouseButtonRelease, QPointF(-1e4, -1e4), QPointF(-1e4, -1e4), Qt::LeftButton,
                                   Qt::NoButton, Qt::NoModifier);
                m_cancelling = true;
                QCoreApplication::sendEvent(pressed, &cancel);
                m_cancelling = false;
            }
        }
        // Measured from the press, not from the last move, so dragging back shrinks the pull
        // again. Pressed at 20 and dragged down 160 pixels, the target is -140; with a minimum of
        // 0 the distance is 70, enough to refresh.
        const int target = m_pressScroll - dy;
        if (target < bar->minimum()) {
            bar->setValue(bar->minimum());
            setPullDistance(Pull::down, (bar->minimum() - target) / 2);
        } else if (target > bar->maximum()) {
            bar->setValue(bar->maximum());
            setPullDistance(Pull::up, (target - bar->maximum()) / 2);
        } else {
            bar->setValue(target);
            setPullDistance(Pull::none, 0);
        }
        return true;
    }
    // Release.
    m_pressed = false;
    if (!m_dragging) return false;
    m_dragging = false;
    // Copied first, because setPullDistance() clears both. The reset has to come before
    // pullDown(), or showHeader() would still draw the drag instead of the refresh.
    const Pull pull = m_pull;
    const bool farEnough = m_pullDistance >= kHeaderHeight;
    setPullDistance(Pull::none, 0);
    if (farEnough && pull == Pull::down) pullDown();
    if (farEnough && pull == Pull::up) pullUp();
    return true;
}
