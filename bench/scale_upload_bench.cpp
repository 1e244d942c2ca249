// The scale upload benchmark: a DaHua goods upload of 500 goods to a fake
// scale on loopback that acknowledges at once. With every wait set to zero it
// measures what the program itself spends per record (building the record,
// writing it, seeing the acknowledgement); a short run with the real waits
// shows the pace they set (100 ms before and after each write), so that the
// waits, not the code, decide how long an upload takes.
//   cmake --build build --target scale_upload_bench && build/bench/scale_upload_bench
#include "routes/setting/es_balance/dahua/dahua_transform_controllers.h"
#include "framework/translations.h"
#include "languagepack/messages.h"
#include "routes/setting/es_balance/es_balance_settings.h"
#include "support/event_wait.h"
#include "support/fake_scales.h"
#include "utils/log_util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

struct ScaleRun
{
    bool succeeded = false;
    double totalMs = 0;
    double perRecordMs = 0;  // from the first record's arrival to the last one's
};

std::vector<DaHuaGoodsInfo> scaleBenchGoods(int count)
{
    std::vector<DaHuaGoodsInfo> goods;
    for (int i = 0; i < count; ++i)
        goods.push_back(
            {QStringLiteral("散装商品%1号").arg(i), QString::number(1000 + i), QStringLiteral("%1.99").arg(i % 100)});
    return goods;
}

ScaleRun runUpload(int count, const EsBalanceSettings& settings)
{
    FakeDaHuaScale scale;
    EsBalanceSettings s = settings;
    s.daHuaPort = scale.port();
    EsBalanceSettings::set(s);
    QElapsedTimer clock;
    std::vector<qint64> arrivals;
    scale.policy = [&](int) {
        arrivals.push_back(clock.nsecsElapsed());
        return FakeDaHuaScale::Reply::whole;
    };
    int outcome = 0;
    auto controller = std::make_shared<DaHuaEsBalanceTransformGoodsController>(
        QStringLiteral("127.0.0.1"), [&] { outcome = 1; }, [&](const std::optional<QString>&) { outcome = -1; });
    clock.start();
    auto run = controller->upload(scaleBenchGoods(count));
    holdsWithin([&] { return outcome != 0; }, std::chrono::minutes(10));
    ScaleRun result;
    result.succeeded = outcome == 1 && static_cast<int>(scale.records().size()) == count;
    result.totalMs = double(clock.nsecsElapsed()) / 1e6;
    if (arrivals.size() > 1)
        result.perRecordMs = double(arrivals.back() - arrivals.front()) / 1e6 / double(arrivals.size() - 1);
    return result;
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

    EsBalanceSettings noWaits;
    noWaits.daHuaAfterConnectMs = 0;
    noWaits.daHuaAroundSendMs = 0;
    noWaits.daHuaBeforeFirstRecordMs = 0;
    noWaits.daHuaGoodsAfterLastMs = 0;
    const ScaleRun code = runUpload(500, noWaits);

    // Real waits, but not the 2 s before the first and after the last record.
    EsBalanceSettings realWaits;
    realWaits.daHuaBeforeFirstRecordMs = 0;
    realWaits.daHuaGoodsAfterLastMs = 0;
    const ScaleRun paced = runUpload(10, realWaits);

    const EsBalanceSettings parts;
    const double fixedWait = 2.0 * parts.daHuaAroundSendMs;
    std::printf("DaHua goods upload to a fake scale that acknowledges at once\n");
    std::printf("  500 goods, no waits:      %8.1f ms in all, %6.3f ms a record (the program's own cost)%s\n",
                code.totalMs, code.perRecordMs, code.succeeded ? "" : "  FAILED");
    std::printf("  10 goods, the real waits: %8.1f ms in all, %6.1f ms a record%s\n", paced.totalMs, paced.perRecordMs,
                paced.succeeded ? "" : "  FAILED");
    std::printf("  fixed waits a record:     %6.1f ms (100 ms before and after each write); the code adds %.1f%%\n",
                fixedWait, 100.0 * code.perRecordMs / fixedWait);
    std::printf("  a 500-goods upload thus takes about %.0f s: %.0f s of waits (with the 2 s before the first and "
                "after the last record)\n",
                (500 * (fixedWait + code.perRecordMs) + parts.daHuaBeforeFirstRecordMs + parts.daHuaGoodsAfterLastMs) /
                    1000.0,
                (500 * fixedWait + parts.daHuaBeforeFirstRecordMs + parts.daHuaGoodsAfterLastMs) / 1000.0);
    return code.succeeded && paced.succeeded ? 0 : 1;
}
