// Parking retail carts in the record boxes and taking them back.

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>

#include "routes/common/database/box_store.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/service/hang_order_service.h"
#include "support/amount_literal.h"
#include "support/await_task.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

namespace {

// The other fields follow from the arguments, so tests can foresee them: price 12.5 gives the
// buying price 6.25, and id 1 gives the barcode 6901.
GoodsBean goods(int64_t id, std::string name, Amount price, Amount number, std::string lineId)
{
    GoodsBean line;
    line.id = id;
    line.name = std::move(name);
    line.sellPrice = price;
    line.originalSellPrice = price;
    line.buyPrice = price.divideKeepingTerminating(Amount(2), 5);
    line.number = number;
    line.type = 1;
    line.barcode = "690" + std::to_string(id);
    line.addMaterialId = std::move(lineId);
    line.commodityExtraType = 1;
    return line;
}

// An add-on exists twice: as a relation inside the main line and as a line of its own, tied
// together by the same line id. The main line is changed by reference, but the caller still has to
// put the returned line into the cart.
GoodsBean addOnOf(GoodsBean& mainLine, int64_t id, std::string name, Amount number, std::string lineId)
{
    GoodsBean addOn = goods(id, std::move(name), 1, number, lineId);
    addOn.commodityExtraType = 2;
    ChargingRelationItem relation;
    relation.commodityId = id;
    relation.commodityNumber = number.toReal();
    relation.addMaterialId = lineId;
    relation.id = id;
    // The list is created with the first add-on, so a line without add-ons keeps no list at all,
    // which is stored differently from one with links.
    if (!mainLine.chargingRelationItems) mainLine.chargingRelationItems = std::vector<ChargingRelationItem>{};
    mainLine.chargingRelationItems->push_back(relation);
    return addOn;
}

// A cart of two lines, the first with two add-ons, as findSettleGoodsList hands
// it over: the cart lines, then the add-on lines.
HangOrderCart teaCart()
{
    GoodsBean tea = goods(1, "奶茶", 12.5_amt, 2, "L1");
    tea.tastes = std::vector<int64_t>{3, 12};
    tea.remark = "少冰";
    GoodsBean pearls = addOnOf(tea, 5, "珍珠", 1, "A1");
    GoodsBean jelly = addOnOf(tea, 6, "椰果", 2.5_amt, "A2");
    GoodsBean cake = goods(2, "蛋糕", 8, 1, "L2");

    HangOrderCart cart;
    // The lines are copied here, so the add-ons must already have been attached to tea, or its
    // stored relations would be missing.
    cart.settleGoods = {tea, cake, pearls, jelly};
    ShopSaleManBean guide;
    guide.id = 31;
    guide.assistantStaff = "小王";
    cart.saleMan = guide;
    cart.numberPlate = "A08";
    MemberInfoBean member;
    member.phone = "13800000000";
    cart.member = TillMemberState{true, member};
    return cart;
}

// Makes every insert into (or delete from) a box's table fail, as a full disk would.
class FailingTable
{
public:
    FailingTable(const char* box, const char* operation)
    {
        // A second connection to the same database file is opened. The trigger belongs to the
        // file, so it also stops writes made through the store's own connection. The box's table
        // must exist by then.
        const QString path = DataBaseManager::getInstance().store().databasePath();
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &m_db), SQLITE_OK);
        // The trigger has a fixed name, so only one FailingTable can be active on a database at a
        // time. ABORT undoes the refused statement and reports an error to the writer.
        const std::string sql = std::string("CREATE TRIGGER refuse_write BEFORE ") + operation + " ON \"box_" + box +
                                "\" BEGIN SELECT RAISE(ABORT, 'disk full'); END;";
        EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
    }
    // Dropping the trigger here ties the failure to a block: after its closing brace the store can
    // write again.
    ~FailingTable()
    {
        sqlite3_exec(m_db, "DROP TRIGGER IF EXISTS refuse_write;", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }

private:
    sqlite3* m_db = nullptr;
};

// Each test starts as user 7 with both record boxes open and empty. The tests work through the
// same manager as the service, so they see its records directly.
class HangOrderServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SpUtil::resetForTesting();
        QCoro::waitFor(SpUtil::init());
        SpUtil::putInt("userId", 7);
        DataBaseManager& manager = DataBaseManager::getInstance();
        manager.resetForTesting();
        QCoro::waitFor(manager.initHive());
        // Records are kept on disk and survive a reset, so those of earlier tests have to be
        // removed explicitly.
        manager.hangOrderBox().removeAllNow(manager.hangOrderBox().keys());
        manager.hangOrderGoodsBox().removeAllNow(manager.hangOrderGoodsBox().keys());
    }
    void TearDown() override
    {
        DataBaseManager::getInstance().resetForTesting();
        SpUtil::resetForTesting();
    }

    // awaitTask, not QCoro::waitFor: a failed park must reach the test as its exception.
    void hang(HangOrderCart cart) { awaitTask(service().hangOrder(std::move(cart))); }
    // Every call gets a new service, so whatever one call leaves for the next must be in the boxes
    // and not in the service object.
    static HangOrderService service() { return HangOrderService(); }
    static Box<HangOrderEntity>& orders() { return DataBaseManager::getInstance().hangOrderBox(); }
    static Box<HangOrderGoodsEntity>& lines() { return DataBaseManager::getInstance().hangOrderGoodsBox(); }
};

// The texts of the debug lines, without the log's own prefix.
QStringList logTexts(const MLog::Capture& log)
{
    QStringList texts;
    for (const QString& line : log.lines()) {
        // A line without this word is skipped, and the others are cut so that they start with it.
        const qsizetype at = line.indexOf(QStringLiteral("删除"));
        if (at >= 0) texts << line.mid(at);
    }
    return texts;
}

std::vector<std::string> names(const HangOrderInfo& order)
{
    std::vector<std::string> out;
    // value() throws if an order was returned without a goods list, so such an order fails the
    // test instead of looking empty. A line without a name shows as a question mark.
    for (const HangOrderGoodsInfo& line : order.detail.value()) out.push_back(line.commodityName.value_or("?"));
    return out;
}

}  // namespace

TEST_F(HangOrderServiceTest, ParksLinesThenAddOnsAndKeepsEveryCopiedField)
{
    hang(teaCart());

    ASSERT_EQ(orders().length(), 1);
    const auto order = orders().values().front();
    ASSERT_EQ(lines().length(), 4);
    // These keys are the only link from the order to its goods records, and they keep the sequence
    // of the cart.
    EXPECT_EQ(order->detailIds, lines().keys()) << "the goods keys, in line order";
    // The cashier is the stored user from SetUp; the cart itself doesn't carry one.
    EXPECT_EQ(order->cashierId, 7);
    EXPECT_EQ(order->orderId->size(), 17);
    EXPECT_EQ(order->waiterId, 31);
    EXPECT_EQ(order->waiterName, "小王");
    EXPECT_EQ(order->numberCard, "A08");
    EXPECT_EQ(order->memberPhone, "13800000000");
    EXPECT_GT(order->createTime.value_or(0), 0);

    const auto stored = lines().values();
    const HangOrderGoodsEntity& tea = *stored[0];
    EXPECT_EQ(tea.orderId, order->orderId);
    EXPECT_EQ(tea.commodityId, "1");
    EXPECT_EQ(tea.commodityName, "奶茶");
    EXPECT_EQ(tea.commoditySalesPrice, 12.5);
    // Half of 12.5, as set by the goods helper.
    EXPECT_EQ(tea.commodityBuyingPrice, 6.25);
    EXPECT_EQ(tea.commodityNumber, 2.0);
    EXPECT_EQ(tea.barCode, "6901");
    EXPECT_EQ(tea.originalPrice, 12.5);
    EXPECT_EQ(tea.note, "少冰");
    // The taste ids 3 and 12 are joined with a comma into one text.
    EXPECT_EQ(tea.tastes, "3,12");
    EXPECT_EQ(tea.updateType, 1);
    EXPECT_EQ(tea.commodityExtraType, 1);
    EXPECT_FALSE(tea.salesmanId);
    EXPECT_FALSE(tea.salesman);
    // The add-on links are stored as JSON text with a fixed order of names. The quantity is a
    // double, so 1 is written as 1.0.
    EXPECT_EQ(tea.sunId, R"([{"commodityId":5,"commodityNumber":1.0,"addMaterialId":"A1","id":5},)"
                         R"({"commodityId":6,"commodityNumber":2.5,"addMaterialId":"A2","id":6}])");
    EXPECT_EQ(tea.addMaterialId, "L1");

    const HangOrderGoodsEntity& cake = *stored[1];
    EXPECT_EQ(cake.commodityName, "蛋糕");
    EXPECT_FALSE(cake.tastes) << "no tastes: empty";
    EXPECT_FALSE(cake.sunId) << "no add-on links: empty";
    // The third record is the pearls line: add-on lines are stored as goods records of their own,
    // marked with type 2, after the cart lines.
    EXPECT_EQ(stored[2]->commodityExtraType, 2);
    EXPECT_EQ(stored[3]->addMaterialId, "A2");
}

TEST_F(HangOrderServiceTest, WithoutGuidePlateOrLoggedInMemberThoseStayEmpty)
{
    HangOrderCart cart = teaCart();
    cart.saleMan.reset();
    cart.numberPlate = "";
    cart.member.isMemberLogin = false;  // the controller still holds the member record
    hang(cart);

    const auto order = orders().values().front();
    EXPECT_FALSE(order->waiterId);
    EXPECT_FALSE(order->waiterName);
    // An empty plate is stored as an empty text, while the guide and the member phone are missing
    // altogether.
    EXPECT_EQ(order->numberCard, "");
    EXPECT_FALSE(order->memberPhone);
}

TEST_F(HangOrderServiceTest, EmptyCartWritesNothing)
{
    // A cart without lines doesn't even leave an order behind.
    hang(HangOrderCart{});
    EXPECT_TRUE(orders().isEmpty());
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(HangOrderServiceTest, ListsCountsAndRestoresTheRecordsPerUser)
{
    EXPECT_EQ(service().getHangOrderCountWithCurrentUser(), 0);
    EXPECT_TRUE(service().queryOrdersByUserId(7).empty());

    hang(teaCart());
    HangOrderCart second;
    second.settleGoods = {goods(3, "可乐", 3.5_amt, 1, "L3")};
    hang(second);
    // The same cart is parked for user 8 in between, so the counts for user 7 also prove that
    // other users' orders are left out.
    SpUtil::putInt("userId", 8);
    hang(second);
    SpUtil::putInt("userId", 7);

    EXPECT_EQ(service().getHangOrderCountWithCurrentUser(), 2);
    const std::vector<HangOrderInfo> mine = service().queryOrdersByUserId(7);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(names(mine[0]), (std::vector<std::string>{"奶茶", "蛋糕", "珍珠", "椰果"}));
    EXPECT_EQ(names(mine[1]), (std::vector<std::string>{"可乐"}));
    EXPECT_EQ(mine[0].waiterName, "小王");
    EXPECT_EQ(mine[0].memberPhone, "13800000000");
    // The second cart was given no plate, and that reads back as an empty text and not as a
    // missing value.
    EXPECT_EQ(mine[1].numberCard, "");
    EXPECT_NE(mine[0].orderId, mine[1].orderId);

    // Every stored field comes back under its own name.
    const HangOrderGoodsInfo& tea = (*mine[0].detail)[0];
    EXPECT_EQ(tea.orderId, mine[0].orderId);
    EXPECT_EQ(tea.commodityId, "1");
    EXPECT_EQ(tea.tastes, "3,12");
    EXPECT_EQ(tea.note, "少冰");
    EXPECT_EQ(tea.updateType, 1);
    EXPECT_EQ(tea.commoditySalesPrice, 12.5);
    // The JSON text is handed on unchanged, not parsed and written again.
    EXPECT_EQ(tea.sunId, lines().values().front()->sunId->toStdString());
    // Going to JSON, back and to JSON again must give the same result, so no field is lost or
    // renamed on the way.
    EXPECT_EQ(HangOrderGoodsInfo::fromJson(tea.toJson()).toJson(), tea.toJson());

    ASSERT_EQ(service().queryOrdersByUserId(8).size(), 1u);
    EXPECT_TRUE(service().queryOrdersByUserId(9).empty());

    // A goods record that went missing is skipped; the order stays.
    lines().removeNow(orders().values().front()->detailIds->at(1));
    // The key at position 1 belonged to the cake, so the other three names close up in their old
    // order.
    EXPECT_EQ(names(service().queryOrdersByUserId(7)[0]), (std::vector<std::string>{"奶茶", "珍珠", "椰果"}));
}

TEST_F(HangOrderServiceTest, SurvivesARestart)
{
    hang(teaCart());
    // Closing and opening the boxes again stands in for a restart: from here on the records can
    // only come from the disk.
    DataBaseManager::getInstance().resetForTesting();
    QCoro::waitFor(DataBaseManager::getInstance().initHive());
    const auto mine = service().queryOrdersByUserId(7);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].detail->size(), 4u);
}

TEST_F(HangOrderServiceTest, DeletesOneOrderById)
{
    hang(teaCart());
    HangOrderCart second;
    second.settleGoods = {goods(3, "可乐", 3.5_amt, 1, "L3")};
    hang(second);
    const auto listed = service().queryOrdersByUserId(7);

    // An empty id and an unknown one are both accepted and delete nothing.
    service().deleteOrderById("");
    service().deleteOrderById("no such order");
    EXPECT_EQ(orders().length(), 2);
    // Four goods records of the first cart and one of the second.
    EXPECT_EQ(lines().length(), 5);

    service().deleteOrderById(QString::fromStdString(*listed[0].orderId));
    const auto left = service().queryOrdersByUserId(7);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].orderId, listed[1].orderId);
    EXPECT_EQ(lines().length(), 1) << "its goods records went with it";
}

TEST_F(HangOrderServiceTest, OfTwoOrdersWithOneIdOnlyTheFirstIsDeleted)
{
    hang(teaCart());
    hang(teaCart());
    // This copy holds shared pointers, so the records can still be used after they have left the
    // box.
    const auto all = orders().values();
    all[1]->orderId = all[0]->orderId;  // in memory is enough: deletion looks the id up there
    // The key is noted before the deletion. Both orders carry the same id by now, so it is the
    // only way to tell which one is left.
    const int64_t secondKey = *all[1]->key();

    service().deleteOrderById(*all[0]->orderId);
    ASSERT_EQ(orders().length(), 1);
    EXPECT_EQ(orders().keys().front(), secondKey);
    // The goods records of the first order are gone, and the four of the second must remain.
    EXPECT_EQ(lines().length(), 4);
}

TEST_F(HangOrderServiceTest, DeletesEveryOrderOfAUserOnLogOut)
{
    MLog::Capture log;
    // Nothing is parked yet, so the log shows the starting line and then the one saying there was
    // nothing to delete.
    service().deleteOrderByUserId(7);
    EXPECT_EQ(logTexts(log),
              (QStringList{"删除指定收银员的全部挂单数据 》》》", "删除指定收银员的全部挂单数据 》》》没有挂单数据"}));

    hang(teaCart());
    hang(teaCart());
    SpUtil::putInt("userId", 8);
    hang(teaCart());
    SpUtil::putInt("userId", 7);

    // The capture still holds the lines of the first call, so it is emptied before the second one.
    log.clear();
    service().deleteOrderByUserId(7);
    EXPECT_EQ(logTexts(log),
              (QStringList{"删除指定收银员的全部挂单数据 》》》", "删除指定收银员的全部挂单数据 》》》删除完成"}));
    EXPECT_EQ(service().getHangOrderCountWithCurrentUser(), 0) << "gone at once, without waiting";
    EXPECT_EQ(service().queryOrdersByUserId(8).size(), 1u) << "other users keep theirs";
    // Twelve goods records were stored, and the eight of user 7 went with their two orders.
    EXPECT_EQ(lines().length(), 4);
}

TEST_F(HangOrderServiceTest, WithoutAStoredUserTheOrdersWithoutCashierCount)
{
    SpUtil::putInt("userId", std::nullopt);
    hang(teaCart());
    // A missing user matches an order without a cashier, so orders parked in this state can still
    // be found.
    EXPECT_EQ(service().getHangOrderCountWithCurrentUser(), 1);
    SpUtil::putInt("userId", 7);
    EXPECT_EQ(service().getHangOrderCountWithCurrentUser(), 0);
}

TEST_F(HangOrderServiceTest, AFailedWriteLeavesNoPartOfTheOrder)
{
    hang(teaCart());
    const std::vector<int64_t> goodsBefore = lines().keys();

    // An order writes to both tables. Refusing the insert in each of them in turn shows that the
    // two writes succeed or fail together, whichever one breaks.
    for (const char* box : {"hang_order_box", "hang_order_goods_box"}) {
        SCOPED_TRACE(box);
        {
            // The inner block ends before the boxes are checked and opened again, so the trigger
            // is gone from the file by then.
            FailingTable full(box, "INSERT");
            EXPECT_THROW(hang(teaCart()), BoxWriteError);
        }
        EXPECT_EQ(orders().length(), 1);
        // Comparing the keys and not just their number would also reveal an old record that had
        // been replaced by a new one.
        EXPECT_EQ(lines().keys(), goodsBefore) << "no goods record without its order";

        // Nothing of the failed order reached the disk either.
        DataBaseManager::getInstance().resetForTesting();
        QCoro::waitFor(DataBaseManager::getInstance().initHive());
        EXPECT_EQ(orders().length(), 1);
        EXPECT_EQ(lines().keys(), goodsBefore);
    }

    // The store goes on.
    hang(teaCart());
    // The order from the start and this one. The failed attempts add nothing to the count and
    // don't block later writes.
    EXPECT_EQ(service().getHangOrderCountWithCurrentUser(), 2);
}

TEST_F(HangOrderServiceTest, AFailedDeletionKeepsTheWholeOrder)
{
    hang(teaCart());
    const auto listed = service().queryOrdersByUserId(7);
    {
        // Only the deletion of the order is refused; the goods table still accepts deletions, so
        // the goods records would be lost if both steps weren't undone together.
        FailingTable locked("hang_order_box", "DELETE");
        // Unlike a failed park, a failed deletion doesn't reach the caller as an exception, so
        // both calls simply return here.
        service().deleteOrderById(QString::fromStdString(*listed[0].orderId));
        service().deleteOrderByUserId(7);
    }
    const auto kept = service().queryOrdersByUserId(7);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].detail->size(), 4u) << "its goods records are back too";

    // The same call succeeds once the trigger is gone, so the failed attempts left the order in a
    // state that can be deleted.
    service().deleteOrderByUserId(7);
    EXPECT_TRUE(orders().isEmpty());
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(HangOrderServiceTest, NeedsTheOpenBoxes)
{
    DataBaseManager::getInstance().resetForTesting();
    // The constructor already needs the open boxes, so a service can't be created before initHive
    // or after a reset.
    EXPECT_THROW(HangOrderService(), BoxStoreError);
}
