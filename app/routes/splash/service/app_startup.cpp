/*
 * Brings up the base services step by step and counts the finished ones, so that a run after a
 * failure resumes at the step that failed. run() turns an exception into a message, _runSteps
 * opens the log and the preference store, and _stepsAfterStore does the work that needs the store.
 * checkEnvironmentChanged compares with the address set in the second step, so it belongs after a
 * successful run.
 */
#include "routes/splash/service/app_startup.h"

#include "common/common_log_printer.h"
#include "enums/common_enum.h"
#include "framework/dependency_container.h"
#include "framework/while_alive.h"
#include "http/http_manager.h"
#include "common/native_state_controller.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/splash/service/device_identifier.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

#include <exception>

namespace {
constexpr const char* kStartupDeviceIdKey = "deviceId";
constexpr const char* kStartupBaseUrlKey = "baseUrl";
constexpr const char* kStartupIsLoginKey = "isLogin";
}  // namespace

QCoro::Task<std::optional<QString>> AppStartup::run()
{
    try {
        auto steps = _runSteps();
        co_await std::move(steps);
    } catch (const std::exception& error) {
        // Only exceptions derived from std::exception become a message; others pass on to the
        // awaiting code.
        MLog::d(QStringLiteral("系统初始化失败 》》》") + QString::fromUtf8(error.what()));
        co_return QString::fromUtf8(error.what());
    }
    co_return std::nullopt;
}

// Each awaited step continues only while the start-up is there; nothing here
// touches it after an await.
QCoro::Task<> AppStartup::_runSteps()
{
    // A count of n means that steps 1 to n are done. Each step raises it only after its work, so
    // an exception leaves the count as it was and the step is repeated.
    if (m_completedSteps < 1) {
        MLog::init();
        m_completedSteps = 1;
    }
    if (m_completedSteps < 2) {
        // Step 2 spans both functions: if the client's set-up throws after the store has opened,
        // the count is still 1 and the next run calls SpUtil::init again.
        auto store = continueWhileAlive(this, SpUtil::init(),
                                        [](AppStartup* self, SpUtil*) { return self->_stepsAfterStore(); });
        co_await std::move(store);
    } else {
        auto rest = _stepsAfterStore();
        co_await std::move(rest);
    }
}

QCoro::Task<> AppStartup::_stepsAfterStore()
{
    if (m_completedSteps < 2) {
        // The AI switch flag as stored, now that the store can be read.
        if (auto* nativeState = Di::find<NativeStateController>()) nativeState->readAiSwitchFlag();
        MLog::d(QStringLiteral("environment : ") + enumName(Environment::production));
        // The address is kept as well as passed on, because checkEnvironmentChanged needs it
        // later.
        m_baseUrl = HttpManager::configuredBaseUrl();
        HttpManager::instance().init(m_baseUrl);
        MLog::d("initLibrary 初始化完成 》》》》》》》");
        m_completedSteps = 2;
    }
    if (m_completedSteps < 3) {
        const QString deviceId = initDeviceInfo();
        // The comparison must come before the new id is stored, or it would compare the id with
        // itself.
        checkDeviceIdChange(deviceId);
        SpUtil::putString(QString::fromLatin1(kStartupDeviceIdKey), deviceId);
        m_completedSteps = 3;
    }
    if (m_completedSteps < 4) {
        // The count reaches 4 in the continuation, which runs only while this object exists.
        auto records = continueWhileAlive(this, DataBaseManager::getInstance().initHive(),
                                          [](AppStartup* self) { self->m_completedSteps = 4; });
        co_await std::move(records);
    }
}

bool AppStartup::checkUserLogin()
{
    return SpUtil::getBool(QString::fromLatin1(kStartupIsLoginKey), false).value_or(false);
}

bool AppStartup::checkEnvironmentChanged()
{
    // The old address is read before it is overwritten, so only the first call reports a change:
    // with "a" stored and "b" in use it returns true and stores "b", and the next call returns
    // false. A missing or empty stored address is no change.
    const std::optional<QString> stored = SpUtil::getString(QString::fromLatin1(kStartupBaseUrlKey));
    SpUtil::putString(QString::fromLatin1(kStartupBaseUrlKey), m_baseUrl);
    const bool changed = stored && !stored->isEmpty() && *stored != m_baseUrl;
    if (changed) {
        MLog::d(QStringLiteral("缓存host与当前的host不同，环境改变，如果当前为登录状态，需要重新登录"));
        MLog::d(QStringLiteral("cached host = ") + *stored + QStringLiteral(" , current host = ") + m_baseUrl);
    }
    return changed;
}

QString AppStartup::initDeviceInfo()
{
    return DeviceIdentifier::stationDeviceId(DeviceIdentifier::platformDeviceId());
}

// A difference is only logged; the start-up goes on with the new id.
void AppStartup::checkDeviceIdChange(const QString& deviceId)
{
    const std::optional<QString> stored = SpUtil::getString(QString::fromLatin1(kStartupDeviceIdKey));
    if (!stored || stored->isEmpty()) {
        MLog::d("缓存设备唯一标识为空，如果是首次启动，请忽略");
    } else if (*stored != deviceId) {
        MLog::d("缓存设备唯一标识与当前的设备ID不同");
    }
}

void AppStartup::resumeSession()
{
    CommonLogPrinter::printCurrentCacheBindShopInfo();
    HttpManager::instance().setCookies();
}
