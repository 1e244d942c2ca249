// The rows of a table share their columns: each cell lies under its heading
// whatever its row holds, a figure wider than its share takes its room from
// the wrapping columns, and where nothing fits every column gives way alike
// without the table running past its room. A list under the heading row that
// loses a scroll bar's width keeps the heading's columns.
#include "framework/uikit_fixture.h"
#include "support/text_fit.h"
#include "widgets/common_text.h"
#include "widgets/table_columns.h"
#include "widgets/text_fit.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <numeric>
#include <vector>

namespace {

class TableColumnsTest : public UiKitTest
{};

using Need = TableColumns::Need;

TEST_F(TableColumnsTest, ColumnsTakeTheirSharesUnlessTheirCellsNeedMore)
{
    const std::vector<int> stretch{2, 1, 1};
    struct Case
    {
        const char* what;
        std::vector<Need> needs;
        int width;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"everyday cells: the stretch alone", {{20, 20, true}, {30, 30}, {30, 30}}, 410, {200, 100, 100}},
        {"a figure wider than its share: a column with room to spare gives it",
         {{20, 20, true}, {150, 150}, {30, 30}},
         410,
         {200, 150, 50}},
        {"a figure that no longer fits whole: every column between its least and its whole",
         {{40, 40, true}, {120, 200}, {60, 100}},
         260,
         {52, 132, 66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> widths = TableColumns::widths(stretch, c.needs, 5, c.width);
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0) + 10, c.width) << "the columns fill the row";
        for (size_t i = 0; i < widths.size(); ++i) {
            EXPECT_NEAR(widths[i], c.expected[i], 1) << "column " << i;
            EXPECT_GE(widths[i], c.needs[i].least) << "column " << i;
        }
    }
}

// A row of three cells in the table's columns: a name that wraps and two figures.
QWidget* tableRow(const std::shared_ptr<TableColumns>& columns, const QString& name, const QString& price,
                  const QString& amount)
{
    auto* row = new QWidget();
    auto* layout = new TableRowLayout(columns, row);
    layout->addWidget(new CommonTextLabel(name, CommonTextStyle::setStyle(20, Qt::black), 8, true, Qt::AlignLeft));
    for (const QString& figure : {price, amount})
        layout->addWidget(new FittingTextLabel(figure, CommonTextStyle::setStyle(20, Qt::black), 1, Qt::AlignRight));
    return row;
}

TEST_F(TableColumnsTest, EveryCellLiesUnderItsHeadingWhateverItsRowHolds)
{
    auto columns = std::make_shared<TableColumns>(std::vector<int>{4, 1, 1}, 8);
    QWidget window;
    auto* table = new QVBoxLayout(&window);
    table->setContentsMargins(0, 0, 0, 0);
    std::vector<QWidget*> rows = {
        tableRow(columns, QStringLiteral("Goods"), QStringLiteral("Price"), QStringLiteral("Amount")),
        tableRow(columns, QStringLiteral("牛肉面"), QStringLiteral("18.00"), QStringLiteral("36.00")),
        tableRow(columns, QStringLiteral("招牌秘制红烧肉配时令蔬菜（特大份家庭装精选）"), QStringLiteral("88.00"),
                 QStringLiteral("176.00")),
        tableRow(columns, QStringLiteral("帝王蟹"), QStringLiteral("12345678901.25"), QStringLiteral("12345678901.25")),
    };
    for (QWidget* row : rows) table->addWidget(row);
    table->addStretch(1);

    for (const int width : {640, 330}) {
        SCOPED_TRACE(width);
        window.resize(width, 600);
        window.show();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        const QList<QWidget*> headings = rows.front()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* row : rows) {
            const QList<QWidget*> cells = row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            ASSERT_EQ(cells.size(), headings.size());
            for (qsizetype i = 0; i < cells.size(); ++i) {
                EXPECT_EQ(cells[i]->mapTo(&window, QPoint()).x(), headings[i]->mapTo(&window, QPoint()).x())
                    << "cell " << i;
                EXPECT_EQ(cells[i]->width(), headings[i]->width()) << "cell " << i;
                EXPECT_LE(cells[i]->geometry().right(), width) << "cell " << i;
                EXPECT_EQ(textCutIn(cells[i], 8), "");
            }
        }
    }

    // A row narrower than the others (a list beside its scroll bar): all take its columns.
    auto* narrow = tableRow(columns, QStringLiteral("豆浆"), QStringLiteral("4.00"), QStringLiteral("4.00"));
    window.resize(640, 600);
    narrow->setFixedWidth(window.width() - 30);
    table->insertWidget(int(rows.size()), narrow, 0, Qt::AlignLeft);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(narrow->width(), window.width() - 30);
    const QList<QWidget*> headings = rows.front()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const QList<QWidget*> cells = narrow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->mapTo(&window, QPoint()).x(), headings[i]->mapTo(&window, QPoint()).x()) << "cell " << i;
        EXPECT_EQ(cells[i]->width(), headings[i]->width()) << "cell " << i;
        EXPECT_LE(cells[i]->geometry().right(), narrow->width());
    }
}

}  // namespace
