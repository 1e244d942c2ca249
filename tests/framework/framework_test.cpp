// The framework layer: observables, the dependency container, pages and the
// navigator with awaited results, nested navigators by id.
#include "uikit_fixture.h"

#include "framework/common_loading.h"
#include "framework/toast_man.h"
#include "framework/rx.h"
#include "framework/size_adapter.h"
#include "framework/ui/base_widget.h"
#include "framework/ui/nav.h"
#include "framework/ui/overlay_slot.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace {

// set() compares with the held value, so set(1) on a 1 leaves calls at 0 and set(2) takes it to 1.
// update() hands out a mutable reference and notifies even when the edit changes nothing, so the
// append and the empty edit make listCalls 2.
TEST(Rx, NotifiesOnlyRealChangesAndAlwaysOnEdits)
{
    Rx<int> value(1);
    int calls = 0;
    auto subscription = value.listen([&] { ++calls; });
    value.set(1);
    EXPECT_EQ(calls, 0);
    value.set(2);
    EXPECT_EQ(calls, 1);
    Rx<QList<int>> list;
    int listCalls = 0;
    auto listSubscription = list.listen([&] { ++listCalls; });
    list.update([](QList<int>& l) { l.append(5); });
    list.update([](QList<int>&) {});
    EXPECT_EQ(listCalls, 2);
    subscription.cancel();
    value.set(3);
    EXPECT_EQ(calls, 1);
}

TEST(Rx, SubscriptionOutlivingTheValueIsHarmless)
{
    // Declared outside the inner block on purpose: it has to outlive the value it listens to. The
    // value's destruction alone must turn it inactive, and a late cancel() must still be a valid
    // call.
    RxSubscription subscription;
    {
        Rx<int> value;
        subscription = value.listen([] {});
        EXPECT_TRUE(subscription.isActive());
    }
    EXPECT_FALSE(subscription.isActive());
    subscription.cancel();
}

TEST(Rx, TrackerFollowsOnlyWhatTheScopeRead)
{
    Rx<int> read(0), unread(0), innerOnly(0);
    int outerChanges = 0, innerChanges = 0;
    RxTracker outer([&] { ++outerChanges; });
    RxTracker inner([&] { ++innerChanges; });
    // track() runs the function and notes what value() reads on the way. peek() reads without
    // being noted, and a read inside the nested track() belongs to the inner tracker alone, so of
    // the three observables the outer scope depends on one.
    outer.track([&] {
        (void)read.value();
        inner.track([&] { return innerOnly.value(); });
        return unread.peek();
    });
    unread.set(1);
    innerOnly.set(1);
    EXPECT_EQ(outerChanges, 0);
    EXPECT_EQ(innerChanges, 1);
    read.set(1);
    EXPECT_EQ(outerChanges, 1);
    // The scope has not run again since read changed, so this also shows that a notification
    // leaves the recorded dependency in place.
    EXPECT_EQ(outer.dependencyCount(), 1);
}

struct Counter : Controller
{
    // Static, so that it can be read after the container has let go of the objects. It is shared
    // by the tests here, so each one that checks it sets it to 0 first.
    static inline int closed = 0;
    int inits = 0;
    bool ready = false;
    void onInit() override { ++inits; }
    void onReady() override { ready = true; }
    void onClose() override { ++closed; }
};
struct Other : Controller
{};

class Container : public UiKitTest
{};

TEST_F(Container, FindsByTypeAndTagAndReplacesOnPut)
{
    Counter::closed = 0;
    // onInit() runs inside put(), so inits is already 1 on return. onReady() is checked only after
    // pump(), as it may need the event loop.
    auto* first = Di::put(new Counter);
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(Di::find<Counter>(), first);
    EXPECT_EQ(Di::find<Other>(), nullptr);
    // The tag is part of the key: this put leaves the untagged Counter in place, which is why
    // first can still be read after the pump.
    auto* tagged = Di::put(new Counter, false, QStringLiteral("b"));
    EXPECT_EQ(Di::find<Counter>(QStringLiteral("b")), tagged);
    pump();
    EXPECT_TRUE(first->ready);
    // Same type and same empty tag, so this replaces first and closes it within the call. closed
    // is 1 and not 2 because the tagged Counter stays. first must not be dereferenced from here
    // on.
    auto* second = Di::put(new Counter);
    EXPECT_EQ(Counter::closed, 1);
    EXPECT_EQ(Di::find<Counter>(), second);
    int made = 0;
    // Only the factory is stored: made stays 0 until the first find() calls it. The object is then
    // kept, so three lookups still leave made at 1.
    Di::lazyPut<Other>([&] {
        ++made;
        return new Other;
    });
    EXPECT_EQ(made, 0);
    EXPECT_NE(Di::find<Other>(), nullptr);
    EXPECT_EQ(Di::find<Other>(), Di::find<Other>());
    EXPECT_EQ(made, 1);
}

// A page that registers a controller when its state is made, and records its hooks.
class ProbePage : public BaseWidget
{
public:
    struct State : BaseWidgetState
    {
        void initState() override
        {
            // Put while the page's state is being set up in its route, which ties the controller
            // to that route: it is closed when the route goes, unless permanent is set.
            if (auto* page = widgetAs<ProbePage>(); page->registerController) Di::put(new Counter, page->permanent);
        }
        QWidget* build() override
        {
            auto* page = widgetAs<ProbePage>();
            ++page->builds;
            auto* box = new QWidget;
            auto* layout = new QVBoxLayout(box);
            box->setMinimumWidth(qRound(SizeAdapter::width(100)));
            // Each build makes a new button and overwrites this pointer, so a caller must read
            // page->button again after a rebuild instead of keeping the old one.
            page->button = new QPushButton(page->text, box);
            // box is the context object, so the connection ends with the widget of this build.
            QObject::connect(page->button, &QPushButton::clicked, box, [page] { ++page->taps; });
            layout->addWidget(page->button);
            // The result is dropped; the read itself matters. Calling value() during the build is
            // what makes a later change of watched rebuild the page, where peek() would not.
            if (page->watched) (void)page->watched->value();
            return box;
        }
        void onBuildFinish() override
        {
            BaseWidgetState::onBuildFinish();
            widgetAs<ProbePage>()->finished = true;
        }
    };
    explicit ProbePage(QString text = {}) : text(std::move(text)) {}
    BaseWidgetState* getState() override { return new State; }

    QString text;
    bool registerController = false;
    bool permanent = false;
    // Not owned. Null means that the build follows no observable.
    Rx<int>* watched = nullptr;
    int builds = 0;
    int taps = 0;
    bool finished = false;
    QPushButton* button = nullptr;
};

TEST_F(Container, ObjectsLeaveWithTheRouteThatPutThemUnlessPermanent)
{
    makeFrame(QSize(960, 540), [] { return new ProbePage(QStringLiteral("home")); });
    Counter::closed = 0;
    auto* page = new ProbePage;
    page->registerController = true;
    (void)Nav::to(page);
    ASSERT_NE(Di::find<Counter>(), nullptr);
    Nav::back();
    pump();
    EXPECT_EQ(Di::find<Counter>(), nullptr);
    EXPECT_EQ(Counter::closed, 1);

    auto* keeper = new ProbePage;
    keeper->registerController = true;
    keeper->permanent = true;
    (void)Nav::to(keeper);
    // The same steps as above, differing only in the permanent flag, so the controller's staying
    // can only come from that flag.
    Nav::back();
    pump();
    EXPECT_NE(Di::find<Counter>(), nullptr);
}

// A page above the one that put the controller: it still reaches the controller
// while it is disposed (a cart screen ending its batch mode on the way out).
class UserPage : public BaseWidget
{
public:
    struct State : BaseWidgetState
    {
        // A QPointer turns null when its object is destroyed, so dispose() can tell that the
        // controller is gone without touching freed memory.
        QPointer<QObject> seen;
        QStringList* log = nullptr;  // read while the page is whole: disposing runs in its base's destructor
        QWidget* build() override { return new QLabel(QStringLiteral("user")); }
        void initState() override
        {
            // The put has to come before the find below. Without own, the find reaches the
            // controller that a page lower in the stack has put.
            if (widgetAs<UserPage>()->own) Di::put(new Counter);
            seen = Di::find<Counter>();
            log = widgetAs<UserPage>()->log;
        }
        void dispose() override
        {
            // Both halves are needed: the object may still exist after its onClose() has run.
            // closed counts from the 0 the test sets, so "reached" means that the controller was
            // neither destroyed nor closed yet.
            log->append(seen && Counter::closed == 0 ? QStringLiteral("reached") : QStringLiteral("freed"));
            BaseWidgetState::dispose();
        }
    };
    explicit UserPage(QStringList* log, bool own = false) : log(log), own(own) {}
    BaseWidgetState* getState() override { return new State; }
    QStringList* log;
    // The page puts the controller itself, in its own route.
    bool own;
};

// A page still reaches the objects it put in its own route while it is
// disposed, however the route goes (a settlement screen telling the customer
// display that its panel goes).
TEST_F(Container, APageReachesTheObjectsOfItsOwnRouteWhileItIsDisposed)
{
    struct Case
    {
        const char* name;
        std::function<void(Route*)> remove;
    };
    const std::vector<Case> cases = {
        {"popped", [](Route*) { Nav::back(); }},
        {"removed under another page",
         [](Route* route) {
             (void)Nav::to(new ProbePage(QStringLiteral("above")));
             // With another page pushed on top, the route is no longer the top one, so it is taken
             // out of the middle of the stack without a pop.
             route->navigator()->removeRoute(route);
         }},
        {"every route replaced", [](Route*) { (void)Nav::offAll(new ProbePage(QStringLiteral("login"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counter::closed = 0;
        QStringList log;
        makeFrame(QSize(960, 540), [] { return new ProbePage(QStringLiteral("home")); });
        auto* page = new UserPage(&log, true);
        (void)Nav::to(page);
        pump();
        ASSERT_NE(Di::find<Counter>(), nullptr);
        c.remove(Route::of(page));
        pump();
        // One entry, and it is "reached": dispose() ran exactly once, and it ran before the
        // controller was closed.
        EXPECT_EQ(log, QStringList{QStringLiteral("reached")});
        EXPECT_EQ(Counter::closed, 1);
        EXPECT_EQ(Di::find<Counter>(), nullptr);
        frame.reset();
        pump();
    }
}

TEST_F(Container, ARoutesObjectsOutliveEveryPageOfItsNavigator)
{
    struct Case
    {
        const char* name;
        std::function<void(UiKitTest*)> tearDown;
    };
    const std::vector<Case> cases = {
        {"the navigator goes", [](UiKitTest*) {}},
        {"every route replaced",
         [](UiKitTest*) {
             (void)Nav::offAll(new ProbePage(QStringLiteral("login")));
             pump();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counter::closed = 0;
        QStringList log;
        makeFrame(QSize(960, 540), [] { return new ProbePage(QStringLiteral("home")); });
        auto* owner = new ProbePage(QStringLiteral("board"));
        // This page puts the controller in its own route, while the UserPage pushed above it only
        // looks it up. Freeing the lower route's objects before the upper page is disposed would
        // log "freed".
        owner->registerController = true;
        (void)Nav::to(owner);
        (void)Nav::to(new UserPage(&log));
        pump();
        c.tearDown(this);
        // In the first case this reset is the teardown being tested, as tearDown does nothing
        // there. In the second, both pages have already gone with offAll() and this only clears
        // the frame, so log must not gain a second entry.
        frame.reset();
        pump();
        EXPECT_EQ(log, QStringList{QStringLiteral("reached")});
        EXPECT_EQ(Counter::closed, 1);
        EXPECT_EQ(Di::find<Counter>(), nullptr);
    }
}

class Pages : public UiKitTest
{
protected:
    // A page of its own shown inside `page` (a pane of a screen), built.
    static ProbePage* paneInside(ProbePage* page, const QString& text)
    {
        auto* pane = new ProbePage(text);
        // The button exists only once the page has been built, so makeFrame() must come first.
        // setParent() hides a widget, hence the show() after it.
        pane->setParent(page->button);
        pane->show();
        pump();
        return pane;
    }
};

TEST_F(Pages, FirstFrameRunsOnceAfterTheBuildAndObservablesRebuild)
{
    Rx<int> watched(0);
    auto* page = new ProbePage;
    page->watched = &watched;
    makeFrame(QSize(960, 540), [page] { return page; });
    EXPECT_TRUE(page->finished);
    EXPECT_TRUE(page->state()->isBuildFinish);
    EXPECT_TRUE(page->state()->isVisible);
    const int builds = page->builds;
    // Two changes before the event loop turns must end in one rebuild: builds goes up by 1, not 2.
    watched.set(1);
    watched.set(2);
    pump();
    EXPECT_EQ(page->builds, builds + 1);
    // The adapter's size and the frame's size both change here, yet together they may cost only
    // one more build, which gives builds + 2 in total.
    SizeAdapter::setWindowSize(QSizeF(1280, 720));
    frame->resize(1280, 720);
    pump();
    EXPECT_EQ(page->builds, builds + 2);
}

TEST_F(Pages, LoadingFlagsFollowTheFirstFrameAndTheOwner)
{
    auto* page = new ProbePage;
    makeFrame(QSize(960, 540));
    (void)Nav::to(page);
    BaseWidgetState* state = page->state();
    // Before the first frame a page shows nothing.
    state->isBuildFinish = false;
    // With isBuildFinish false the call is dropped, not queued: the flag stays false and no
    // overlay comes up.
    state->showLoading();
    EXPECT_FALSE(state->isShowLoading);
    EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::none);
    pump();
    state->showLoading();
    // A repeated call by the same page adds no second claim, so the single hideLoading() below is
    // enough to clear the overlay.
    state->showLoading();
    EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::loading);
    state->hideLoading();
    EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::none);
    // Another page's overlay is not hidden without force.
    CommonLoading::show();
    state->hideLoading();
    EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::loading);
    state->hideLoading(true);
    EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::none);
}

TEST_F(Pages, TheLoadingOverlayStaysWhileAnyPageThatShowedItStillWaits)
{
    // A pane inside a screen loads for itself while the screen waits for its
    // own answer: whichever ends first leaves the overlay to the other.
    for (const bool paneGoes : {false, true}) {
        SCOPED_TRACE(paneGoes ? "the pane is torn down" : "the pane hides its overlay");
        auto* screen = new ProbePage(QStringLiteral("screen"));
        makeFrame(QSize(960, 540), [screen] { return screen; });
        auto* pane = paneInside(screen, QStringLiteral("pane"));
        screen->state()->showLoading();
        pane->state()->showLoading();
        // Deleting a page that still shows loading must drop its claim just as hideLoading() does,
        // and must not take the overlay from the screen, which has not finished.
        if (paneGoes) {
            delete pane;
        } else {
            pane->state()->hideLoading();
        }
        EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::loading);
        screen->state()->hideLoading();
        EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::none);
        frame.reset();
    }
}

TEST_F(Pages, AnOverlayTakenDownByAFailedRequestLeavesNoPageHoldingTheNextOne)
{
    // A failed request's handler takes the overlay down under a waiting page;
    // another page's later load then ends: its overlay goes, the window takes
    // taps again.
    auto* screen = new ProbePage(QStringLiteral("screen"));
    makeFrame(QSize(960, 540), [screen] { return screen; });
    auto* pane = paneInside(screen, QStringLiteral("pane"));
    screen->state()->showLoading();
    // This must also clear the screen's claim. If that claim survived, the pane's hideLoading()
    // below would leave the overlay up for a page that no longer shows one.
    CommonLoading::dismiss();
    EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::none);
    pane->state()->showLoading();
    EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::loading);
    pane->state()->hideLoading();
    EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::none);
    // The screen's own late hideLoading() finds nothing to hide and must change nothing.
    screen->state()->hideLoading();
    EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::none);
}

TEST_F(Pages, APageOnItsWayOutPutsUpNoLoadingOverTheMessageThatSentItAway)
{
    // A session ends: its message is shown and every route goes; a page of an
    // old route that has not yet been deleted starts a load before it goes.
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "a page inside the leaving page" : "the leaving page");
        makeFrame(QSize(960, 540), [] { return new ProbePage(QStringLiteral("home")); });
        auto* leaving = new ProbePage(QStringLiteral("main"));
        (void)Nav::to(leaving);
        pump();
        auto* inner = paneInside(leaving, QStringLiteral("tab"));
        BaseWidgetState* state = nested ? inner->state() : leaving->state();
        // Makes sure that the refusal below comes from the page being on its way out, not from the
        // rule that a page shows no loading before its first frame.
        ASSERT_TRUE(state->isBuildFinish);
        ToastMan::show(QStringLiteral("登录已失效，请重新登录"));
        (void)Nav::offAll(new ProbePage(QStringLiteral("login")));
        // There must be no pump() between offAll() and this call: the old page is deleted later
        // from the event loop, and until then state is still valid.
        state->showLoading();
        EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::toast);
        pump();
        EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::toast);
        EXPECT_EQ(frame->overlay()->toastText(), QStringLiteral("登录已失效，请重新登录"));
        frame.reset();
        pump();
    }
}

// The future is taken by value so that the coroutine frame holds its own copy after the caller's
// is gone. out and done must outlive the flow; neither is written if the route goes unanswered.
QCoro::Task<> awaitInto(RouteFuture future, QVariant* out, bool* done)
{
    *out = co_await future;
    *done = true;
}

TEST_F(Pages, PushAwaitsTheValueThePageIsPoppedWith)
{
    makeFrame(QSize(960, 540), [] { return new ProbePage(QStringLiteral("home")); });
    QVariant result;
    bool done = false;
    awaitInto(Nav::to(new ProbePage(QStringLiteral("second"))), &result, &done);
    // The push takes effect within Nav::to(), before any event is handled.
    EXPECT_EQ(Nav::root()->depth(), 2);
    pump();
    EXPECT_FALSE(done);
    EXPECT_TRUE(Nav::back(QVariant(QStringLiteral("picked"))));
    EXPECT_FALSE(done);  // the opener resumes from the event loop
    pump();
    EXPECT_TRUE(done);
    EXPECT_EQ(result.toString(), QStringLiteral("picked"));
    // The last page is never popped.
    EXPECT_FALSE(Nav::back());
    EXPECT_EQ(Nav::root()->depth(), 1);
}

TEST_F(Pages, ReplaceAndReplaceAll)
{
    makeFrame(QSize(960, 540), [] { return new ProbePage(QStringLiteral("home")); });
    QVariant replaced;
    bool replacedDone = false;
    awaitInto(Nav::to(new ProbePage(QStringLiteral("a"))), &replaced, &replacedDone);
    (void)Nav::off(new ProbePage(QStringLiteral("b")), std::nullopt, QVariant(7));
    // off() swaps page a for page b and answers a's opener with the 7. The stack is still two
    // deep, home and b.
    pump();
    EXPECT_TRUE(replacedDone);
    EXPECT_EQ(replaced.toInt(), 7);
    EXPECT_EQ(Nav::root()->depth(), 2);
    (void)Nav::offAll(new ProbePage(QStringLiteral("login")));
    pump();
    // An ASSERT, because the next line dereferences the top route.
    ASSERT_EQ(Nav::root()->depth(), 1);
    EXPECT_EQ(static_cast<ProbePage*>(Nav::root()->topRoute()->page())->text, QStringLiteral("login"));
}

// Counts the frames of the flows below that are alive.
struct LiveFrame
{
    static inline int count = 0;
    LiveFrame() { ++count; }
    // A copy would be destroyed without having been counted, so copying is ruled out to keep count
    // exact.
    LiveFrame(const LiveFrame&) = delete;
    ~LiveFrame() { --count; }
};

QCoro::Task<QVariant> awaitCounted(RouteFuture future)
{
    // Lives in the coroutine frame, so it is destroyed when the flow returns and also when a
    // suspended frame is destroyed. That is how the test sees frames being freed.
    const LiveFrame live;
    co_return co_await future;
}

QCoro::Task<> awaitThroughAnother(RouteFuture future, bool* resumed)
{
    const LiveFrame live;
    auto inner = awaitCounted(std::move(future));
    (void)co_await std::move(inner);
    *resumed = true;
}

// A route that goes without being answered (its navigator torn down, the stack
// replaced) ends every flow awaiting it: none of their code after the co_await
// runs, and every frame is freed, whether the flow awaits the route itself,
// awaits a flow that does, or continues through QCoro::connect.
TEST_F(Pages, RoutesThatGoUnansweredFreeTheFlowsAwaitingThem)
{
    enum class Ending { navigatorTornDown, stackReplaced };
    for (Ending ending : {Ending::navigatorTornDown, Ending::stackReplaced}) {
        SCOPED_TRACE(int(ending));
        makeFrame(QSize(960, 540), [] { return new ProbePage(QStringLiteral("home")); });
        bool resumed = false;
        QVariant direct;
        bool directDone = false;
        // Outlives the teardown, so the connected callback's silence cannot be put down to its
        // context having died.
        QObject context;
        {
            // The enclosing block drops this copy of the future before the counts, leaving only
            // the copies held by the flows.
            auto future = Nav::to(new ProbePage(QStringLiteral("awaited")));
            awaitCounted(future);
            awaitThroughAnother(future, &resumed);
            QCoro::connect(awaitCounted(future), &context, [&resumed](const QVariant&) { resumed = true; });
            awaitInto(future, &direct, &directDone);
        }
        // One frame for the first awaitCounted(), two for awaitThroughAnother() and the flow
        // inside it, and one for the flow under QCoro::connect. awaitInto() holds no LiveFrame;
        // directDone watches it instead.
        EXPECT_EQ(LiveFrame::count, 4);
        if (ending == Ending::navigatorTornDown)
            frame.reset();
        else
            (void)Nav::offAll(new ProbePage(QStringLiteral("login")));
        // Checked before pump(): the frames must be freed during the teardown itself, not on a
        // later turn of the event loop.
        EXPECT_EQ(LiveFrame::count, 0);
        pump();
        EXPECT_EQ(LiveFrame::count, 0);
        EXPECT_FALSE(resumed);
        EXPECT_FALSE(directDone);
        frame.reset();
        pump();
    }
}

TEST_F(Pages, NamedRoutesMakeANewPageEachTime)
{
    AppFrameOptions options;
    options.home = [] { return new ProbePage(QStringLiteral("home")); };
    int made = 0;
    // The table holds factories, not pages. Each navigation to the name runs the lambda again, so
    // toNamed() and offAllNamed() bring made to 2.
    options.routes.insert(QStringLiteral("/main"), [&made](const RouteSettings&) {
        ++made;
        return new ProbePage(QStringLiteral("main"));
    });
    frame = std::make_unique<AppFrame>(options);
    frame->resize(960, 540);
    frame->show();
    (void)Nav::toNamed(QStringLiteral("/main"));
    // Kept only to compare addresses. Its route is replaced below, so it must not be dereferenced
    // after that.
    QWidget* first = Nav::root()->topRoute()->page();
    (void)Nav::offAllNamed(QStringLiteral("/main"));
    pump();
    EXPECT_EQ(made, 2);
    EXPECT_NE(Nav::root()->topRoute()->page(), first);
    EXPECT_EQ(Nav::root()->topRoute()->settings().name, QStringLiteral("/main"));
    // An unknown name pushes nothing.
    (void)Nav::toNamed(QStringLiteral("/nowhere"));
    EXPECT_EQ(Nav::root()->depth(), 1);
}

// A board in a nested stack that reloads when a page it opened answers 1.
class BoardPage : public BaseWidget
{
public:
    struct State : BaseWidgetState
    {
        QWidget* build() override { return new QLabel(QStringLiteral("board")); }
        QCoro::Task<> openTable(QWidget* tablePage)
        {
            // 7004 is the id of the nested navigator, so the page opens over the board and leaves
            // the root stack alone. If the page goes unanswered, the code below does not run.
            const QVariant result = co_await Nav::to(tablePage, 7004);
            if (result == QVariant(1)) ++widgetAs<BoardPage>()->reloads;
        }
    };
    BaseWidgetState* getState() override { return new State; }
    int reloads = 0;
};

class Tab : public BaseWidget
{
public:
    struct State : BaseWidgetState
    {
        QWidget* build() override
        {
            auto* pane = new QWidget;
            auto* layout = new QVBoxLayout(pane);
            // The factory makes the first page of the stack. When the pane is built again, the
            // same navigator must come back for this id with its pages, rather than a fresh stack.
            Navigator* board = Nav::nested(7004, [this] { return widgetAs<Tab>()->board = new BoardPage; });
            layout->addWidget(board);
            // Adding the navigator to the new pane's layout changes its parent, which hides it.
            // Without this call the kept stack would be invisible after a rebuild.
            board->show();
            return pane;
        }
    };
    BaseWidgetState* getState() override { return new State; }
    // Set by the factory in build(), so it is null until the tab has been built.
    BoardPage* board = nullptr;
};

TEST_F(Pages, NestedPageAnsweringOneMakesItsCallerReload)
{
    auto* tab = new Tab;
    makeFrame(QSize(960, 540), [tab] { return tab; });
    ASSERT_NE(Nav::byId(7004), nullptr);
    ASSERT_NE(tab->board, nullptr);
    // The cast holds because BoardPage::getState() returns its own State.
    auto* board = static_cast<BoardPage::State*>(tab->board->state());

    board->openTable(new ProbePage(QStringLiteral("table cart")));
    EXPECT_EQ(Nav::byId(7004)->depth(), 2);
    EXPECT_EQ(Nav::root()->depth(), 1);
    // Any answer but 1 must leave the board as it is, so 2 resumes the flow without a reload.
    Nav::back(QVariant(2), 7004);
    pump();
    EXPECT_EQ(tab->board->reloads, 0);

    board->openTable(new ProbePage(QStringLiteral("table cart")));
    Nav::back(QVariant(1), 7004);
    pump();
    EXPECT_EQ(tab->board->reloads, 1);

    // A rebuild of the pane keeps the stack and its pages.
    board->openTable(new ProbePage(QStringLiteral("kept")));
    Navigator* before = Nav::byId(7004);
    // Runs build() again with a page still open over the board. The depth of 2 shows that neither
    // page was lost, and the visibility check covers the change of parent.
    tab->rebuildNow();
    pump();
    EXPECT_EQ(Nav::byId(7004), before);
    EXPECT_EQ(before->depth(), 2);
    EXPECT_TRUE(before->isVisible());
}

}  // namespace
