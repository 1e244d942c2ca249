// A rebuilt list keeps its place: the new area stands where the old one was
// left, or as near to it as the new content lets it (the foot of a list that
// got shorter), also when the content comes in steps; once the place is
// reached or the cashier scrolled, a later growth of the list moves nothing.
#include "widgets/scroll_place.h"

#include "support/event_wait.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kRow = 50;
constexpr int kView = 200;

// An area of a fixed view over a column of `rows` rows.
class PlacedList
{
public:
    PlacedList(int* place, int rows)
    {
        area.setFixedSize(120, kView);
        area.setWidgetResizable(true);
        auto* content = new QWidget;
        m_rows = new QVBoxLayout(content);
        m_rows->setContentsMargins(0, 0, 0, 0);
        m_rows->setSpacing(0);
        addRows(rows);
        area.setWidget(content);
        ScrollPlace::keep(&area, &owner, place);
        area.show();
        flushEvents();
    }
    // More rows come in as the area stands (a page loaded later).
    void growTo(int rows)
    {
        addRows(rows - m_rows->count());
        flushEvents();
    }
    int value() const { return area.verticalScrollBar()->value(); }

    QObject owner;
    QScrollArea area;

private:
    void addRows(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto* row = new QWidget;
            row->setFixedHeight(kRow);
            m_rows->addWidget(row);
        }
    }
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace

TEST(ScrollPlace, ANewListStandsAtTheOldPlaceOrAsNearAsItsLengthAllows)
{
    constexpr int kFoot = -1;
    struct Case
    {
        const char* name;
        int rows;                               // the rebuilt list's rows
        std::function<void(PlacedList&)> then;  // what happens next
        int expected;                           // kFoot: the list's foot
    };
    // Left at 300: 10 rows of 50 in a view of 200 reach it.
    const std::vector<Case> cases = {
        {"as long as before", 10, {}, 300},
        {"one row shorter", 9, {}, kFoot},
        {"short first, its rows then loaded", 5, [](PlacedList& list) { list.growTo(10); }, 300},
        {"shorter, then scrolled up by the cashier before it grows", 7,
         [](PlacedList& list) {
             list.area.verticalScrollBar()->setValue(20);
             list.growTo(12);
         },
         20},
        {"at the place, then grown", 10, [](PlacedList& list) { list.growTo(20); }, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int place = 300;
        PlacedList list(&place, c.rows);
        if (c.then) c.then(list);
        const int expected = c.expected == kFoot ? list.area.verticalScrollBar()->maximum() : c.expected;
        EXPECT_GT(expected, 0);
        EXPECT_LT(expected, c.expected == kFoot ? 300 : 301);
        EXPECT_EQ(list.value(), expected);
        // Where it stands is the place its next rebuild starts from.
        EXPECT_EQ(place, expected);
    }
    // A list too short to scroll stands at its top.
    int place = 300;
    PlacedList list(&place, 3);
    EXPECT_EQ(list.value(), 0);
}
