// The customer display benchmark: the display's own cart messages (901), as
// the retail till writes them, at 10, 100 and 1,000 lines.
//   - On the display's panel in this process (the landscape panel beside the
//     advertisements of a 1920 x 1080 screen, and the upright panel of a
//     1080 x 1920 screen), each message handed to the display's channel
//     handler as the host hands it, timed until the panel has painted it (the
//     total and, for a scan, the new line's row), with the CPU it took; beside
//     the bare parse of the same message text into its record. A scan puts a
//     new line at the top of the cart; a repeated scan raises the quantity of
//     the line in the middle of the cart and moves it to the top; a removal
//     takes the scanned line out again. Also the heap the panel holds per line
//     of a 1,000-line cart.
//   - The display as the program runs it: its own program (its own main,
//     with all that main sets), started by the program's relay and fed by
//     the retail cart of this process through the main window's channel; a
//     probe loaded into it (paint_probe, by LD_PRELOAD) tells when it painted
//     its total. The cart is grown a line a message, as scans grow it, to
//     10, 300, 600 and 1,000 lines; at each, a series of scans: the display
//     process's CPU a message (all its threads, from the message until it is
//     at rest again) and the time from the cart's change to the display's
//     paint of the new total. Its resident memory per line from 10 to 1,000
//     lines, what it keeps once the cart is emptied, and the heap of this
//     process (the main window's side: cart, display texts, relay) per line
//     with the display on and with it off.
// Each figure is also printed as a "figure NAME VALUE UNIT" line for
// scripts/bench. Arguments: `panel` or `process` runs that part alone.
// Program code optimised (build/ as scripts/configure sets it up):
//   cmake --build build --target customer_display_bench && build/bench/customer_display_bench
#include "bench_measures.h"
#include "display/display_relay.h"
#include "engine/app_binding.h"
#include "engine/engine_api.h"
#include "engine/encodable_value.h"
#include "engine/method_channel.h"

#include "common/native_method_channel.h"
#include "framework/dependency_container.h"
#include "framework/ui/app_frame.h"
#include "languagepack/messages.h"
#include "models/cashier_model.h"
#include "models/goods_model.h"
#include "routes/base/base_no_title_page.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/subscreen/native_method_channel_fro_sub_screen.h"
#include "routes/subscreen/pages/settle_info_page.h"
#include "routes/subscreen/settle_info_handler.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"
#include "widgets/common_text.h"
#include "widgets/nested_route_navigator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 30;
constexpr int kProcessScans = 15;
const int kSizes[] = {10, 100, 1000};
const int kProcessSizes[] = {10, 300, 600, 1000};

// ---- measuring ------------------------------------------------------------------------

double medianMs(std::vector<qint64> nanoseconds)
{
    if (nanoseconds.empty()) return 0;
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return double(nanoseconds[nanoseconds.size() / 2]) / 1e6;
}

// Runs the event loop until `done`, then once more. The loop sleeps between
// events as the program's does, so that the CPU measured is the work.
template <class F>
bool runUntil(F done, int limitMs = 60000)
{
    QElapsedTimer limit;
    limit.start();
    QTimer wake;
    wake.start(50);
    while (!done() && limit.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    return done();
}

void settle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// ---- the messages -----------------------------------------------------------------------

GoodsBean goodsOf(int64_t id)
{
    // Names as shops write them, some long enough for two lines.
    static const char* const kNames[] = {"农夫山泉天然饮用水 550ml", "散装苹果", "康师傅红烧牛肉面 五连包 整箱优惠装",
                                         "Evian Natural Mineral Water 1.25L", "东方树叶茉莉花茶"};
    GoodsBean goods;
    goods.id = id;
    goods.name = std::string(kNames[id % 5]) + " " + std::to_string(id);
    goods.sellPrice = Amount(1) + Amount(id % 97) * Amount::fromReal(0.37);
    goods.originalSellPrice = goods.sellPrice;
    goods.number = 1;
    goods.type = id % 7 == 0 ? 2 : 1;
    goods.addMaterialId = "bench-" + std::to_string(id);
    return goods;
}

// The messages of one size: the cart of `lines`, the same after a scan of a
// new goods (its line on top), after a repeated scan of the goods in the
// middle (one more of it, moved to the top), and the texts the display then
// shows of each.
struct CartTexts
{
    std::string cart;
    std::string scanned;
    std::string rescanned;
    QString cartTotal;
    QString scannedTotal;
    QString rescannedTotal;
    QString scannedName;
    QString rescannedName;
};

QString totalOf(const ShopCartForRetailController& cart)
{
    return SettleInfoHandler::formatAmount(cart.subScreenMessage().totalAmount);
}

CartTexts messagesOf(int lines, int64_t& nextId)
{
    ShopCartForRetailController cart;
    std::vector<GoodsBean> filler;
    for (int i = 0; i < lines; ++i) filler.push_back(goodsOf(nextId++));
    cart.addBatch(std::move(filler));
    CartTexts m;
    m.cart = cart.subScreenText();
    m.cartTotal = totalOf(cart);

    const GoodsBean middle = cart.goodsLines()[std::size_t(lines / 2)];
    GoodsBean scan = goodsOf(nextId++);
    m.scannedName = QString::fromStdString(*scan.name);
    cart.addBatch({scan});
    m.scanned = cart.subScreenText();
    m.scannedTotal = totalOf(cart);
    cart.removeOneByLocalId(scan.addMaterialId);

    // The goods scanned again: one more, and on top.
    GoodsBean again = middle;
    again.number = *middle.number + Amount(1);
    cart.removeOneByLocalId(middle.addMaterialId);
    again.addMaterialId = middle.addMaterialId.value_or("") + "-again";
    cart.addBatch({again});
    m.rescanned = cart.subScreenText();
    m.rescannedTotal = totalOf(cart);
    m.rescannedName = QString::fromStdString(*again.name);
    return m;
}

// ---- the panel in this process ------------------------------------------------------------

// The display's landscape screen without its advertisements: the panel at
// its share of the width.
class LandscapeScreen : public BaseNoTitlePage
{
public:
    BaseWidgetState* getState() override;
};

class LandscapeScreenState : public BaseNoTitlePageState
{
public:
    QWidget* buildContentWidget(QWidget*) override
    {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(new QWidget, 1406);
        layout->addWidget(NestedRouteNavigator::build([] { return new SettleInfoPage(); }, 2001), 514);
        return row;
    }
};

BaseWidgetState* LandscapeScreen::getState()
{
    return new LandscapeScreenState();
}

// Notes which texts were painted: the display's total and the goods names.
class PaintedTexts : public QObject
{
public:
    PaintedTexts() { qApp->installEventFilter(this); }
    ~PaintedTexts() override { qApp->removeEventFilter(this); }

    void expect(QString total, QString name)
    {
        m_total = std::move(total);
        m_name = std::move(name);
        m_totalPainted = false;
        m_namePainted = m_name.isEmpty();
    }
    bool painted() const { return m_totalPainted && m_namePainted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint) return false;
        auto* label = qobject_cast<CommonTextLabel*>(watched);
        if (label == nullptr) return false;
        if (!m_totalPainted && label->objectName() == QLatin1String("totalAmount") && label->text() == m_total)
            m_totalPainted = true;
        if (!m_namePainted && label->objectName() == QLatin1String("goodsName") && label->text() == m_name)
            m_namePainted = true;
        return false;
    }

private:
    QString m_total;
    QString m_name;
    bool m_totalPainted = true;
    bool m_namePainted = true;
};

// Hands the text to the display's channel as the host does; false when refused.
bool dispatch(const std::string& text)
{
    zv::MethodCall call;
    call.method = "dispatchMessage";
    call.arguments = zv::EncodableValue(text);
    return NativeMethodChannelFroSubScreen::getInstance().platformCallHandler(call).isSuccess();
}

struct Timed
{
    qint64 wall = 0;
    qint64 cpu = 0;
};

Timed toPainted(PaintedTexts& paints, const std::string& text, const QString& total, const QString& name)
{
    paints.expect(total, name);
    const qint64 cpu = cpuNanoseconds();
    QElapsedTimer timer;
    timer.start();
    if (!dispatch(text)) std::fprintf(stderr, "the display refused the message\n");
    // An empty cart shows no total: what it brings is done once the queue is.
    if (total.isEmpty()) {
        settle();
        return {timer.nsecsElapsed(), cpuNanoseconds() - cpu};
    }
    if (!runUntil([&] { return paints.painted(); }, 20000))
        std::fprintf(stderr, "not painted: %s\n", qPrintable(total));
    return {timer.nsecsElapsed(), cpuNanoseconds() - cpu};
}

qint64 bareParse(const std::string& text)
{
    QElapsedTimer timer;
    timer.start();
    const SubScreenMessage message = SubScreenMessage::fromJson(nlohmann::json::parse(text));
    const ShopCartOrderInfoMessage cart = ShopCartOrderInfoMessage::fromJson(message.message);
    const qint64 ns = timer.nsecsElapsed();
    if (!cart.commodities) std::fprintf(stderr, "no lines parsed\n");
    return ns;
}

void panelFigures(bool upright)
{
    AppFrameOptions options;
    options.designSize = upright ? QSizeF(1080, 1920) : QSizeF(1920, 1080);
    options.translations = Messages::keys();
    options.locale = LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")};
    if (upright)
        options.home = [] { return new VerticalSettleInfoPage(); };
    else
        options.home = [] { return new LandscapeScreen(); };
    AppFrame frame(options);
    frame.resize(upright ? QSize(1080, 1920) : QSize(1920, 1080));
    frame.show();
    runUntil([&] { return frame.findChild<SettleInfoPage*>() || frame.findChild<VerticalSettleInfoPage*>(); });
    settle();
    PaintedTexts paints;
    int64_t nextId = 1000000;

    std::printf("%s panel: a message to its paint, median of %d (wall / CPU), beside the bare parse\n",
                upright ? "upright" : "landscape", kRounds);
    std::vector<std::pair<int, double>> scanBySize;
    for (const int lines : kSizes) {
        const CartTexts m = messagesOf(lines, nextId);
        toPainted(paints, m.cart, m.cartTotal, {});
        settle();
        std::vector<qint64> parse, scanWall, scanCpu, againWall, againCpu, backWall, backCpu;
        for (int round = 0; round < kRounds; ++round) {
            parse.push_back(bareParse(m.scanned));
            const Timed scan = toPainted(paints, m.scanned, m.scannedTotal, m.scannedName);
            scanWall.push_back(scan.wall);
            scanCpu.push_back(scan.cpu);
            const Timed back = toPainted(paints, m.cart, m.cartTotal, {});
            backWall.push_back(back.wall);
            backCpu.push_back(back.cpu);
            const Timed again = toPainted(paints, m.rescanned, m.rescannedTotal, m.rescannedName);
            againWall.push_back(again.wall);
            againCpu.push_back(again.cpu);
            toPainted(paints, m.cart, m.cartTotal, {});
        }
        std::printf("  %4d lines (%6zu bytes): bare parse %7.3f ms | a scan %7.3f / %7.3f ms | "
                    "a repeated scan %7.3f / %7.3f ms | a line removed %7.3f / %7.3f ms\n",
                    lines, m.scanned.size(), medianMs(parse), medianMs(scanWall), medianMs(scanCpu),
                    medianMs(againWall), medianMs(againCpu), medianMs(backWall), medianMs(backCpu));
        scanBySize.emplace_back(lines, medianMs(scanCpu));
        const std::string at = std::string("panel.") + (upright ? "upright" : "landscape");
        const std::string size = std::to_string(lines);
        printFigure(at + ".scan_cpu." + size, medianMs(scanCpu), "ms");
        printFigure(at + ".scan_painted." + size, medianMs(scanWall), "ms");
        printFigure(at + ".rescan_cpu." + size, medianMs(againCpu), "ms");
        printFigure(at + ".removal_cpu." + size, medianMs(backCpu), "ms");
    }
    std::printf("  a scan's CPU at %d lines over %d lines: %.2f (goal: at most 2)\n", scanBySize.back().first,
                scanBySize.front().first, scanBySize.back().second / scanBySize.front().second);

    // The heap the panel holds for a cart of 1,000 lines, per line.
    const CartTexts big = messagesOf(1000, nextId);
    const std::string empty =
        SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, ShopCartOrderInfoMessage{}).toText();
    toPainted(paints, empty, QString(), {});
    settle();
    malloc_trim(0);
    const qint64 before = heapInUse();
    toPainted(paints, big.cart, big.cartTotal, {});
    settle();
    const qint64 after = heapInUse();
    std::printf("  heap held by the panel per line, 1,000 lines shown: %.2f KB\n",
                double(after - before) / 1000 / 1024);
    printFigure(std::string("panel.") + (upright ? "upright" : "landscape") + ".heap_a_line",
                double(after - before) / 1000 / 1024, "KB");
    toPainted(paints, empty, QString(), {});
    settle();
}

// ---- the display's own process -------------------------------------------------------------

// Waits until the display's process has been at rest for `quietMs` (less
// than 0.2 ms of CPU in that time); its CPU time then.
qint64 atRest(qint64 pid, int quietMs = 150)
{
    QElapsedTimer limit;
    limit.start();
    qint64 last = processCpu(pid);
    QElapsedTimer quiet;
    quiet.start();
    while (limit.elapsed() < 60000) {
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(10);
        QEventLoop loop;
        QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
        loop.exec();
        const qint64 now = processCpu(pid);
        if (now - last > 200000) {
            last = now;
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return now;
        }
    }
    return processCpu(pid);
}

// The display's paints as its probe reports them: the time of each paint of
// its total (CLOCK_MONOTONIC, ns).
class DisplayPaints : public QObject
{
public:
    explicit DisplayPaints(const QString& path)
    {
        QLocalServer::removeServer(path);
        m_server.listen(path);
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                    while (socket->canReadLine()) {
                        const QList<QByteArray> fields = socket->readLine().trimmed().split(' ');
                        m_last = std::max(m_last, fields.value(0).toLongLong());
                        m_heapInUse = fields.value(2).toLongLong();
                        m_heapSize = fields.value(3).toLongLong();
                    }
                });
            }
        });
    }
    // The latest paint reported, 0 for none.
    qint64 last() const { return m_last; }
    // The display's heap at its latest paint: in use, and its size.
    qint64 heapInUse() const { return m_heapInUse; }
    qint64 heapSize() const { return m_heapSize; }

private:
    QLocalServer m_server;
    qint64 m_last = 0;
    qint64 m_heapInUse = 0;
    qint64 m_heapSize = 0;
};

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double medianOf(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void processFigures()
{
    ZvEngineProperties project{};
    ZvEngineRef engine = ZvEngineCreate(&project);
    zv::AppBinding::bindMessenger(ZvEngineGetAppMessenger(engine));
    auto relay = std::make_unique<host::display::DisplayRelay>(ZvEngineGetMessenger(engine),
                                                               QStringLiteral(ZARVEK_BIN_DIR "/pelloria-display"));
    relay->localeName = QStringLiteral("zh_CN.UTF-8");
    // The display's own program as the relay starts it, with the probe that
    // tells when it painted its total.
    QTemporaryDir probeFolder;
    const QString probeSocket = probeFolder.path() + QStringLiteral("/paints.sock");
    DisplayPaints paints(probeSocket);
    qputenv("LD_PRELOAD", ZARVEK_PAINT_PROBE);
    qputenv("ZARVEK_PAINT_PROBE_SOCKET", probeSocket.toUtf8());
    const bool started = relay->start();
    qunsetenv("LD_PRELOAD");
    qunsetenv("ZARVEK_PAINT_PROBE_SOCKET");
    if (!started || !runUntil([&] { return relay->isConnected(); }, 30000)) {
        std::printf("the display's process did not start\n");
        return;
    }
    const qint64 pid = relay->process()->processId();
    auto* cart = Di::put(new ShopCartForRetailController());
    runUntil([] { return !NativeMethodChannel::getInstance().displayAway(); }, 5000);
    atRest(pid, 1000);
    int64_t nextId = 2000000;

    // Each message changes the total: the display has painted it once its
    // probe reports a paint of the total after the change.
    const auto toPaint = [&](qint64 from) {
        runUntil([&] { return paints.last() > from; }, 20000);
        return paints.last() > from ? paints.last() - from : -1;
    };

    std::printf("the display's own process (its program as the relay starts it), fed by the retail cart through the "
                "relay, the cart grown a line a message; a message of a scan from each size, median (min-max) of %d\n",
                kProcessScans);
    std::vector<std::pair<int, qint64>> rssBySize;
    std::vector<std::pair<qint64, qint64>> heapBySize;  // in use, size
    int lines = 0;
    int unpainted = 0;
    cart->clean();
    settle();
    atRest(pid, 500);
    for (const int size : kProcessSizes) {
        // Grown as a cashier grows it: each line a message, each painted.
        while (lines < size) {
            const qint64 from = monotonicNs();
            cart->addBatch({goodsOf(nextId++)});
            settle();
            if (toPaint(from) < 0) ++unpainted;
            ++lines;
        }
        atRest(pid, 500);
        rssBySize.emplace_back(size, residentBytes(pid));
        heapBySize.emplace_back(paints.heapInUse(), paints.heapSize());
        std::vector<double> cpu, painted;
        for (int round = 0; round < kProcessScans; ++round) {
            const qint64 before = atRest(pid);
            const GoodsBean scan = goodsOf(nextId++);
            const qint64 from = monotonicNs();
            cart->addBatch({scan});
            settle();
            const qint64 delay = toPaint(from);
            if (delay < 0) ++unpainted;
            cpu.push_back(double(atRest(pid) - before) / 1e6);
            painted.push_back(double(delay) / 1e6);
            cart->removeOneByLocalId(scan.addMaterialId);
            settle();
            toPaint(monotonicNs() - 1);
        }
        const auto [cpuLow, cpuHigh] = std::minmax_element(cpu.begin(), cpu.end());
        const auto [paintLow, paintHigh] = std::minmax_element(painted.begin(), painted.end());
        std::printf("  %4d lines: the display's CPU a message %7.3f ms (%.3f-%.3f), painted %7.3f ms after the change "
                    "(%.3f-%.3f); resident %.1f MB\n",
                    size, medianOf(cpu), *cpuLow, *cpuHigh, medianOf(painted), *paintLow, *paintHigh,
                    double(rssBySize.back().second) / 1048576);
        printFigure("display.cpu_a_message." + std::to_string(size), medianOf(cpu), "ms");
        printFigure("display.painted_after." + std::to_string(size), medianOf(painted), "ms");
    }
    if (unpainted) std::printf("  %d messages not seen painted!\n", unpainted);
    const auto& [fromLines, fromBytes] = rssBySize.front();
    const auto& [toLines, toBytes] = rssBySize.back();
    const double perLine = double(toBytes - fromBytes) / (toLines - fromLines) / 1024;
    std::printf("  the display's resident memory: %.1f MB at %d lines, %.1f MB at %d lines: %.2f KB a line\n",
                double(fromBytes) / 1048576, fromLines, double(toBytes) / 1048576, toLines, perLine);
    printFigure("display.resident_a_line", perLine, "KB");
    const double inUse = double(heapBySize.back().first - heapBySize.front().first) / (toLines - fromLines) / 1024;
    const double heapSize = double(heapBySize.back().second - heapBySize.front().second) / (toLines - fromLines) / 1024;
    std::printf("  its heap: %.2f KB a line in use, the heap %.2f KB a line larger\n", inUse, heapSize);
    printFigure("display.heap_in_use_a_line", inUse, "KB");
    printFigure("display.heap_size_a_line", heapSize, "KB");
    // Emptied: what it keeps of the large cart.
    cart->clean();
    settle();
    atRest(pid, 1000);
    const double emptied = double(residentBytes(pid) - fromBytes) / 1048576;
    std::printf("  emptied again: %.2f MB more than at %d lines\n", emptied, fromLines);
    printFigure("display.resident_kept_emptied", emptied, "MB");

    // The main window's side: its heap per line, 1,000 lines scanned one by
    // one as fast as the cart takes them (each a message), with the display
    // on and with it off; at the end, and at its highest on the way (what a
    // display that lags leaves waiting in the relay's queue).
    for (const bool on : {true, false}) {
        if (!on) {
            relay->stop();
            settle();
        }
        cart->clean();
        settle();
        if (on) atRest(pid, 500);
        malloc_trim(0);
        const qint64 before = heapInUse();
        qint64 most = before;
        for (int i = 0; i < 1000; ++i) {
            cart->addBatch({goodsOf(nextId++)});
            settle();
            most = std::max(most, heapInUse());
        }
        if (on) atRest(pid, 500);
        settle();
        malloc_trim(0);
        const double perLineHeap = double(heapInUse() - before) / 1000 / 1024;
        std::printf("  this process (the main window's side) per line of 1,000 scanned, display %s: %.2f KB of heap "
                    "(at its highest %.2f KB)\n",
                    on ? "on " : "off", perLineHeap, double(most - before) / 1000 / 1024);
        printFigure(std::string("display.main_heap_a_line.") + (on ? "on" : "off"), perLineHeap, "KB");
    }
    cart->clean();
    settle();
    Di::reset();
    relay.reset();
    NativeMethodChannel::resetForTesting();
    zv::AppBinding::unbind();
    ZvEngineDestroy(engine);
}

}  // namespace

int main(int argc, char** argv)
{
    heapAsTheHost();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    MLog::setEnabled(false);
    QCoro::waitFor(SpUtil::init());

    // `process` or `panel` alone: only that part.
    const QStringList parts = app.arguments().mid(1);
    const bool all = parts.isEmpty();
    if (all || parts.contains(QStringLiteral("panel"))) {
        panelFigures(false);
        panelFigures(true);
    }
    if (all || parts.contains(QStringLiteral("process"))) processFigures();
    return 0;
}
