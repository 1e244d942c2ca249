// A long burst of scans at a table, as a wedge scanner types them into the
// window, each answered by the sample back end after a short hold, while the
// window stands still now and then as on a loaded machine.
#include "restaurant_screens_fixture.h"

#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/many_goods.h"
#include "support/sample_scans.h"
#include "support/scan_burst.h"

class TableScanBurstTest : public RestaurantScreensTest
{
protected:
    static void SetUpTestSuite()
    {
        FakePrinters::use();
        fixtures = new QTemporaryDir;
        backend = new SampleBackendProcess(QString::fromLatin1(SampleBackendProcess::kTestClock),
                                           ManyGoods::writeFixtures(fixtures->path(), 200));
    }
    static void TearDownTestSuite()
    {
        delete backend;
        backend = nullptr;
        delete fixtures;
        fixtures = nullptr;
    }
    void TearDown() override
    {
        SampleScans::reset(*backend);
        RestaurantScreensTest::TearDown();
    }
    static inline QTemporaryDir* fixtures = nullptr;
};

// As at the till: 100 codes, each a dish of the table's unsent batch in the
// order scanned, or named; the table keeps up with the scanner (one wait
// after another, it fell 12 s behind).
TEST_F(TableScanBurstTest, EveryCodeOfALongBurstIsADishInTheOrderScannedOrNamed)
{
    constexpr int count = 100;
    SampleScans::reset(*backend);
    openBoard();
    openCartOf(QStringLiteral("A02"));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    clock.advance(1000);
    pump();
    SampleScans::delay(*backend, 100, 200);
    QStringList codes;
    for (int i = 0; i < count; ++i) codes << ManyGoods::codeOf(ManyGoods::kFirstId + i);
    WedgeBurst wedge(frame.get(), codes, {30, 60, 2, 4});
    LoopHolder load(120, 40);
    const ShopCart& dishes = cart->table(0)->dishes();
    std::map<int64_t, qint64> dishAt;
    QObject::connect(&dishes, &ShopCart::committed, frame.get(), [&] {
        for (const GoodsBean& dish : dishes.lines())
            if (dish.id && !dishAt.count(*dish.id)) dishAt[*dish.id] = wedge.clock.elapsed();
    });
    // The waits the burst took: one a code when each lookup waited for the
    // one before (whatever the machine's load, which only makes them longer).
    int waits = 0;
    QObject::connect(frame->overlay(), &OverlaySlot::loadingEnded, frame.get(), [&waits] { ++waits; });
    wedge.start();
    ASSERT_TRUE(waitUntil(
        [&] {
            return wedge.done() && HttpManager::instance().inFlight() == 0 && !loadingShown() &&
                   SampleScans::lookedUp(*backend).size() >= size_t(count);
        },
        std::chrono::seconds(300), "the burst taken"))
        << SampleScans::lookedUp(*backend).size() << " looked up";
    pump();
    load.stop();

    // The dishes, oldest first.
    std::vector<std::string> lines;
    for (const GoodsBean& dish : dishes.lines()) lines.insert(lines.begin(), dish.barcode.value_or(std::string()));
    expectBurstTaken(codes, ManyGoods::kFirstId, SampleScans::lookedUp(*backend), lines, dishAt, wedge, toast(), waits);
}
