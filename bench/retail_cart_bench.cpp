// The retail cart benchmark, each figure beside its baseline:
//   - a scanned code to its row on the retail page (the row placed and the
//     window painted) with 10, 100 and 1,000 lines in the cart, beside the bare
//     scan request to the same back end. The code goes the page's own way: typed
//     into its scanner field and entered, under the page's loading overlay, with
//     transitions on and the real goods pane beside the cart. Also per scan: the
//     program's CPU and the paints of the whole window, counted until the
//     overlay has faded out (the goal is none);
//   - the CPU per scan at 10 and at 1,000 lines side by side (the goal: the
//     same, under 20 ms), and the memory the cart and its column take per line
//     (the heap in use with 1,000 lines on the page less that of an empty cart);
//   - filling an empty cart with 1,000 scans: the time per scan around 1,000
//     lines beside the time per scan of the first 10;
//   - a member logging in on a 500-line cart until the lines are re-priced,
//     beside its two requests (member prices, promotions) made alone.
// The back end is a scripted one on loopback that answers at once. Program and
// back end are optimised code (build/ as scripts/configure sets it up):
//   cmake --build build --target retail_cart_bench && build/bench/retail_cart_bench
#include "bench_measures.h"
#include "framework/clock.h"
#include "framework/dependency_container.h"
#include "framework/ui/app_frame.h"
#include "framework/ui/transitions.h"
#include "http/http_manager.h"
#include "models/goods_model.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/retail/pages/retail_page.h"
#include "routes/cashier/retail/retail_page_links.h"
#include "routes/cashier/retail/service/shop_cart_check_service.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/cashier/common/widget/cart_row_list.h"
#include "routes/cashier/retail/widget/shop_cart_goods_item_widget.h"
#include "framework/installed.h"
#include "routes/common/global_controller.h"
#include "routes/main/service/shop_configuration_loader.h"
#include "cart_check_answers.h"
#include "support/amount_literal.h"
#include "support/scripted_server.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kScanRounds = 30;
constexpr int kFillLines = 1000;
constexpr int kMemberLines = 500;
constexpr int kMemberRounds = 10;

nlohmann::ordered_json goodsJson(int64_t id)
{
    return {{"id", id},
            {"name", "商品" + std::to_string(id)},
            {"sellPrice", 1.0 + double(id % 97) * 0.37},
            {"buyPrice", 0.5},
            {"type", 1},
            {"shopId", 101},
            {"parentId", id % 12},
            {"barcode", std::to_string(id)},
            {"memberDiscount", 95},
            {"discountType", 1}};
}

GoodsBean goodsOf(int64_t id)
{
    GoodsBean goods;
    goods.id = id;
    goods.name = "商品" + std::to_string(id);
    goods.sellPrice = Amount(1) + Amount(id % 97) * 0.37_amt;
    goods.buyPrice = 0.5_amt;
    goods.type = 1;
    goods.parentId = id % 12;
    goods.barcode = std::to_string(id);
    goods.memberDiscount = 95;
    goods.discountType = 1;
    goods.number = 1;
    goods.addMaterialId = "bench-" + std::to_string(id);
    return goods;
}

// Runs the event loop until `done`, then once more, so that what it waited for
// is painted. The loop sleeps between events, as the program's does, so that
// the CPU measured is the program's work and not a wait spinning; each pass of
// events is followed by a look at `done`, and the rare wake-up is only a
// guard, so that the benchmark's own wake-ups add little to the CPU measured.
template <class F>
void runUntil(F done)
{
    QElapsedTimer limit;
    limit.start();
    QTimer wake;  // no wait outlasts a look at `done` by much
    wake.start(100);
    while (!done() && limit.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

// Lets queued work (rows, layouts, paints) run.
void settle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

template <class T>
T finish(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

double medianMs(std::vector<qint64> nanoseconds)
{
    if (nanoseconds.empty()) return 0;
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return double(nanoseconds[nanoseconds.size() / 2]) / 1e6;
}

qint64 medianOf(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Counts the repaints of the whole window: the window's paint passes in
// which a widget drew at least half of the window's area (everything under a
// translucent window-sized widget is drawn again with it).
class WindowPaints : public QObject
{
public:
    explicit WindowPaints(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~WindowPaints() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest) {
            m_counted = false;
        } else if (event->type() == QEvent::Paint && !m_counted) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == m_window) {
                const QRect painted = static_cast<QPaintEvent*>(event)->region().boundingRect();
                const qint64 whole = qint64(m_window->width()) * m_window->height();
                if (qint64(painted.width()) * painted.height() * 2 >= whole) {
                    ++count;
                    m_counted = true;
                }
            }
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_counted = false;
};

// The newest line's row is the list's first: found without walking the window.
bool rowShown(AppFrame& frame, const std::string& name)
{
    static QPointer<CartRowList> list;
    if (!list) list = frame.findChild<CartRowList*>();
    auto* row = list ? qobject_cast<ShopCartGoodsItemWidget*>(list->rowAt(0)) : nullptr;
    return row && row->isVisible() && row->line().name == name;
}

void pressKey(QWidget* target, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

struct ScanCost
{
    qint64 toRow = 0;  // ns from the first key to the row on screen
    qint64 cpu = 0;    // ns of CPU until the overlay has gone
    int windowPaints = 0;
};

// Types the code into the page's scanner field and enters it, as a scanner
// does; waits for its row, then (unless told not to, as a fast scanner does
// not) for the loading overlay to fade out.
ScanCost scanToRow(AppFrame& frame, WindowPaints& paints, int64_t id, bool waitForOverlay = true)
{
    static QPointer<QWidget> field;
    if (!field) field = frame.findChild<QWidget*>(QStringLiteral("scannerField"));
    ScanCost cost;
    const int paintsBefore = paints.count;
    const qint64 cpuBefore = cpuNanoseconds();
    QElapsedTimer timer;
    timer.start();
    for (const QChar digit : QString::number(id)) pressKey(field, Qt::Key_0 + digit.digitValue(), QString(digit));
    pressKey(field, Qt::Key_Return, QStringLiteral("\r"));
    const QPointer<QWidget> overlay = frame.findChild<QWidget*>(QStringLiteral("loading"));
    const std::string name = "商品" + std::to_string(id);
    runUntil([&] { return rowShown(frame, name); });
    cost.toRow = timer.nsecsElapsed();
    if (waitForOverlay) runUntil([&] { return overlay.isNull(); });
    cost.cpu = cpuNanoseconds() - cpuBefore;
    cost.windowPaints = paints.count - paintsBefore;
    return cost;
}

void scanFigures(const std::vector<int>& sizes, bool filling)
{
    auto* global = new GlobalController();
    Di::put(global);
    ShopConfigurationLoader::putServices(true);
    Di::put(new MemberController());
    AppFrameOptions options;
    options.home = [] { return new RetailPage(); };
    AppFrame frame(options);
    frame.resize(1440, 810);
    frame.show();
    runUntil([] { return Di::find<ShopCartForRetailController>() != nullptr; });
    auto* cart = Di::find<ShopCartForRetailController>();
    // The goods pane has its catalogue and the page is at rest.
    runUntil([&] { return !frame.findChild<QWidget*>(QStringLiteral("loading")); });
    settle();
    WindowPaints paints(&frame);

    int64_t next = 100000;
    if (!sizes.empty()) {
        // The memory per line: the cart's records, display texts and the column's rows.
        cart->clean();
        settle();
        const qint64 empty = heapInUse();
        std::vector<GoodsBean> filler;
        for (int i = 0; i < kFillLines; ++i) filler.push_back(goodsOf(next++));
        cart->addBatch(std::move(filler));
        settle();
        std::printf("memory per line, %d lines on the page: %.1f KB of heap (goal: at most 29)\n", kFillLines,
                    double(heapInUse() - empty) / kFillLines / 1024);
    }
    std::vector<std::pair<int, double>> cpuBySize;
    std::printf("a scanned code to its row on screen, through the page's scanner field (median of %d)\n", kScanRounds);
    for (const int lines : sizes) {
        cart->clean();
        std::vector<GoodsBean> filler;
        for (int i = 0; i < lines; ++i) filler.push_back(goodsOf(next++));
        cart->addBatch(std::move(filler));
        settle();
        std::vector<qint64> bare;
        std::vector<qint64> scans;
        std::vector<qint64> cpu;
        std::vector<qint64> wholePaints;
        for (int round = 0; round < kScanRounds; ++round) {
            const int64_t id = next++;
            QElapsedTimer timer;
            timer.start();
            finish(bareScanRequest(QString::number(id)));
            bare.push_back(timer.nsecsElapsed());
            const ScanCost cost = scanToRow(frame, paints, id);
            scans.push_back(cost.toRow);
            cpu.push_back(cost.cpu);
            wholePaints.push_back(cost.windowPaints);
            // Back to the size measured.
            cart->removeOneByLocalId(cart->goodsLines().front().addMaterialId);
            settle();
        }
        std::printf("  %4d lines: bare request %7.3f ms   code to row %7.3f ms   (within %7.3f ms: %s)\n", lines,
                    medianMs(bare), medianMs(scans), medianMs(bare) + 16,
                    medianMs(scans) <= medianMs(bare) + 16 ? "yes" : "no");
        std::printf("              CPU per scan %7.3f ms (goal 20: %s)   whole-window paints per scan %lld (goal 0)\n",
                    medianMs(cpu), medianMs(cpu) <= 20 ? "yes" : "no", (long long)medianOf(wholePaints));
        cpuBySize.emplace_back(lines, medianMs(cpu));
    }
    if (cpuBySize.size() > 1) {
        std::printf("CPU per scan by cart size:");
        for (const auto& [lines, ms] : cpuBySize) std::printf("   %d lines %7.3f ms", lines, ms);
        std::printf("   (%d lines over %d: %.2f)\n", cpuBySize.back().first, cpuBySize.front().first,
                    cpuBySize.back().second / cpuBySize.front().second);
    }

    if (filling) {
        cart->clean();
        settle();
        std::vector<qint64> fill;
        for (int i = 0; i < kFillLines; ++i) fill.push_back(scanToRow(frame, paints, next++, false).toRow);
        const std::vector<qint64> first(fill.begin(), fill.begin() + 10);
        const std::vector<qint64> last(fill.end() - 10, fill.end());
        std::printf("filling a cart with %d scans\n", kFillLines);
        std::printf("  per scan, scans 1-10 %7.3f ms   scans %d-%d %7.3f ms   (ratio %.2f, within 1.5: %s)\n",
                    medianMs(first), kFillLines - 9, kFillLines, medianMs(last), medianMs(last) / medianMs(first),
                    medianMs(last) <= 1.5 * medianMs(first) ? "yes" : "no");
    }
    cart->clean();
    QCoreApplication::processEvents();
    Di::reset();
}

void memberFigures()
{
    auto* member = Di::put(new MemberController());
    auto* cart = Di::put(new ShopCartForRetailController());
    std::vector<GoodsBean> lines;
    for (int64_t id = 1; id <= kMemberLines; ++id) lines.push_back(goodsOf(id));
    cart->addBatch(std::move(lines));

    MemberInfoBean someone;
    someone.id = 1;
    someone.emlId = 1;
    std::vector<qint64> bare;
    std::vector<qint64> logins;
    for (int round = 0; round < kMemberRounds; ++round) {
        // The two requests alone, with the bodies the log-in sends.
        const std::vector<GoodsBean> settle = cart->findSettleGoodsList();
        QElapsedTimer timer;
        timer.start();
        (void)finish(ShopCartCheckService::checkMemberPrices(GoodsCheckParam::fromLines(9, 101, 1, settle)));
        (void)finish(
            ShopCartCheckService::makeUpActivityPos(CheckGoodsActivityInfoParam::fromLines(true, 101, settle)));
        bare.push_back(timer.nsecsElapsed());

        someone.id = round + 1;
        const int version = cart->version.peek();
        timer.restart();
        member->setMember(someone);
        runUntil([&] { return cart->version.peek() != version; });
        logins.push_back(timer.nsecsElapsed());
        member->logout();
        const int out = cart->version.peek();
        runUntil([&] { return cart->version.peek() != out; });
    }
    std::printf("a member logging in on a %d-line cart (median of %d)\n", kMemberLines, kMemberRounds);
    std::printf("  its two requests %7.3f ms   log-in to re-priced lines %7.3f ms   (within %7.3f ms: %s)\n",
                medianMs(bare), medianMs(logins), medianMs(bare) + 5,
                medianMs(logins) <= medianMs(bare) + 5 ? "yes" : "no");
    Di::reset();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    MLog::setEnabled(false);
    // As in the till: the overlay's spinner turns and fades.
    Transitions::setEnabled(true);
    QCoro::waitFor(SpUtil::init());
    SpUtil::putInt("shopId", 101);
    SpUtil::putInt("hqId", 9);
    SpUtil::putInt(QStringLiteral("userId"), 11);

    ScriptedServer server;
    server.on("GET", "/api/commodity-server/sPcommodity/scan", [](const RecordedRequest& request) {
        std::string barcode;
        for (const auto& [name, value] : request.query)
            if (name == "barcode") barcode = value;
        nlohmann::ordered_json data = {{"isSpecs", 0},
                                       {"commShopSpecList", nlohmann::ordered_json::array()},
                                       {"barcode", barcode},
                                       {"list", nlohmann::ordered_json::array({goodsJson(std::stoll(barcode))})}};
        return ScriptedAnswer::ok(data);
    });
    // The goods pane's catalogue: two categories of 40 goods each.
    server.on("GET", "/api/commodity-server/category/categoryList", [](const RecordedRequest&) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int64_t category : {1, 2})
            list.push_back(
                {{"level", 1}, {"id", category}, {"categoryName", "分类" + std::to_string(category)}, {"parentId", 0}});
        return ScriptedAnswer::ok({{"total", list.size()}, {"pages", 1}, {"list", list}});
    });
    server.on("GET", "/api/commodity-server/sPcommodity/findList", [](const RecordedRequest& request) {
        const std::string parent = request.queryValue("parentId");
        const int64_t category = parent.empty() ? 1 : std::stoll(parent);
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int64_t i = 1; i <= 40; ++i) list.push_back(goodsJson(category * 1000 + i));
        return ScriptedAnswer::ok({{"total", 40}, {"pages", 1}, {"list", list}});
    });
    answerCartChecks(server);
    HttpManager::instance().init(server.baseUrl());
    HttpManager::instance().setConnectivityCheck([] { return true; });
    Installed<RetailPageLinks>::install(std::make_unique<RetailPageLinks>());

    // Warm the connection. An argument runs one part: member, scan or fill.
    finish(bareScanRequest(QString::number(1)));
    const QString part = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (part.isEmpty() || part == QStringLiteral("member")) memberFigures();
    if (part.isEmpty() || part == QStringLiteral("scan")) scanFigures({10, 100, 1000}, part.isEmpty());
    if (part == QStringLiteral("fill")) scanFigures({}, true);
    if (part == QStringLiteral("scan1000")) scanFigures({1000}, false);
    if (part == QStringLiteral("scan10")) scanFigures({10}, false);
    return 0;
}
