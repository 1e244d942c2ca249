// The goods catalogue benchmark: a category of 10,000 goods from the sample
// back end on loopback, shown in the retail goods pane of a 1440 x 810
// window, then scrolled to its end page by page. Prints the time to the first
// page, the time per further page (pull-up to tiles shown), the tiles and
// pictures alive at most, the pictures asked for, and the peak resident
// memory; then the CPU of a burst of 12 wheel notches over the middle of the
// list, down and up, each notch a window event. Each figure is also printed
// as a "figure NAME VALUE UNIT" line for scripts/bench.
//   cmake --build build --target goods_catalogue_bench && build/bench/goods_catalogue_bench
#include "bench_measures.h"
#include "widgets/smart_refresh_list_widget.h"
#include "framework/translations.h"
#include "languagepack/messages.h"
#include "framework/dependency_container.h"
#include "framework/ui/app_frame.h"
#include "framework/ui/nav.h"
#include "http/http_manager.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/common/goods/pages/goods_list_page.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "common/native_state_controller.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "support/event_wait.h"
#include "support/sample_backend_process.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"
#include "widgets/network_image_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int kGoods = 10000;
constexpr int kBursts = 15;
constexpr int kNotches = 12;
constexpr int kNotchGapMs = 8;
constexpr int kRestMs = 300;

// Runs the event loop for `ms`, sleeping between events as the program's does.
void runFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(5);
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv)
{
    heapAsTheHost();
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZARVEK_SAMPLE_CATALOGUE", QByteArray::number(kGoods));
    QApplication app(argc, argv);
    // The language pack's tables, as the program's frame sets them.
    Translations::setKeys(Messages::keys());
    MLog::setEnabled(false);
    QCoro::waitFor(SpUtil::init());
    SpUtil::putInt("shopId", 101);
    SpUtil::putString(QStringLiteral("accessToken"), SampleBackendProcess::tokenOf(1001));

    SampleBackendProcess backend;
    HttpManager::instance().init(backend.baseUrl());
    HttpManager::instance().setCookies();
    HttpManager::instance().setConnectivityCheck([] { return true; });
    Di::put(new MemberController(), true);
    Di::put(new NativeStateController(), true);
    Di::put(new ShopCartForRetailController(), true);

    int picturesAsked = 0;
    QObject::connect(NetworkImageWidget::network(), &QNetworkAccessManager::finished, [&] { ++picturesAsked; });

    AppFrameOptions options;
    options.home = [] { return new QWidget; };
    AppFrame frame(options);
    frame.resize(1440, 810);
    frame.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    auto* page = new GoodsListPage(4001);
    Nav::to(page);
    _GoodsListPageState* state = nullptr;
    const bool first = holdsWithin(
        [&] {
            state = static_cast<_GoodsListPageState*>(page->state());
            return state && state->grid() && state->grid()->count() == 20 && state->grid()->tileCount() > 0;
        },
        std::chrono::seconds(30));
    const double firstMs = double(timer.nsecsElapsed()) / 1e6;
    if (!first) {
        std::printf("the first page never showed\n");
        return 1;
    }

    int maxTiles = state->grid()->tileCount();
    int maxPictures = int(page->findChildren<NetworkImageWidget*>().size());
    QScrollBar* bar = state->refreshList()->scrollArea()->verticalScrollBar();
    int pages = 1;
    double slowestMs = 0;
    QElapsedTimer scrolling;
    scrolling.start();
    while (state->controller->refreshController->footerState() != RefreshFooterState::noMore) {
        const int shown = state->grid()->count();
        QElapsedTimer one;
        one.start();
        bar->setValue(bar->maximum());
        state->refreshList()->pullUp();
        const bool loaded = holdsWithin(
            [&] {
                return state->grid()->count() > shown &&
                       state->controller->refreshController->footerState() != RefreshFooterState::loading;
            },
            std::chrono::seconds(30));
        if (!loaded) {
            std::printf("page %d never came\n", pages + 1);
            return 1;
        }
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        slowestMs = std::max(slowestMs, double(one.nsecsElapsed()) / 1e6);
        ++pages;
        maxTiles = std::max(maxTiles, state->grid()->tileCount());
        maxPictures = std::max(maxPictures, int(page->findChildren<NetworkImageWidget*>().size()));
    }
    const double scrollMs = double(scrolling.nsecsElapsed()) / 1e6;

    std::printf("goods catalogue of %d goods against the sample back end, window 1440 x 810\n", kGoods);
    std::printf("  time to first page        %8.1f ms\n", firstMs);
    std::printf("  pages loaded              %8d (%d goods)\n", pages, state->grid()->count());
    std::printf("  time per page             %8.2f ms (slowest %.2f ms)\n", scrollMs / std::max(1, pages - 1),
                slowestMs);
    std::printf("  tiles alive at most       %8d\n", maxTiles);
    std::printf("  pictures alive at most    %8d (%d asked for)\n", maxPictures, picturesAsked);
    std::printf("  peak resident memory      %8.1f MB\n", double(peakResidentKb()) / 1024.0);

    // Wheel bursts over the middle of the whole list: 12 notches down, then
    // 12 up, each notch a window event with a turn of the loop between
    // (kNotchGapMs apart, a quick flick), until the pane is at rest again.
    QWidget* viewport = state->refreshList()->scrollArea()->viewport();
    QWindow* window = frame.windowHandle();
    bar->setValue(bar->maximum() / 2);
    runFor(500);
    const QPointF at = QPointF(viewport->mapTo(&frame, viewport->rect().center()));
    std::vector<qint64> down, up;
    for (int burst = 0; burst < kBursts * 2; ++burst) {
        const bool downwards = burst % 2 == 0;
        const qint64 cpu = cpuNanoseconds();
        for (int notch = 0; notch < kNotches; ++notch) {
            // As the window system hands a wheel event to the window.
            QCoreApplication::postEvent(window, new QWheelEvent(at, QPointF(frame.mapToGlobal(at.toPoint())), QPoint(),
                                                                QPoint(0, downwards ? -120 : 120), Qt::NoButton,
                                                                Qt::NoModifier, Qt::NoScrollPhase, false));
            runFor(kNotchGapMs);
        }
        runFor(kRestMs);
        (downwards ? down : up).push_back(cpuNanoseconds() - cpu);
    }
    const auto median = [](std::vector<qint64> ns) {
        std::sort(ns.begin(), ns.end());
        return double(ns[ns.size() / 2]) / 1e6;
    };
    const auto quartiles = [](std::vector<qint64> ns) {
        std::sort(ns.begin(), ns.end());
        return std::pair(double(ns[ns.size() / 4]) / 1e6, double(ns[ns.size() * 3 / 4]) / 1e6);
    };
    const auto [downLow, downHigh] = quartiles(down);
    const auto [upLow, upHigh] = quartiles(up);
    std::printf("  a %d-notch wheel burst    %8.2f ms of CPU down (quartiles %.2f-%.2f), %.2f up (%.2f-%.2f), "
                "median of %d each\n",
                kNotches, median(down), downLow, downHigh, median(up), upLow, upHigh, kBursts);
    printFigure("catalogue.first_page", firstMs, "ms");
    printFigure("catalogue.time_a_page", scrollMs / std::max(1, pages - 1), "ms");
    printFigure("catalogue.wheel_burst_cpu.down", median(down), "ms");
    printFigure("catalogue.wheel_burst_cpu.up", median(up), "ms");
    printFigure("catalogue.peak_resident", double(peakResidentKb()) / 1024.0, "MB");
    Di::reset();
    return 0;
}
