// The take-out order marks: seen numbers and new orders per shop, their read
// status, and the 24-hour expiry on an injected clock.
#include "routes/common/database/data_base_manager.h"
#include "routes/common/service/take_out_new_order_service.h"
#include "routes/common/service/take_out_wait_receipt_order_service.h"
#include "utils/date_util.h"
#include "utils/sp_util.h"

#include <QCoroTask>
#include <QDateTime>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

namespace {

// Local noon on a day without a clock change.
const QDateTime kNoon(QDate(2024, 3, 12), QTime(12, 0, 0));

// Each test starts with shop 7 as the current shop, both boxes open and empty, and the clock
// standing at noon. The services are created inside the tests and not as members, because their
// constructors need the boxes that SetUp opens.
class TakeOutMarksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QCoro::waitFor(SpUtil::init());
        SpUtil::putInt(QStringLiteral("shopId"), 7);
        // Whatever an earlier test left open is dropped first, so that initHive opens the boxes
        // afresh.
        DataBaseManager::getInstance().resetForTesting();
        QCoro::waitFor(DataBaseManager::getInstance().initHive());
        // The two boxes hold different record types, so they are handled through their common
        // base. Emptying them is needed because records outlive a reset of the manager.
        for (BoxBase* box : {static_cast<BoxBase*>(&newOrders()), static_cast<BoxBase*>(&seenOrders())})
            box->removeAllNow(box->keys());
        // The lambda reads the member now on each call, so a test moves time simply by assigning
        // to it. It captures this, which is why TearDown must put the previous clock back before
        // the fixture is destroyed.
        previousClock = DateUtil::setClock([this] { return now; });
    }

    void TearDown() override
    {
        DateUtil::setClock(previousClock);
        DataBaseManager::getInstance().resetForTesting();
    }

    // The box is looked up on every call instead of being kept, so the helper still works after
    // the manager was reset and opened again.
    static Box<TakeOutNewOrderEntity>& newOrders()
    {
        return DataBaseManager::getInstance().box<TakeOutNewOrderEntity>(
            QLatin1String(DataBaseManager::kTakeOutNewOrderBox));
    }
    static Box<TakeOutWaitReceiptOrderEntity>& seenOrders()
    {
        return DataBaseManager::getInstance().box<TakeOutWaitReceiptOrderEntity>(
            QLatin1String(DataBaseManager::kTakeOutWaitReceiptOrderBox));
    }

    // A mark written as the poll would have written it `age` milliseconds ago.
    template <typename Service>
    void saveAged(Service& service, const QString& orderNo, qint64 age)
    {
        // saveOrder takes the save time from the clock, so the clock is set back for the duration
        // of the save and then returned to noon. An age of 1000 gives a save time of 11:59:59.
        now = kNoon.addMSecs(-age);
        QCoro::waitFor(service.saveOrder(orderNo));
        now = kNoon;
    }

    static std::vector<QString> numbers(const Box<TakeOutNewOrderEntity>& box)
    {
        // The numbers come in box order, which the tests compare too. A mark without a number
        // shows up as an empty text instead of being dropped.
        std::vector<QString> result;
        for (const auto& mark : box.values()) result.push_back(mark->orderNo.value_or(QString()));
        return result;
    }

    QDateTime now = kNoon;
    DateUtil::Clock previousClock;
};

}  // namespace

TEST_F(TakeOutMarksTest, SeenNumbersCountOnlyForTheCurrentShop)
{
    TakeOutWaitReceiptOrderService seen;
    EXPECT_FALSE(seen.contain(QStringLiteral("T1")));
    QCoro::waitFor(seen.saveOrder(QStringLiteral("T1")));
    EXPECT_TRUE(seen.contain(QStringLiteral("T1")));
    const auto mark = seen.orderBox.values().front();
    EXPECT_EQ(mark->shopId, 7);
    EXPECT_EQ(mark->saveTime, QStringLiteral("2024-03-12 12:00:00"));

    // The same service object gives another answer after the switch, so the current shop is read
    // at each call and not once in the constructor.
    SpUtil::putInt(QStringLiteral("shopId"), 8);
    EXPECT_FALSE(seen.contain(QStringLiteral("T1"))) << "recorded only under shop 7";
    // With no shop stored, nothing counts as seen.
    SpUtil::putInt(QStringLiteral("shopId"), std::nullopt);
    EXPECT_FALSE(seen.contain(QStringLiteral("T1")));
    QCoro::waitFor(seen.saveOrder(QStringLiteral("T2")));
    EXPECT_FALSE(seen.orderBox.values().back()->shopId.has_value());
    // The mark has no shop and there is no current shop, yet the two missing values don't count as
    // a match.
    EXPECT_FALSE(seen.contain(QStringLiteral("T2")));
}

TEST_F(TakeOutMarksTest, SavingANumberTwiceKeepsOneRecord)
{
    TakeOutWaitReceiptOrderService seen;
    TakeOutNewOrderService fresh;
    // The second pass finds the record of the first one. Number and shop together identify a mark,
    // as the save under shop 8 below shows.
    for (int i = 0; i < 2; ++i) {
        QCoro::waitFor(seen.saveOrder(QStringLiteral("T1")));
        QCoro::waitFor(fresh.saveOrder(QStringLiteral("T1")));
    }
    EXPECT_EQ(seen.orderBox.length(), 1);
    EXPECT_EQ(fresh.newOrderBox.length(), 1);
    // Another shop has a record of its own.
    SpUtil::putInt(QStringLiteral("shopId"), 8);
    QCoro::waitFor(fresh.saveOrder(QStringLiteral("T1")));
    EXPECT_EQ(fresh.newOrderBox.length(), 2);
}

TEST_F(TakeOutMarksTest, ReadStatusFollowsTheOrderList)
{
    TakeOutNewOrderService fresh;
    // An order without a mark has no status at all, which is different from 0 (unread) and 1
    // (opened).
    EXPECT_FALSE(fresh.queryOrderReadStatus(7, QStringLiteral("T1")).has_value());
    QCoro::waitFor(fresh.saveOrder(QStringLiteral("T1")));
    QCoro::waitFor(fresh.saveOrder(QStringLiteral("T2")));
    EXPECT_EQ(fresh.queryOrderReadStatus(7, QStringLiteral("T1")), 0);
    EXPECT_FALSE(fresh.queryOrderReadStatus(8, QStringLiteral("T1")).has_value());

    QCoro::waitFor(fresh.modifyReadStatus(7, QStringLiteral("T1")));
    EXPECT_EQ(fresh.queryOrderReadStatus(7, QStringLiteral("T1")), 1);
    // The opened mark now stands behind T2, so changing the status also changes its place in the
    // box.
    EXPECT_EQ(numbers(fresh.newOrderBox), (std::vector<QString>{QStringLiteral("T2"), QStringLiteral("T1")}));
    // Saving the opened order again does not make it unread.
    QCoro::waitFor(fresh.saveOrder(QStringLiteral("T1")));
    EXPECT_EQ(fresh.queryOrderReadStatus(7, QStringLiteral("T1")), 1);

    // Marking an unknown number does nothing; in particular it doesn't create a record.
    QCoro::waitFor(fresh.modifyReadStatus(7, QStringLiteral("unknown")));
    EXPECT_EQ(fresh.newOrderBox.length(), 2);

    // Only marks with status 1 go: T1 was opened and disappears, T2 is unread and stays.
    QCoro::waitFor(fresh.deleteHasReadOrder(7));
    EXPECT_FALSE(fresh.queryOrderReadStatus(7, QStringLiteral("T1")).has_value());
    EXPECT_EQ(fresh.queryOrderReadStatus(7, QStringLiteral("T2")), 0);
}

TEST_F(TakeOutMarksTest, OpenedOrderNeverShowsUnreadEvenFromOldDuplicates)
{
    // Two records of one number, as an older version of the station wrote them.
    TakeOutNewOrderService fresh;
    for (int i = 0; i < 2; ++i) {
        auto mark = std::make_shared<TakeOutNewOrderEntity>();
        mark->orderNo = QStringLiteral("T1");
        mark->shopId = 7;
        mark->saveTime = QStringLiteral("2024-03-12 11:00:00");
        mark->readStatus = 0;
        // The records are put into the box directly, because saveOrder would keep just one for the
        // same number and shop.
        fresh.newOrderBox.addNow(mark);
    }
    QCoro::waitFor(fresh.modifyReadStatus(7, QStringLiteral("T1")));
    EXPECT_EQ(fresh.queryOrderReadStatus(7, QStringLiteral("T1")), 1);
    // Both duplicates must be changed. If one kept status 0, a query that met it first would
    // report the opened order as unread.
    for (const auto& mark : fresh.newOrderBox.values()) EXPECT_EQ(mark->readStatus, 1);
    EXPECT_EQ(fresh.newOrderBox.length(), 2);
}

TEST_F(TakeOutMarksTest, MarksExpireAfterExactly24Hours)
{
    const qint64 day = 86'400'000;
    TakeOutNewOrderService fresh;
    // At noon this mark is exactly a day old and would still be kept; the extra millisecond below
    // pushes it over the limit.
    saveAged(fresh, QStringLiteral("day-old"), day);
    saveAged(fresh, QStringLiteral("just-older"), day + 1000);
    saveAged(fresh, QStringLiteral("young"), 1000);
    // The shop has to be switched before the save, since saveOrder files the mark under the
    // current shop.
    SpUtil::putInt(QStringLiteral("shopId"), 8);
    saveAged(fresh, QStringLiteral("other-shop-old"), 3 * day);

    // The save time has whole seconds, so a record one millisecond past the
    // limit is made by moving the clock instead.
    now = kNoon.addMSecs(1);
    // The shop to clean up is the argument, not the current one, which is still 8 here. The mark
    // of shop 8 therefore stays although it is three days old.
    QCoro::waitFor(fresh.deleteExpiredOrder(7));
    EXPECT_EQ(numbers(fresh.newOrderBox),
              (std::vector<QString>{QStringLiteral("young"), QStringLiteral("other-shop-old")}));

    now = kNoon;
    TakeOutWaitReceiptOrderService seen;
    SpUtil::putInt(QStringLiteral("shopId"), 7);
    saveAged(seen, QStringLiteral("exactly"), day);
    QCoro::waitFor(seen.deleteExpiredOrder(7));
    // The limit itself is still inside: an age of 86,400,000 ms stays, and one of 86,400,001 ms
    // goes.
    EXPECT_EQ(seen.orderBox.length(), 1) << "a mark exactly 24 hours old stays";
    now = kNoon.addMSecs(1);
    QCoro::waitFor(seen.deleteExpiredOrder(7));
    EXPECT_TRUE(seen.orderBox.isEmpty());
}

TEST_F(TakeOutMarksTest, AMarksAgeCountsTheHoursThatPassedAcrossAClockChange)
{
    // Berlin's clocks go forward an hour on 29 March 2026 and back on 25 October.
    const char* zone = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer hold after the variable
    // changes. The optional keeps an unset variable apart from an empty one.
    const std::optional<QByteArray> previousZone = zone ? std::optional<QByteArray>(zone) : std::nullopt;
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C library read the changed variable; without it, local times could still
    // follow the old zone.
    tzset();
    struct Case
    {
        const char* name;
        QDateTime now;
        const char* saveTime;
        bool expired;
    };
    // These times are built after the zone was switched, so that noon means noon in Berlin.
    const QDateTime springNow(QDate(2026, 3, 29), QTime(12, 0));
    const QDateTime autumnNow(QDate(2026, 10, 25), QTime(12, 0));
    const QDateTime dayAfterSpring(QDate(2026, 3, 30), QTime(12, 0));
    const QDateTime dayAfterAutumn(QDate(2026, 10, 26), QTime(12, 0));
    // Ages are measured in real time. In spring, noon of the day before is 11:00 UTC and noon
    // after the change is 10:00 UTC, which makes 23 hours, so the mark stays. In autumn the same
    // clock times are 10:00 and 11:00 UTC, which makes 25 hours, so it goes.
    const Case cases[] = {
        {"over the spring change, 24 hours of clock are 23", springNow, "2026-03-28 12:00:00", false},
        {"over the spring change, a second more than a day", springNow, "2026-03-28 10:59:59", true},
        {"over the autumn change, 24 hours of clock are 25", autumnNow, "2026-10-24 12:00:00", true},
        {"over the autumn change, exactly a day", autumnNow, "2026-10-24 13:00:00", false},
        // Saved on the day of a change, after it.
        {"after the spring change, exactly a day", dayAfterSpring, "2026-03-29 12:00:00", false},
        {"after the spring change, a second more than a day", dayAfterSpring, "2026-03-29 11:59:59", true},
        {"after the autumn change, a second less than a day", dayAfterAutumn, "2026-10-25 12:00:01", false},
        {"after the autumn change, a second more than a day", dayAfterAutumn, "2026-10-25 11:59:59", true},
    };
    for (const Case& c : cases) {
        TakeOutNewOrderService fresh;
        // All cases share one box, so a mark that survived the previous case has to be removed
        // first.
        fresh.newOrderBox.removeAllNow(fresh.newOrderBox.keys());
        auto mark = std::make_shared<TakeOutNewOrderEntity>();
        mark->orderNo = QStringLiteral("T1");
        mark->shopId = 7;
        mark->saveTime = QString::fromLatin1(c.saveTime);
        mark->readStatus = 0;
        fresh.newOrderBox.addNow(mark);
        now = c.now;
        QCoro::waitFor(fresh.deleteExpiredOrder(7));
        EXPECT_EQ(fresh.newOrderBox.isEmpty(), c.expired) << c.name;
    }
    // Later tests in the same process need the old zone again. A failed EXPECT doesn't leave the
    // function, so this point is reached even when a case fails.
    if (previousZone)
        qputenv("TZ", *previousZone);
    else
        qunsetenv("TZ");
    tzset();
}

TEST_F(TakeOutMarksTest, UnreadableSaveTimeExpiresForAnyShop)
{
    TakeOutWaitReceiptOrderService seen;
    for (const QString& saveTime : {QString(), QStringLiteral("yesterday")}) {
        auto mark = std::make_shared<TakeOutWaitReceiptOrderEntity>();
        mark->orderNo = QStringLiteral("T-") + saveTime;
        // Shop 99 isn't the shop being cleaned up, so these marks can only go because their save
        // time can't be read.
        mark->shopId = 99;
        mark->saveTime = saveTime;
        seen.orderBox.addNow(mark);
    }
    // A record without any field has no save time either and is treated the same way.
    seen.orderBox.addNow(std::make_shared<TakeOutWaitReceiptOrderEntity>());
    // This mark belongs to shop 7 and is saved at the current time, so no rule for deletion
    // applies to it.
    QCoro::waitFor(seen.saveOrder(QStringLiteral("kept")));
    QCoro::waitFor(seen.deleteExpiredOrder(7));
    // An ASSERT, because front() on an empty list in the next line would be undefined.
    ASSERT_EQ(seen.orderBox.length(), 1);
    EXPECT_EQ(seen.orderBox.values().front()->orderNo, QStringLiteral("kept"));
}

TEST_F(TakeOutMarksTest, ServicesNeedTheOpenBoxes)
{
    // Resetting closes the boxes that SetUp opened. The constructors themselves then throw, so the
    // failure appears when a service is created and not at its first use.
    DataBaseManager::getInstance().resetForTesting();
    EXPECT_THROW(TakeOutNewOrderService(), BoxStoreError);
    EXPECT_THROW(TakeOutWaitReceiptOrderService(), BoxStoreError);
}
