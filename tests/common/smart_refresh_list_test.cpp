// The pull-to-refresh list: gestures run the page's actions, and the header
// and footer show the states the paging controller sets.
#include "widgets/custom_activity_indicator.h"
#include "common/page_source_controller.h"
#include "widgets/smart_refresh_list_widget.h"
#include "framework/clock.h"
#include "framework/translations.h"
#include "support/finger.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Builds one loaded page: a total number of pages and that many empty records. It adds nothing to
// the screen, so tests call addRows() for the visible rows.
PageModel listPage(int rows, int pages)
{
    PageModel model;
    model.pages = pages;
    model.list = std::vector<jsonmap::Json>(size_t(rows), jsonmap::Json::object());
    return model;
}

// Sends one wheel step to the middle of the target. A positive delta scrolls up and a negative one
// down, with 120 for one notch. sendEvent delivers before it returns, so the event can live on the
// stack.
void wheel(QWidget* target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Wires the full loop. A gesture on the list calls the pager, the pager's load callbacks note the
// page number in asked, and the test plays the back end by calling onLoadSuccess() or
// onLoadFailure(). The pager then sets states on the refresh controller, which the list shows.
class RefreshList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manual clock goes in before the list is built, so its timing can be driven by the
        // test.
        Clock::install(&clock);
        Translations::setLocale(LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")});
        rows = new QWidget;
        rowsLayout = new QVBoxLayout(rows);
        list = new SmartRefreshListWidget(
            &refresh, [this] { pager.onLoadMore(); }, [this] { pager.onRefresh(); }, rows);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(list);
        // At 300 high, twenty rows of 40 (800) overflow the view and give the scroll bar a range.
        window.resize(400, 300);
        window.show();
        QCoreApplication::processEvents();
    }
    // The clock is a member and dies with the fixture, so the global pointer to it has to be
    // cleared first.
    void TearDown() override { Clock::install(nullptr); }

    void addRows(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto* row = new QLabel(QStringLiteral("row %1").arg(rowsLayout->count()));
            row->setFixedHeight(40);
            rowsLayout->addWidget(row);
        }
        // Lets the layout settle, so that a scroll bar maximum read afterwards includes the new
        // rows.
        QCoreApplication::processEvents();
    }

    ManualClock clock;
    // Declared before the pager and the window that use it. Members are destroyed in reverse, so
    // the window and its list go first.
    RefreshController refresh;
    std::vector<int> asked;
    PageSourceController pager{[] {}, [this] { asked.push_back(pager.mCurPage); },
                               [this] { asked.push_back(pager.mCurPage); }, &refresh};
    QWidget window;
    QWidget* rows = nullptr;
    QVBoxLayout* rowsLayout = nullptr;
    SmartRefreshListWidget* list = nullptr;
};

TEST_F(RefreshList, WheelPastTheTopRefreshesAndTheHeaderShowsItsStates)
{
    wheel(list->scrollArea()->viewport(), 120);
    ASSERT_EQ(asked, std::vector<int>{1});
    EXPECT_TRUE(list->isHeaderShown());
    EXPECT_EQ(list->headerText(), Translations::text(QStringLiteral("str_zhengzaishuaxin")));
    // The kit's activity indicator turns beside the text.
    const auto indicators = list->findChildren<CustomActivityIndicator*>(QStringLiteral("refreshBusyIndicator"));
    // Several indicators may carry this name, so one visible among them is enough.
    EXPECT_TRUE(std::any_of(indicators.begin(), indicators.end(), [](QWidget* w) { return w->isVisible(); }));
    wheel(list->scrollArea()->viewport(), 120);
    EXPECT_EQ(asked.size(), 1u) << "no second refresh while one runs";

    addRows(20);
    pager.onLoadSuccess(listPage(20, 3));
    EXPECT_EQ(list->headerText(), Translations::text(QStringLiteral("str_shuaxinwancheng")));
    EXPECT_EQ(list->footerText(), Translations::text(QStringLiteral("str_sljzgd")));
    // The finished header stays up for this time and then returns to idle. Advancing the clock
    // replaces a real wait.
    clock.advance(SmartRefreshListWidget::kCompletedMs);
    EXPECT_FALSE(list->isHeaderShown());
    EXPECT_EQ(refresh.headerState(), RefreshHeaderState::idle);
}

TEST_F(RefreshList, PullUpAtTheEndLoadsAndAFailedFooterTapRetries)
{
    pager.onRefresh();
    addRows(20);
    pager.onLoadSuccess(listPage(20, 3));
    EXPECT_FALSE(list->isHeaderShown()) << "a reload the page started shows no header";

    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    // The list has to be at its end before the wheel step, as pulling up loads from there.
    bar->setValue(bar->maximum());
    wheel(list->scrollArea()->viewport(), -120);
    ASSERT_EQ(asked, (std::vector<int>{1, 2}));
    EXPECT_EQ(refresh.footerState(), RefreshFooterState::loading);
    wheel(list->scrollArea()->viewport(), -120);
    EXPECT_EQ(asked.size(), 2u) << "nothing more while a page loads";

    pager.onLoadFailure();
    EXPECT_EQ(list->footerText(), Translations::text(QStringLiteral("str_jzsbdjcs")));
    // The footer is reached through its label, the last one in the scrolled widget after those of
    // the rows.
    QWidget* footer = list->scrollArea()->widget()->findChildren<QLabel*>().last()->parentWidget();
    tap(footer);
    // The retry asks for page 2 again, so the failure did not move the page number on.
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 2}));
    addRows(20);
    pager.onLoadSuccess(listPage(20, 3));
    bar->setValue(bar->maximum());
    wheel(list->scrollArea()->viewport(), -120);
    addRows(3);
    pager.onLoadSuccess(listPage(3, 3));
    // Page 3 of 3 has arrived, so the footer turns to its final text and the pull below asks for
    // nothing more.
    EXPECT_EQ(list->footerText(), Translations::text(QStringLiteral("str_mygdsjl")));
    bar->setValue(bar->maximum());
    wheel(list->scrollArea()->viewport(), -120);
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 2, 3}));
}

TEST_F(RefreshList, DragDownPastTheTopAndReleaseRefreshes)
{
    Finger finger(list->scrollArea()->viewport(), QPoint(100, 20));
    // A drag of 60 pixels still shows the pull text and one of 180 shows the release text, so the
    // threshold lies between them.
    finger.moveTo(QPoint(100, 80));
    EXPECT_EQ(list->headerText(), Translations::text(QStringLiteral("str_xialashuaxin")));
    finger.moveTo(QPoint(100, 200));
    EXPECT_EQ(list->headerText(), Translations::text(QStringLiteral("str_shifangshuaxin")));
    EXPECT_TRUE(asked.empty()) << "nothing before the release";
    finger.lift();
    EXPECT_EQ(asked, std::vector<int>{1});
}

TEST_F(RefreshList, BodyTextReplacesTheNoMoreText)
{
    SmartRefreshListOptions options;
    // An empty text still counts as a replacement: the footer stays blank and does not fall back
    // to the usual wording.
    options.bodyText = QString();
    RefreshController other;
    SmartRefreshListWidget quiet(&other, {}, {}, new QWidget, options);
    other.finishLoadNoMore();
    EXPECT_EQ(quiet.footerText(), QString());
}

}  // namespace
