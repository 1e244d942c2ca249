// The shared single and multiple selection dialogs and the goods category and
// goods choice dialogs, on a window root with a scripted back end.
#include "common/backend_fixture.h"

#include "routes/common/dialog/common_more_select_dialog.h"
#include "routes/common/dialog/common_single_select_dialog.h"
#include "routes/common/dialog/multi_choice_goods_dialog.h"
#include "routes/common/dialog/single_choice_goods_category_dialog.h"
#include "common/text_editing_controller.h"
#include "framework/ui/overlay_slot.h"
#include "widgets/asset_image.h"
#include "widgets/common_edit_text_widget.h"
#include "widgets/wrap_tags_widget.h"
#include "support/amount_literal.h"
#include "support/window_tap.h"

#include <QScrollArea>
#include <QScrollBar>

using nlohmann::ordered_json;

namespace {

// Searches the whole subtree for the image named "tick", so callers can pass a dialog row or a
// category's tick button. A null row, or one without that image, gives an empty string. That
// equals none of the three names below, so a missing widget fails the comparison instead of
// crashing the test.
QString tickOf(QWidget* row)
{
    auto* tick = row ? row->findChild<AssetImageView*>(QStringLiteral("tick")) : nullptr;
    return tick ? tick->assetName : QString();
}

const QString kTicked = QStringLiteral("images/icon_common_selected.png");
const QString kUnticked = QStringLiteral("images/icon_common_unselect.png");
// Shown by a first-level category that is not ticked itself but has a ticked child.
const QString kDot = QStringLiteral("images/icon_select_status_dot.png");

}  // namespace

// Shared steps for the dialog tests. A test shows a dialog, keeps the object from awaitRoute,
// pumps, taps widgets by object name and then reads done and value. A closed dialog whose value is
// invalid gave no result, which is not the same as a valid but empty list.
class SelectionDialogs : public KitBackendTest
{
protected:
    QWidget* find(QWidget* dialog, const QString& name) const { return dialog->findChild<QWidget*>(name); }
    // A missing target is a fatal failure, but ASSERT_NE leaves this helper alone and the calling
    // test carries on. The pump after the tap lets the dialog react before the caller looks at it
    // again.
    void tapNamed(QWidget* dialog, const QString& name)
    {
        QWidget* target = find(dialog, name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        tap(target);
        pump();
    }
};

TEST_F(SelectionDialogs, SingleSelectTicksEqualEntriesAndAnswersTheTappedText)
{
    struct Case
    {
        const char* name;
        std::optional<QString> selected;
        QList<bool> ticked;
    };
    // "58mm" is listed twice on purpose. Selection goes by text and not by position, so a selected
    // "58mm" ticks rows 0 and 2 while row 1 stays unticked.
    const QStringList items = {QStringLiteral("58mm"), QStringLiteral("80mm"), QStringLiteral("58mm")};
    for (const Case& c : {Case{"absent", std::nullopt, {false, false, false}},
                          Case{"not in the list", QStringLiteral("76mm"), {false, false, false}},
                          Case{"twice in the list", QStringLiteral("58mm"), {true, false, true}}}) {
        SCOPED_TRACE(c.name);
        auto* dialog = new CommonSingleSelectDialog(QStringLiteral("Paper"), items, c.selected);
        auto answer = awaitRoute(GetDialog::show(dialog));
        pump();
        for (int i = 0; i < items.size(); ++i)
            EXPECT_EQ(tickOf(find(dialog, QStringLiteral("row%1").arg(i))), c.ticked[i] ? kTicked : kUnticked) << i;
        // Row 2 is tapped whatever was selected before. The answer is its text, so it does not
        // tell this row from row 0.
        tapNamed(dialog, QStringLiteral("row2"));
        ASSERT_TRUE(answer->done);
        EXPECT_EQ(answer->value.toString(), QStringLiteral("58mm"));
    }

    // With no title, no entries and no selection the dialog must still open and offer its close
    // button, which ends it without a value.
    auto* dialog = new CommonSingleSelectDialog(std::nullopt, {}, std::nullopt);
    auto answer = awaitRoute(GetDialog::show(dialog));
    pump();
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("closeButton"), QStringLiteral("single_select_empty")).isNull());
    tapNamed(dialog, QStringLiteral("closeButton"));
    ASSERT_TRUE(answer->done);
    EXPECT_FALSE(answer->value.isValid());
}

TEST_F(SelectionDialogs, MoreSelectTicksTheCallersRecordsAndConfirmsTheTickedOnes)
{
    // Makes new records on each call. The dialog writes ticks straight into the shared records it
    // is given, so a round that must start unticked needs a fresh list.
    auto entries = [] {
        QList<CommonMoreSelectDialog::Entry> list;
        list.append(std::make_shared<CommonMoreSelectBean>(CommonMoreSelectBean::create(0, "收银", "cashier", false)));
        list.append(std::make_shared<CommonMoreSelectBean>(CommonMoreSelectBean::create(1, "后厨", "kitchen", false)));
        auto unset = std::make_shared<CommonMoreSelectBean>(CommonMoreSelectBean::create(2, "退款", "refund", false));
        unset->status.reset();  // absent counts as not ticked
        list.append(unset);
        return list;
    };

    // Tick two, untick one, confirm: the one still ticked.
    auto items = entries();
    auto* dialog = new CommonMoreSelectDialog(QStringLiteral("Tickets"), items);
    auto answer = awaitRoute(GetDialog::show(dialog));
    pump();
    // Row 0 goes from false to true and, with the second tap below, back to false. Row 2 goes from
    // unset to true and is the one left ticked.
    tapNamed(dialog, QStringLiteral("row0"));
    tapNamed(dialog, QStringLiteral("row2"));
    EXPECT_EQ(tickOf(find(dialog, QStringLiteral("row2"))), kTicked);
    tapNamed(dialog, QStringLiteral("row0"));
    EXPECT_FALSE(
        shootShowing(frame.get(), QStringLiteral("confirmButton"), QStringLiteral("more_select_dialog")).isNull());
    tapNamed(dialog, QStringLiteral("confirmButton"));
    ASSERT_TRUE(answer->done);
    auto result = answer->value.value<CommonMoreSelectDialog::Result>();
    ASSERT_EQ(result.size(), 1);
    // Comparing shared pointers compares addresses, so a copy with equal fields would fail here.
    EXPECT_EQ(result[0], items[2]) << "the caller's own record comes back";

    // Untick all and confirm: an empty list, not "no result".
    dialog = new CommonMoreSelectDialog(std::nullopt, items);
    answer = awaitRoute(GetDialog::show(dialog));
    pump();
    // Row 2 is still ticked from the first round, because the same records were passed in again.
    // This one tap therefore leaves nothing ticked.
    tapNamed(dialog, QStringLiteral("row2"));
    tapNamed(dialog, QStringLiteral("confirmButton"));
    ASSERT_TRUE(answer->done);
    // Validity is checked before the content, since converting an invalid value would also give an
    // empty list and hide a lost result.
    ASSERT_TRUE(answer->value.isValid());
    EXPECT_TRUE(answer->value.value<CommonMoreSelectDialog::Result>().isEmpty());

    // Tick and cancel: no result, but the record is already ticked.
    items = entries();
    dialog = new CommonMoreSelectDialog(std::nullopt, items);
    answer = awaitRoute(GetDialog::show(dialog));
    pump();
    tapNamed(dialog, QStringLiteral("row1"));
    tapNamed(dialog, QStringLiteral("cancelButton"));
    ASSERT_TRUE(answer->done);
    EXPECT_FALSE(answer->value.isValid());
    // The tap itself writes the status, and cancelling does not roll it back. A caller that wants
    // to drop the changes has to pass copies.
    EXPECT_EQ(items[1]->status, true);

    // No entries: confirm does nothing.
    dialog = new CommonMoreSelectDialog(std::nullopt, {});
    answer = awaitRoute(GetDialog::show(dialog));
    pump();
    tapNamed(dialog, QStringLiteral("confirmButton"));
    // The dialog stays open with its answer pending, so the close button is still there to end it.
    EXPECT_FALSE(answer->done);
    tapNamed(dialog, QStringLiteral("closeButton"));
    EXPECT_TRUE(answer->done);
}

// Adds a scripted category query and helpers that address the tree by first-level index. The query
// must be scripted before open(), which waits for its request and its end. The other helpers read
// the dialog pointer that open() sets, so they come after it.
class CategoryDialog : public SelectionDialogs
{
protected:
    static constexpr const char* kPath = "api/commodity-server/category/categoryList";

    // Fruit (1) with apples (11) and pears (12); drinks (2) with tea (21); a
    // third-level category and an orphan second-level one that never show.
    void answerTree()
    {
        auto category = [](int level, int id, const char* name, int parent) {
            return ordered_json{{"level", level},       {"id", id},           {"shopId", kShopId},
                                {"categoryName", name}, {"parentId", parent}, {"queue", 0}};
        };
        // The answer is a flat list that the dialog nests by level and parentId: 11 and 12 go
        // under 1, and 21 under 2. Category 31 has a parent that is shown, 11, yet is dropped for
        // its level, while 41 is dropped because no category 99 exists.
        server.on("GET", kPath,
                  ScriptedAnswer::ok({{"total", 6},
                                      {"list",
                                       {category(1, 1, "水果", 0), category(2, 11, "苹果", 1), category(2, 12, "梨", 1),
                                        category(1, 2, "饮料", 0), category(2, 21, "茶", 2),
                                        category(3, 31, "深层", 11), category(2, 41, "孤儿", 99)}}}));
    }

    // Shows the dialog and returns its state once the query has ended, whether it succeeded or
    // failed. The pending answer goes out through the reference parameter. The checks inside are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    _SingleChoiceGoodsCategoryDialogState* open(bool single, std::optional<std::vector<int64_t>> ids,
                                                std::shared_ptr<Awaited>& answer)
    {
        dialog = new SingleChoiceGoodsCategoryDialog(single, std::move(ids));
        answer = awaitRoute(GetDialog::show(dialog));
        pump();
        // The request is awaited before the overlay. Until the query starts the overlay is not
        // loading either, so the second wait alone could end too early.
        EXPECT_TRUE(waitUntil([&] { return server.requestCount() > 0; }));
        auto* state = static_cast<_SingleChoiceGoodsCategoryDialogState*>(dialog->state());
        EXPECT_TRUE(waitUntil([&] { return frame->overlay()->kind() != OverlaySlot::Kind::loading; }));
        pump();
        return state;
    }
    // Gives null for an index that has no block. The helpers below use the result unchecked, so
    // their index must belong to a category on show.
    QWidget* block(int index) const { return dialog->findChild<QWidget*>(QStringLiteral("category%1").arg(index)); }
    QString tickShown(int index) const
    {
        return tickOf(block(index)->findChild<QWidget*>(QStringLiteral("tickButton")));
    }
    void tapTick(int index)
    {
        tap(block(index)->findChild<QWidget*>(QStringLiteral("tickButton")));
        pump();
    }
    // Toggles the category: a second call folds it again. The tap lands a third of the way across
    // and halfway down, so a row of 300 by 60 is hit at (100, 30).
    void expand(int index)
    {
        QWidget* row = block(index)->findChild<QWidget*>(QStringLiteral("row"));
        tap(row, QPoint(row->width() / 3, row->height() / 2));
        pump();
    }
    // Null while the category is folded, which is how the tests tell folded from open.
    WrapTagsWidget* tags(int index) const { return block(index)->findChild<WrapTagsWidget*>(QStringLiteral("tags")); }

    SingleChoiceGoodsCategoryDialog* dialog = nullptr;
};

TEST_F(CategoryDialog, QueriesTheShopsTreeAndBuildsTwoLevels)
{
    answerTree();
    std::shared_ptr<Awaited> answer;
    auto* state = open(false, std::nullopt, answer);
    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.queryValue("page"), "1");
    // One page of 9999 entries asks for the whole tree at once, so the dialog does not have to
    // page through it.
    EXPECT_EQ(request.queryValue("size"), "9999");
    EXPECT_EQ(request.queryValue("shopId"), std::to_string(kShopId));
    EXPECT_EQ(request.queryValue("systemType"), "1");

    ASSERT_EQ(state->firstLevel.size(), 2u);
    EXPECT_EQ(state->firstLevel[0].children->size(), 2u);
    EXPECT_EQ(state->firstLevel[1].children->size(), 1u) << "third-level and orphan categories are not shown";
    // Two blocks and no third: the orphan is not moved up to the first level either.
    EXPECT_EQ(block(2), nullptr);
    EXPECT_EQ(tags(0), nullptr);
    // The tags exist just while the category is open. They appear with this tap and are gone after
    // the second one below.
    expand(0);
    ASSERT_NE(tags(0), nullptr);
    EXPECT_EQ(tags(0)->tagWidgets().size(), 2);
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("category1"), QStringLiteral("category_dialog")).isNull());
    expand(0);
    EXPECT_EQ(tags(0), nullptr);
}

TEST_F(CategoryDialog, PreselectedParentAndChildComeBackInOrder)
{
    answerTree();
    std::shared_ptr<Awaited> answer;
    // The ids are given out of order and mix both levels, so that the order of the result can be
    // told from the order of the request.
    auto* state = open(false, std::vector<int64_t>{12, 1, 21}, answer);
    // Category 1 is in the ids itself, so it shows a full tick although its child 12 is selected
    // too. Category 2 is not, but its child 21 is, which gives the dot.
    EXPECT_EQ(tickShown(0), kTicked);
    EXPECT_EQ(tickShown(1), kDot);
    // A dotted category's tick changes nothing in multiple choice.
    tapTick(1);
    EXPECT_EQ(tickShown(1), kDot);
    tapNamed(dialog, QStringLiteral("confirmButton"));
    ASSERT_TRUE(answer->done);
    const auto result = answer->value.value<SingleChoiceGoodsCategoryDialog::Result>();
    QList<int64_t> ids;
    // A record without an id would show up as 0 and fail the comparison below.
    for (const auto& category : result) ids.append(category.id.value_or(0));
    // The result follows the tree and not the given ids: a parent comes before its children, and
    // the first category's entries come before the second's.
    EXPECT_EQ(ids, (QList<int64_t>{1, 12, 21}));
    (void)state;
}

TEST_F(CategoryDialog, SingleChoiceKeepsOneTick)
{
    answerTree();
    std::shared_ptr<Awaited> answer;
    open(true, std::nullopt, answer);
    tapTick(0);
    EXPECT_EQ(tickShown(0), kTicked);
    // A tag of the other category: only that category shows the dot.
    expand(1);
    ASSERT_NE(tags(1), nullptr);
    // The search starts at the second category's tags, so "tag0" is its first child, tea (21).
    // Ticking it takes the tick from category 1, which shows that the single choice spans both
    // levels.
    tapNamed(tags(1), QStringLiteral("tag0"));
    EXPECT_EQ(tickShown(0), kUnticked);
    EXPECT_EQ(tickShown(1), kDot);
    // Tapping the dotted category's tick clears every tick and ticks nothing.
    tapTick(1);
    EXPECT_EQ(tickShown(0), kUnticked);
    EXPECT_EQ(tickShown(1), kUnticked);
    tapNamed(dialog, QStringLiteral("confirmButton"));
    ASSERT_TRUE(answer->done);
    // Single choice has no empty answer, so confirming with nothing ticked counts as no result.
    // Multiple choice answers a valid empty list in the same situation.
    EXPECT_FALSE(answer->value.isValid()) << "nothing ticked: no result";

    std::shared_ptr<Awaited> second;
    open(true, std::nullopt, second);
    expand(1);
    tapNamed(tags(1), QStringLiteral("tag0"));
    tapNamed(dialog, QStringLiteral("confirmButton"));
    ASSERT_TRUE(second->done);
    // Single choice answers the bean itself and not a list of one.
    EXPECT_EQ(second->value.value<GoodsCategoryBean>().id, 21);
}

TEST_F(CategoryDialog, AFailedQueryToastsAndLeavesAnEmptyTree)
{
    // An envelope with an error code and no data. Its message is what the toast must show.
    server.on("GET", kPath, ScriptedAnswer::envelope(1001, nullptr, "分类查询失败"));
    std::shared_ptr<Awaited> answer;
    auto* state = open(false, std::nullopt, answer);
    EXPECT_TRUE(state->firstLevel.empty());
    EXPECT_EQ(frame->overlay()->toastText(), QStringLiteral("分类查询失败"));
    tapNamed(dialog, QStringLiteral("confirmButton"));
    ASSERT_TRUE(answer->done);
    // The failure does not block the dialog: confirm still works and answers an empty list, just
    // as if nothing had been ticked.
    ASSERT_TRUE(answer->value.isValid());
    EXPECT_TRUE(answer->value.value<SingleChoiceGoodsCategoryDialog::Result>().isEmpty());
}

// A tick and an opened category low in a long tree, through the window: each
// shows on its own row and the tree stays where it was.
TEST_F(CategoryDialog, ATickLowInALongTreeKeepsItsPlace)
{
    // Sixteen first-level categories with one child each, with ids 1 to 16 and 101 to 116. That
    // makes the tree taller than its view.
    ordered_json list = ordered_json::array();
    for (int i = 1; i <= 16; ++i) {
        const std::string name = "分类" + std::to_string(i);
        list.push_back({{"level", 1}, {"id", i}, {"shopId", kShopId}, {"categoryName", name}, {"parentId", 0}});
        list.push_back(
            {{"level", 2}, {"id", 100 + i}, {"shopId", kShopId}, {"categoryName", name + "-1"}, {"parentId", i}});
    }
    server.on("GET", kPath, ScriptedAnswer::ok({{"total", list.size()}, {"list", list}}));
    std::shared_ptr<Awaited> answer;
    auto* state = open(false, std::nullopt, answer);
    ASSERT_EQ(state->firstLevel.size(), 16u);
    // Looked up on each call, so a check after a tap reads the scroll bar that is in the tree
    // then, and not a pointer kept from before.
    const auto bar = [&] { return dialog->findChild<QScrollArea*>(QStringLiteral("tree"))->verticalScrollBar(); };
    // Without a scroll range the position would be 0 before and after, and the checks below would
    // prove nothing.
    ASSERT_GT(bar()->maximum(), 0);
    bar()->setValue(bar()->maximum() / 2);
    pump();
    const int place = bar()->value();
    ASSERT_GT(place, 0);
    // The category shown lowest in the view.
    QWidget* view = dialog->findChild<QScrollArea*>(QStringLiteral("tree"))->viewport();
    int low = -1;
    for (int i = 0; i < 16; ++i) {
        // The block's lower edge in viewport coordinates. Blocks scrolled off the top pass the
        // test as well, but a later index overwrites them. With a view 400 high and lower edges at
        // 350, 390 and 430, the second of these wins.
        const int bottom = block(i)->mapTo(view, QPoint(0, block(i)->height())).y();
        if (bottom <= view->height()) low = i;
    }
    // Zero is not enough, because the block above this one is used further down.
    ASSERT_GT(low, 0);

    tapThroughWindow(block(low)->findChild<QWidget*>(QStringLiteral("tickButton")));
    // Waits for the state to record the tick (1, with unset read as 0) before the picture is
    // checked.
    ASSERT_TRUE(waitUntil([&] { return state->firstLevel[std::size_t(low)].selectState.value_or(0) == 1; }));
    pump();
    // A rebuild that sent the tree back to its top would show here.
    EXPECT_EQ(bar()->value(), place);
    EXPECT_EQ(tickShown(low), kTicked);

    // Opens the category just above the ticked one, so its tags are inserted before the ticked
    // row. Neither the scroll position nor the owner of the tick may change.
    QWidget* row = block(low - 1)->findChild<QWidget*>(QStringLiteral("row"));
    tapThroughWindow(row, QPoint(row->width() / 3, row->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return tags(low - 1) != nullptr; }));
    pump();
    EXPECT_EQ(bar()->value(), place);
    EXPECT_EQ(tickShown(low), kTicked);

    tapNamed(dialog, QStringLiteral("confirmButton"));
    ASSERT_TRUE(answer->done);
    const auto result = answer->value.value<SingleChoiceGoodsCategoryDialog::Result>();
    ASSERT_EQ(result.size(), 1);
    // Blocks count from 0 and ids from 1, so block 7 is category 8. The single entry also shows
    // that opening the neighbour did not tick it.
    EXPECT_EQ(result.front().id, low + 1);
}

// Covers both sources of goods: a list handed to the dialog, and the back end when that list is
// empty. Rows named "shown" are the goods on offer and rows named "chosen" are those collected so
// far.
class GoodsDialog : public SelectionDialogs
{
protected:
    static GoodsBean goods(int64_t id, const char* name, const char* barcode)
    {
        GoodsBean bean;
        bean.id = id;
        bean.name = name;
        bean.barcode = barcode;
        bean.sellPrice = 3.5_amt;
        bean.inventoryNum = 12;
        return bean;
    }
    static ordered_json goodsJson(int64_t id, const char* name, const char* barcode)
    {
        return ordered_json{{"id", id}, {"name", name}, {"barcode", barcode}, {"sellPrice", 2.0}};
    }
    // The goods path answers the search key's goods, all goods without one.
    void scriptGoods()
    {
        // The handler runs for each request and looks at its key. No key gives goods 7 and 8,
        // "tea" gives 7 alone, and another key would give an empty list.
        server.on("GET", "api/commodity-server/sPcommodity/findCommodityList", [](const RecordedRequest& request) {
            ordered_json list = ordered_json::array();
            if (request.queryValue("key").empty() || request.queryValue("key") == "tea")
                list.push_back(goodsJson(7, "绿茶", "6900007"));
            if (request.queryValue("key").empty()) list.push_back(goodsJson(8, "可乐", "6900008"));
            return ScriptedAnswer::ok({{"total", list.size()}, {"list", list}});
        });
    }
    // Counts shown0, shown1 and so on up to the first missing name, so the names must run without
    // a gap. No rows gives 0.
    int shownRows(QWidget* dialog) const
    {
        int rows = 0;
        while (dialog->findChild<QWidget*>(QStringLiteral("shown%1").arg(rows))) ++rows;
        return rows;
    }
    int chosenRows(QWidget* dialog) const
    {
        int rows = 0;
        while (dialog->findChild<QWidget*>(QStringLiteral("chosen%1").arg(rows))) ++rows;
        return rows;
    }
};

TEST_F(GoodsDialog, CollectsGoodsOnceAndAnswersACopy)
{
    const std::vector<GoodsBean> offered = {goods(1, "苹果", "6900001"), goods(2, "梨", "6900002")};
    // The selected pear is a separate bean with the same fields as the offered one, and the
    // offered row must still be marked as ticked.
    const std::vector<GoodsBean> selected = {goods(2, "梨", "6900002")};
    auto* dialog = new MultiChoiceGoodsDialog(offered, selected);
    auto answer = awaitRoute(GetDialog::show(dialog));
    pump();
    EXPECT_EQ(server.requestCount(), 0u) << "given goods: no query";
    EXPECT_EQ(shownRows(dialog), 2);
    EXPECT_EQ(chosenRows(dialog), 1);
    EXPECT_NE(find(dialog, QStringLiteral("shown1"))->findChild<QWidget*>(QStringLiteral("ticked")), nullptr);

    // The first tap adds the apple and the second changes nothing. The pear on shown1 is already
    // chosen, so the count goes from 1 to 2 and stays there.
    tapNamed(dialog, QStringLiteral("shown0"));
    tapNamed(dialog, QStringLiteral("shown0"));
    tapNamed(dialog, QStringLiteral("shown1"));
    EXPECT_EQ(chosenRows(dialog), 2) << "a goods is added once; a chosen one is not removed on the right";
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("shown1"), QStringLiteral("goods_choice_dialog")).isNull());
    // The preselected pear comes first and the apple was appended after it, so removing chosen0
    // leaves id 1.
    tapNamed(dialog, QStringLiteral("chosen0"));  // removes the pear
    tapNamed(dialog, QStringLiteral("backButton"));
    ASSERT_TRUE(answer->done);
    const auto result = answer->value.value<MultiChoiceGoodsDialog::Result>();
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].id, 1);

    // Back without a tap: a copy of the selected goods.
    dialog = new MultiChoiceGoodsDialog(offered, selected);
    answer = awaitRoute(GetDialog::show(dialog));
    pump();
    tapNamed(dialog, QStringLiteral("backButton"));
    ASSERT_TRUE(answer->done);
    // The pear removed in the first dialog is still in the caller's list, so the dialog worked on
    // its own copy.
    ASSERT_EQ(answer->value.value<MultiChoiceGoodsDialog::Result>().size(), 1);
}

TEST_F(GoodsDialog, LoadsSearchesAndResetsThroughTheBackEnd)
{
    scriptGoods();
    auto* dialog = new MultiChoiceGoodsDialog({}, {});
    auto answer = awaitRoute(GetDialog::show(dialog));
    pump();
    ASSERT_TRUE(waitUntil([&] { return shownRows(dialog) == 2; }))
        << "the shop's goods are loaded after the first frame";

    auto* state = static_cast<_MultiChoiceGoodsDialogState*>(dialog->state());
    const std::size_t before = server.requestCount();
    tapNamed(dialog, QStringLiteral("searchButton"));
    EXPECT_EQ(server.requestCount(), before) << "an empty keyword searches nothing";

    // The page rebuilds after each answer: the box is looked up each time.
    auto searchBox = [&] { return dialog->findChild<CommonEditTextWidget*>(QStringLiteral("searchBox")); };
    ASSERT_NE(searchBox(), nullptr);
    // The keys go to the inner editor, and the typed text must reach the state's keyword without a
    // further step.
    QTest::keyClicks(searchBox()->editor(), QStringLiteral("tea"));
    EXPECT_EQ(state->keyword, QStringLiteral("tea"));
    tapNamed(dialog, QStringLiteral("searchButton"));
    // Waits for the rows to drop from 2 to 1 and not just for a request, so the answer has been
    // shown as well.
    ASSERT_TRUE(waitUntil([&] { return shownRows(dialog) == 1; }));
    EXPECT_EQ(server.lastRequest().queryValue("key"), "tea");

    tapNamed(dialog, QStringLiteral("resetButton"));
    // Reset has to clear both the keyword and the text controller. The full list returning below
    // shows that it also queries again without a key.
    EXPECT_TRUE(state->keyword.isEmpty());
    EXPECT_TRUE(state->searchController->text().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return shownRows(dialog) == 2; }));

    // A failed search toasts and keeps the goods shown.
    server.on("GET", "api/commodity-server/sPcommodity/findCommodityList",
              ScriptedAnswer::envelope(1001, nullptr, "查询失败"));
    QTest::keyClicks(searchBox()->editor(), QStringLiteral("tea"));
    pump();
    EXPECT_EQ(searchBox()->editor()->text(), QStringLiteral("tea")) << "a rebuild keeps the typed text";
    tapNamed(dialog, QStringLiteral("searchButton"));
    // The toast is the thing to wait for, since a failed search leaves the row count unchanged.
    ASSERT_TRUE(waitUntil([&] { return frame->overlay()->toastText() == QStringLiteral("查询失败"); }));
    EXPECT_EQ(shownRows(dialog), 2);
}
