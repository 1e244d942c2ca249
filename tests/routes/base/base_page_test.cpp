// The page bases: the title bar's back row, the page's body, and the event
// that closes the page on top.
#include "routes/splash/start_fixture.h"

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "routes/base/base_title_page.h"
#include "support/finger.h"

#include <QLabel>

namespace {

// Keeps the flag that the state reads back through widgetAs(), so one state class serves both the
// shown and the hidden back row.
class TitledPage : public BaseTitlePage
{
public:
    explicit TitledPage(bool hideBack) : m_hideBack(hideBack) {}
    BaseWidgetState* getState() override;
    bool hideBack() const { return m_hideBack; }

private:
    bool m_hideBack;
};

class TitledPageState : public BaseTitlePageState
{
public:
    QWidget* buildContentWidget(QWidget*) override
    {
        auto* body = new QLabel(QStringLiteral("body"));
        body->setObjectName(QStringLiteral("body"));
        return body;
    }
    QString buildTitleString() override { return QStringLiteral("Title"); }
    bool isHideBackWidget() const override { return widgetAs<TitledPage>()->hideBack(); }
};

// Defined after TitledPageState because the state has to be a complete type here, while the state
// itself already uses TitledPage.
BaseWidgetState* TitledPage::getState()
{
    return new TitledPageState;
}

class BasePages : public StartTest
{
protected:
    void SetUp() override
    {
        StartTest::SetUp();
        // Scripted before startApp(), so the answer is in place for a request made during the
        // start.
        server.on("GET", kReleasePath, ScriptedAnswer::ok(nullptr));
        startApp();
    }

    // Pushes the page under the route name "titled", which the tests compare with the top route,
    // and pumps events so that the page can be searched for its widgets on return.
    TitledPage* open(bool hideBack)
    {
        auto* page = new TitledPage(hideBack);
        RouteOptions options;
        options.settings.name = QStringLiteral("titled");
        (void)frame->navigator()->push(page, options);
        pumpEvents();
        return page;
    }
};

TEST_F(BasePages, BackRowShownUnlessHiddenAndTheTitleStaysCentred)
{
    for (bool hideBack : {false, true}) {
        TitledPage* page = open(hideBack);
        // A hidden back row is missing from the widget tree altogether, not just invisible.
        EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("backRow")) != nullptr, !hideBack) << hideBack;
        auto* title = page->findChild<QLabel*>(QStringLiteral("titleText"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Title");
        // Both centres are in page coordinates and are compared in both rounds, so a back row that
        // pushes the title aside fails here.
        EXPECT_EQ(title->mapTo(page, title->rect().center()).x(), page->rect().center().x()) << hideBack;
        EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("body")), nullptr);
        frame->navigator()->pop();
        pumpEvents();
    }
}

TEST_F(BasePages, TappingTheBackRowClosesTheTopRoute)
{
    TitledPage* page = open(false);
    // Without this check the last expectation would also hold if the page had never been pushed.
    ASSERT_EQ(topRoute()->settings().name, "titled");
    auto* back = page->findChild<QWidget*>(QStringLiteral("backRow"));
    ASSERT_NE(back, nullptr);
    tap(back);
    pumpEvents();
    EXPECT_NE(topRoute()->settings().name, "titled");
}

TEST_F(BasePages, AClickOnTheBackRowIsNotTakenByTheTitle)
{
    TitledPage* page = open(false);
    auto* back = page->findChild<QWidget*>(QStringLiteral("backRow"));
    ASSERT_NE(back, nullptr);
    // What a real click reaches: the top-most widget at that point of the window.
    QWidget* window = back->window();
    const QPoint at = back->mapTo(window, back->rect().center());
    // childAt() gives the deepest visible child at the point, so a title label lying over the row
    // would be found instead of it. The row itself or a widget inside it is accepted.
    QWidget* hit = window->childAt(at);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == back || back->isAncestorOf(hit)) << hit->metaObject()->className();
    tap(back);
    pumpEvents();
    EXPECT_NE(topRoute()->settings().name, "titled");
}

TEST_F(BasePages, ClosePageEventClosesThePageOnTop)
{
    // The back row is hidden here, so the event alone has to close the page.
    open(true);
    ASSERT_EQ(topRoute()->settings().name, "titled");
    const int depth = frame->navigator()->depth();
    EventManager::post(ClosePageEvent{});
    pumpEvents();
    EXPECT_LT(frame->navigator()->depth(), depth);
}

}  // namespace
