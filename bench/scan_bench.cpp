// The scan benchmark: time from a scanned code submitted to its cart line
// present, against the sample shop back end on loopback, beside the time of
// the bare scan request to the same back end. Ordinary goods, a weight code
// and an 18-digit label with its own price.
//   cmake --build build --target scan_bench && build/bench/scan_bench
#include "bench_measures.h"
#include "framework/dependency_container.h"
#include "framework/translations.h"
#include "languagepack/messages.h"
#include "http/http_manager.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/common/service/scan_code_query_commodity_service.h"
#include "routes/cashier/retail/service/retail_scan_action.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "support/await_task.h"
#include "support/sample_backend_process.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 100;

double scanMsPer(qint64 nanoseconds, int rounds)
{
    return double(nanoseconds) / 1e6 / rounds;
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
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
    Di::put(new MemberController());
    auto* cart = Di::put(new ShopCartForRetailController());

    struct Code
    {
        const char* what;
        QString code;
    };
    const std::vector<Code> codes = {
        {"ordinary goods, 13 digits", QStringLiteral("6921168558032")},
        {"weight code", QStringLiteral("2200001015003")},
        {"label with its own price", QStringLiteral("230000101500013505")},
    };
    // Warm the connection and the back end's files.
    awaitTask(bareScanRequest(codes[0].code));

    std::printf("scan against the sample back end, %d rounds each\n", kRounds);
    QElapsedTimer timer;
    for (const Code& code : codes) {
        timer.restart();
        for (int round = 0; round < kRounds; ++round)
            awaitTask(bareScanRequest(ScanCodeQueryCommodityService::lookUpCode(code.code)));
        const qint64 bare = timer.nsecsElapsed();
        cart->clean();
        timer.restart();
        for (int round = 0; round < kRounds; ++round)
            awaitTask(RetailScanAction::queryGoodsByBarcode(code.code, std::nullopt));
        const qint64 scanned = timer.nsecsElapsed();
        std::printf("  %-28s bare request %7.3f ms   code to cart line %7.3f ms   (%zu lines)\n", code.what,
                    scanMsPer(bare, kRounds), scanMsPer(scanned, kRounds), cart->goodsLines().size());
    }
    std::printf("  paid amount %s\n", qPrintable(cart->getPaidAmount().toMoneyText()));
    Di::reset();
    return 0;
}
