// A long burst of scans at the till, as a wedge scanner types them into the
// window, each answered by the sample back end after a short hold, while the
// window stands still now and then as on a loaded machine.

#include "routes/cashier/retail/retail_page_fixture.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "routes/cashier/common/service/scan_order.h"
#include "support/many_goods.h"
#include "support/sample_scans.h"
#include "support/scan_burst.h"

class RetailScanBurstTest : public RetailPageTest
{
protected:
    static constexpr int kGoods = 400;

    static void SetUpTestSuite()
    {
        fixtures = new QTemporaryDir;
        backend = new SampleBackendProcess(QString::fromLatin1(SampleBackendProcess::kTestClock),
                                           ManyGoods::writeFixtures(fixtures->path(), kGoods));
    }
    static void TearDownTestSuite()
    {
        delete backend;
        backend = nullptr;
        delete fixtures;
        fixtures = nullptr;
    }
    void SetUp() override
    {
        RetailPageTest::SetUp();
        SpUtil::putString(QStringLiteral("accessToken"), SampleBackendProcess::tokenOf(1001));
        SpUtil::putInt(QStringLiteral("hqId"), 100);
        HttpManager::instance().init(backend->baseUrl());
        SampleScans::reset(*backend);
    }
    void TearDown() override
    {
        SampleScans::reset(*backend);
        RetailPageTest::TearDown();
    }
    bool httpIdle() const { return HttpManager::instance().inFlight() == 0; }

    static inline QTemporaryDir* fixtures = nullptr;
    static inline SampleBackendProcess* backend = nullptr;
};

// 150 codes as the scanner types them (2 to 4 ms a key, 30 to 60 ms from one
// code's Enter to the next), each answered 100 to 200 ms after it came, while
// the window stands still 40 ms in every 120 as on a loaded machine. Every
// code is a line of the cart, in the order scanned, or named in the message
// that stays; and the till keeps up with the scanner: while only the lookups
// of its codes hold the overlay, the scanner's keys go on to its field and
// each code is looked up as it comes, many codes a wait. One wait after
// another, a code each, the till fell behind by a wait's excess over the
// scanner's pace at every code: 12 s by the end of this burst.
TEST_F(RetailScanBurstTest, EveryCodeOfALongBurstIsALineInTheOrderScannedOrNamed)
{
    constexpr int count = 150;
    openPage();
    tickKeeper();
    ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }));
    SampleScans::delay(*backend, 100, 200);

    QStringList codes;
    for (int i = 0; i < count; ++i) codes << ManyGoods::codeOf(ManyGoods::kFirstId + i);
    WedgeBurst wedge(frame.get(), codes, {30, 60, 2, 4});
    LoopHolder load(120, 40);

    // When each goods' line came into the cart (ms from the burst's start).
    std::map<int64_t, qint64> lineAt;
    QObject::connect(&cart->lines(), &ShopCart::committed, frame.get(), [&] {
        for (const GoodsBean& line : cart->goodsLines())
            if (line.id && !lineAt.count(*line.id)) lineAt[*line.id] = wedge.clock.elapsed();
    });
    // The waits the burst took: one a code when each lookup waited for the
    // one before, whatever the machine's load (which only makes them longer).
    int waits = 0;
    QObject::connect(frame->overlay(), &OverlaySlot::loadingEnded, frame.get(), [&waits] { ++waits; });
    wedge.start();
    ASSERT_TRUE(waitUntil(
        [&] {
            return wedge.done() && httpIdle() && !loadingShown() &&
                   SampleScans::lookedUp(*backend).size() >= size_t(count);
        },
        std::chrono::seconds(300), "the burst taken"))
        << SampleScans::lookedUp(*backend).size() << " looked up; done " << wedge.done() << " inflight "
        << HttpManager::instance().inFlight() << " loading " << loadingShown() << " lines " << cart->goodsLines().size()
        << " turns " << state()->scanner->order()->waiting() << " field '"
        << state()->scannerController->text.value_or(QString()).toStdString() << "' toast " << toast().toStdString();
    pump();
    load.stop();

    // The lines, oldest first, each of one piece.
    std::vector<std::string> lines;
    for (auto it = cart->goodsLines().end(); it != cart->goodsLines().begin();) {
        --it;
        lines.push_back(it->barcode.value_or(std::string()));
        EXPECT_EQ(it->number.value_or(0), 1) << *it->barcode;
    }
    expectBurstTaken(codes, ManyGoods::kFirstId, SampleScans::lookedUp(*backend), lines, lineAt, wedge, toast(), waits);
}
