// The till's scan as the cashier makes it: the program's own window (the
// application frame, its splash, the main page with its tabs and the retail
// page with its member bar, totals, goods column and scanner field, the
// loading overlay and its key filter), logged in to the sample back end on
// loopback whose shop 101 has 5,100 more goods, and a wedge scanner typing
// its 13 digits and Enter as key events into the window, as the window system
// delivers them (each key a turn of the event loop), until the new line's
// row has painted. Beside it, the bare scan request to the same back end.
//   - Per scan: the program's CPU (this process, all its threads: the back end
//     is a process of its own) from the first key until the wait is over and
//     the page at rest again, and the time from Enter to the row painted;
//     medians and quartiles of series of scans from 10 lines and from 1,000.
//   - With `display`: the same with the customer display on (its own process,
//     started by the program's relay as the host starts it).
//   - With `fill N`: an empty cart filled by N scans, the resident memory of
//     this process and of the display's (with `display`) per line.
// Arguments, in any order: display, fill N, scans N (per series), gap MS
// (between the wedge's keys; default 2), sizes A,B,...
// Each figure is also printed as a "figure NAME VALUE UNIT" line for
// scripts/bench (scan.cpu.off.10: the CPU a scan from 10 lines, display off).
// The program's code is optimised (build/ as scripts/configure sets it up):
//   cmake --build build --target till_scan_bench && build/bench/till_scan_bench
#include "bench_measures.h"
#include "app_window.h"
#include "display/display_relay.h"
#include "engine/app_binding.h"
#include "engine/engine_api.h"

#include "common/native_method_channel.h"
#include "framework/dependency_container.h"
#include "framework/ui/app_frame.h"
#include "http/http_manager.h"
#include "models/account_model.h"
#include "routes/account/service/account_cache_service.h"
#include "routes/account/service/account_service.h"
#include "routes/account/service/enter_shop_flow.h"
#include "routes/cashier/common/widget/cart_row_list.h"
#include "routes/cashier/retail/pages/retail_page.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/cashier/retail/widget/shop_cart_goods_item_widget.h"
#include "routes/splash/service/app_startup.h"
#include "support/many_goods.h"
#include "support/sample_backend_process.h"
#include "support/test_paths.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <qcoro/qcorotask.h>

#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kExtraGoods = 5100;
constexpr int64_t kFirstExtraId = ManyGoods::kFirstId;

struct Settings
{
    bool display = false;
    int fill = 0;
    int scans = 60;
    int gapMs = 2;
    std::vector<int> sizes{10, 1000};
};

// ---- measuring --------------------------------------------------------------------------

// Median, first and third quartile, in ms.
struct Spread
{
    double median = 0, low = 0, high = 0, mean = 0, sd = 0;
};

Spread spreadOf(std::vector<qint64> ns)
{
    Spread s;
    if (ns.empty()) return s;
    std::sort(ns.begin(), ns.end());
    const auto at = [&](double q) { return double(ns[size_t(q * double(ns.size() - 1) + 0.5)]) / 1e6; };
    s.median = at(0.5);
    s.low = at(0.25);
    s.high = at(0.75);
    double sum = 0;
    for (qint64 v : ns) sum += double(v) / 1e6;
    s.mean = sum / double(ns.size());
    double sq = 0;
    for (qint64 v : ns) sq += (double(v) / 1e6 - s.mean) * (double(v) / 1e6 - s.mean);
    s.sd = ns.size() > 1 ? std::sqrt(sq / double(ns.size() - 1)) : 0;
    return s;
}

// Runs the event loop, sleeping between events as the program's does, until
// `done` or the limit.
template <class F>
bool runUntil(F done, int limitMs = 30000)
{
    QElapsedTimer limit;
    limit.start();
    QTimer wake;
    wake.start(20);
    while (!done() && limit.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

void runFor(int ms)
{
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    runUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

template <class T>
T finish(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// With TILL_BENCH_CORES=A,B: this process on core A (its threads to come
// too), the back end's process, a child of this one, on core B.
void pinCores()
{
    const QStringList cores = qEnvironmentVariable("TILL_BENCH_CORES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (cores.size() != 2) return;
    const auto pin = [](pid_t task, int core) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(core, &set);
        sched_setaffinity(task, sizeof(set), &set);
    };
    const QDir own(QStringLiteral("/proc/self/task"));
    for (const QString& task : own.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(own.filePath(task) + QStringLiteral("/children"));
        if (!children.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& child : children.readAll().split(' ')) {
            if (child.trimmed().isEmpty()) continue;
            const QDir tasks(QStringLiteral("/proc/%1/task").arg(QString::fromLatin1(child.trimmed())));
            for (const QString& thread : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                pin(thread.toInt(), cores[1].toInt());
        }
    }
    for (const QString& task : own.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) pin(task.toInt(), cores[0].toInt());
}

// ---- the back end ---------------------------------------------------------------------------

using ManyGoods::codeOf;

// Logs in as the sample's manager and enters shop 101, as the login page does.
bool logIn(const QString& baseUrl)
{
    HttpManager::instance().init(baseUrl);
    // The station's own id, as the start-up keeps it.
    SpUtil::putString(QStringLiteral("deviceId"), AppStartup::initDeviceInfo());
    const QString phone = QStringLiteral("13800000000");
    MLog::setEnabled(qEnvironmentVariableIsSet("TILL_BENCH_LOG"));
    try {
        const LoginModel login = LoginModel::fromJson(finish(AccountService::login(phone, QStringLiteral("123456"))));
        AccountCacheService::saveLoginInfo(login, phone);
        EnterShopFlow::Plan plan;
        plan.pickedShop = finish(EnterShopFlow::queryShopInfoFromList(101));
        if (!plan.pickedShop) {
            std::fprintf(stderr, "log-in: shop 101 is not the account's\n");
            return false;
        }
        const EnterShopFlow::Result result = finish(EnterShopFlow::run(std::move(plan))).result;
        if (result != EnterShopFlow::Result::entered) std::fprintf(stderr, "log-in: the shop was not entered\n");
        return result == EnterShopFlow::Result::entered;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "log-in failed: %s\n", error.what());
        return false;
    }
}

// ---- the window -------------------------------------------------------------------------------

// Notes the paint of the row of the line named.
class RowPaints : public QObject
{
public:
    RowPaints() { qApp->installEventFilter(this); }
    ~RowPaints() override { qApp->removeEventFilter(this); }
    void expect(const std::string& name)
    {
        m_name = name;
        painted = false;
    }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || painted || m_name.empty() || !watched->isWidgetType()) return false;
        for (auto* w = static_cast<QWidget*>(watched); w; w = w->parentWidget())
            if (auto* row = qobject_cast<ShopCartGoodsItemWidget*>(w)) {
                painted = row->line().name == m_name;
                break;
            }
        return false;
    }

private:
    std::string m_name;
};

class Till
{
public:
    explicit Till(const Settings& settings) : m_settings(settings) {}

    bool open()
    {
        m_frame = App().build();
        m_frame->resize(MainWindowOptions::kSize);
        m_frame->show();
        m_frame->activateWindow();
        // Long limits: under valgrind the start takes minutes.
        if (!runUntil([&] { return page() && Di::find<ShopCartForRetailController>() && restful(); }, 900000))
            return false;
        m_cart = Di::find<ShopCartForRetailController>();
        runUntil([&] { return scannerHasFocus(); }, 120000);
        runFor(1000);
        return scannerHasFocus();
    }
    ~Till()
    {
        delete m_frame.data();
        QCoreApplication::processEvents();
    }

    RetailPage* page() const { return m_frame ? m_frame->findChild<RetailPage*>() : nullptr; }
    bool restful() const { return m_frame && !m_frame->findChild<QWidget*>(QStringLiteral("loading")); }
    bool scannerHasFocus() const
    {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->objectName() == QStringLiteral("scannerField");
    }
    ShopCartForRetailController* cart() const { return m_cart; }
    QWidget* window() const { return m_frame; }

    struct Scan
    {
        qint64 cpu = 0;  // first key to the page at rest
        qint64 displayCpu = 0;
        qint64 toRow = 0;  // Enter to the row painted
        qint64 wall = 0;   // first key to the page at rest
        bool shown = false;
    };

    // The wedge: each key a window event, a turn of the loop between keys.
    __attribute__((noinline)) Scan scan(int64_t id, bool waitForRest = true)
    {
        const QString code = codeOf(id);
        QWindow* window = m_frame->windowHandle();
        m_rows.expect(nameOf(id));
        Scan result;
        const qint64 cpu = cpuNanoseconds();
        QElapsedTimer whole;
        whole.start();
        const qint64 displayCpu = displayPid ? processCpu(displayPid) : 0;
        for (const QChar c : code) {
            QTest::keyClick(window, c.toLatin1());
            runFor(m_settings.gapMs);
        }
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(window, Qt::Key_Return);
        result.shown = runUntil([&] { return m_rows.painted; }, 120000);
        result.toRow = timer.nsecsElapsed();
        if (waitForRest) {
            runUntil([&] { return restful(); }, 120000);
            runFor(250);
        }
        result.cpu = cpuNanoseconds() - cpu;
        result.wall = whole.nsecsElapsed();
        if (displayPid) result.displayCpu = processCpu(displayPid) - displayCpu;
        return result;
    }

    qint64 displayPid = 0;

    std::string nameOf(int64_t id) const { return ManyGoods::nameOf(id); }

private:
    const Settings& m_settings;
    QPointer<AppFrame> m_frame;
    ShopCartForRetailController* m_cart = nullptr;
    RowPaints m_rows;
};

// The cart filled to `lines` with goods it does not scan.
void fillTo(ShopCartForRetailController* cart, int lines, int64_t& next)
{
    cart->clean();
    std::vector<GoodsBean> filler;
    for (int i = 0; i < lines; ++i) {
        GoodsBean goods;
        goods.id = 900000000 + next;
        goods.name = "填充商品 " + std::to_string(next);
        goods.sellPrice = Amount(2);
        goods.originalSellPrice = Amount(2);
        goods.buyPrice = Amount(1);
        goods.type = 1;
        goods.number = 1;
        goods.commodityExtraType = 1;
        goods.barcode = std::to_string(900000000 + next);
        goods.addMaterialId = "fill-" + std::to_string(next);
        ++next;
        filler.push_back(std::move(goods));
    }
    cart->addBatch(std::move(filler));
    runFor(300);
}

void printSpread(const char* what, const Spread& s)
{
    std::printf("%s %7.2f ms (quartiles %.2f-%.2f, mean %.2f, sd %.2f)", what, s.median, s.low, s.high, s.mean, s.sd);
}

}  // namespace

int main(int argc, char** argv)
{
    Settings settings;
    // `login URL`: only logs a station in to the back end at URL, in the
    // folders of the environment (HOME, XDG), for the program to start in.
    QString loginOnly;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "login" && i + 1 < argc)
            loginOnly = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "display")
            settings.display = true;
        else if (arg == "fill" && i + 1 < argc)
            settings.fill = std::atoi(argv[++i]);
        else if (arg == "scans" && i + 1 < argc)
            settings.scans = std::atoi(argv[++i]);
        else if (arg == "gap" && i + 1 < argc)
            settings.gapMs = std::atoi(argv[++i]);
        else if (arg == "sizes" && i + 1 < argc) {
            settings.sizes.clear();
            for (const QString& size : QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','), Qt::SkipEmptyParts))
                settings.sizes.push_back(size.toInt());
        }
    }
    heapAsTheHost();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!loginOnly.isEmpty()) {
        QApplication app(argc, argv);
        QCoro::waitFor(SpUtil::init());
        return logIn(loginOnly) ? 0 : 1;
    }
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    QApplication app(argc, argv);
    QTemporaryDir fixtures;
    SampleBackendProcess backend(QString(), ManyGoods::writeFixtures(fixtures.path(), kExtraGoods));
    qputenv("ZARVEK_BASE_URL", backend.baseUrl().toUtf8());
    pinCores();
    QCoro::waitFor(SpUtil::init());
    if (!logIn(backend.baseUrl())) {
        std::printf("could not log in to the sample back end\n");
        return 1;
    }

    // The customer display as the host starts it: its own process, fed by the relay.
    ZvEngineProperties project{};
    ZvEngineRef engine = nullptr;
    std::unique_ptr<host::display::DisplayRelay> relay;
    if (settings.display) {
        engine = ZvEngineCreate(&project);
        zv::AppBinding::bindMessenger(ZvEngineGetAppMessenger(engine));
        relay = std::make_unique<host::display::DisplayRelay>(ZvEngineGetMessenger(engine),
                                                              testBinDir() + QStringLiteral("/pelloria-display"));
        relay->localeName = QStringLiteral("zh_CN.UTF-8");
        if (!relay->start() || !runUntil([&] { return relay->isConnected(); }, 30000)) {
            std::printf("the display's process did not start\n");
            return 1;
        }
    }

    int status = 0;
    double displayIdleRate = 0;  // ns of the display's CPU a ns at rest
    {
        Till till(settings);
        if (!till.open()) {
            std::printf("the retail page did not open at rest with the scanner's focus\n");
            return 1;
        }
        if (settings.display) {
            runUntil([] { return !NativeMethodChannel::getInstance().displayAway(); }, 5000);
            till.displayPid = relay->process()->processId();
            // What the display spends with no message (its advertisements
            // play): a scan's share of it is not the message's.
            runFor(1000);
            const qint64 idleFrom = processCpu(till.displayPid);
            QElapsedTimer idle;
            idle.start();
            runFor(5000);
            displayIdleRate = double(processCpu(till.displayPid) - idleFrom) / double(idle.nsecsElapsed());
            std::printf("the display at rest (its advertisements playing): %.2f ms of CPU a second\n",
                        displayIdleRate * 1000);
            printFigure("scan.display_idle_cpu_a_second", displayIdleRate * 1000, "ms");
        }
        std::printf("till scan, display %s, a key every %d ms (the program's CPU: this process)\n",
                    settings.display ? "on" : "off", settings.gapMs);
        int64_t next = kFirstExtraId;
        int64_t fillers = 0;
        // Warm up: the first scans load what every later scan uses.
        for (int i = 0; i < 5; ++i) till.scan(next++);
        for (const int lines : settings.sizes) {
            fillTo(till.cart(), lines, fillers);
            std::vector<qint64> bare, cpu, toRow, displayCpu, displayNet;
            int missed = 0;
            for (int i = 0; i < settings.scans && next < kFirstExtraId + kExtraGoods; ++i) {
                const int64_t id = next++;
                QElapsedTimer timer;
                timer.start();
                finish(bareScanRequest(codeOf(id)));
                bare.push_back(timer.nsecsElapsed());
                runFor(50);
                const Till::Scan scan = till.scan(id);
                if (!scan.shown) ++missed;
                cpu.push_back(scan.cpu);
                toRow.push_back(scan.toRow);
                displayCpu.push_back(scan.displayCpu);
                displayNet.push_back(scan.displayCpu - qint64(displayIdleRate * double(scan.wall)));
            }
            std::printf("  from %4d lines, %zu scans:", lines, cpu.size());
            printSpread(" CPU a scan", spreadOf(cpu));
            std::printf("\n                           ");
            printSpread(" Enter to row painted", spreadOf(toRow));
            printSpread("   bare request", spreadOf(bare));
            std::printf("%s\n", missed ? "   (rows not seen!)" : "");
            if (settings.display) {
                std::printf("                           ");
                printSpread(" the display's CPU a scan", spreadOf(displayCpu));
                std::printf("\n                           ");
                printSpread(" less its CPU at rest in that time", spreadOf(displayNet));
                std::printf("\n");
            }
            const std::string series = std::string(settings.display ? "on." : "off.") + std::to_string(lines);
            printFigure("scan.cpu." + series, spreadOf(cpu).median, "ms");
            printFigure("scan.row_painted." + series, spreadOf(toRow).median, "ms");
            printFigure("scan.bare_request." + series, spreadOf(bare).median, "ms");
            if (settings.display) {
                printFigure("scan.display_cpu." + series, spreadOf(displayCpu).median, "ms");
                printFigure("scan.display_cpu_less_rest." + series, spreadOf(displayNet).median, "ms");
            }
        }
        if (settings.fill > 0) {
            till.cart()->clean();
            runFor(1000);
            const qint64 displayPid = till.displayPid;
            std::vector<std::pair<int, std::pair<qint64, qint64>>> resident;
            std::vector<qint64> heap;
            for (int i = 0; i < settings.fill && next < kFirstExtraId + kExtraGoods; ++i) {
                if (i == 10 || i + 1 == settings.fill) {
                    runFor(1500);
                    resident.push_back({i, {residentBytes(getpid()), displayPid ? residentBytes(displayPid) : 0}});
                    heap.push_back(heapInUse());
                }
                if (!till.scan(next++, false).shown) ++status;
            }
            runFor(1500);
            resident.push_back({settings.fill, {residentBytes(getpid()), displayPid ? residentBytes(displayPid) : 0}});
            heap.push_back(heapInUse());
            const auto& [fromLines, fromBytes] = resident.front();
            const auto& [toLines, toBytes] = resident.back();
            std::printf("  filled by %d scans: the till's resident memory %.1f MB at %d lines, %.1f MB at %d: "
                        "%.2f KB a line\n",
                        settings.fill, double(fromBytes.first) / 1048576, fromLines, double(toBytes.first) / 1048576,
                        toLines, double(toBytes.first - fromBytes.first) / (toLines - fromLines) / 1024);
            std::printf("                      the till's heap in use: %.2f KB a line\n",
                        double(heap.back() - heap.front()) / (toLines - fromLines) / 1024);
            printFigure("scan.till_resident_a_line",
                        double(toBytes.first - fromBytes.first) / (toLines - fromLines) / 1024, "KB");
            if (displayPid)
                printFigure("scan.display_resident_a_line",
                            double(toBytes.second - fromBytes.second) / (toLines - fromLines) / 1024, "KB");
            if (displayPid)
                std::printf("                      the display's %.1f MB at %d lines, %.1f MB at %d: %.2f KB a line\n",
                            double(fromBytes.second) / 1048576, fromLines, double(toBytes.second) / 1048576, toLines,
                            double(toBytes.second - fromBytes.second) / (toLines - fromLines) / 1024);
            if (status) std::printf("  %d rows not seen\n", status);
        }
        till.cart()->clean();
        runFor(200);
    }
    relay.reset();
    if (engine) {
        NativeMethodChannel::resetForTesting();
        zv::AppBinding::unbind();
        ZvEngineDestroy(engine);
    }
    return 0;
}
