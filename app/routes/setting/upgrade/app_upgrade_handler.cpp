#include "routes/setting/upgrade/app_upgrade_handler.h"

#include "framework/toast_man.h"
#include "framework/translations.h"
#include "http/http_manager.h"
#include "routes/setting/upgrade/package_info.h"
#include "routes/setting/upgrade/windows_update.h"
#include "utils/arithmetic_computor.h"
#include "utils/log_util.h"
#include "utils/safe_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

AppUpgradeHandler::DialogPresenter& dialogPresenter()
{
    static AppUpgradeHandler::DialogPresenter presenter;
    return presenter;
}

// One installer download at a time, whichever handler started it.
bool g_downloadRunning = false;

QString partPathOf(const QString& installerPath)
{
    return installerPath + QStringLiteral(".part");
}

} // namespace

AppUpgradeHandler::AppUpgradeHandler(bool isForceUpdate, std::optional<CommonLoadingProxy> loadingProxy,
                                     std::function<void(bool)> onCheckResult, QObject* parent)
    : QObject(parent), loadingProxy(std::move(loadingProxy)), onCheckResult(std::move(onCheckResult)),
      isForceUpdate(isForceUpdate)
{
}

void AppUpgradeHandler::setDialogPresenter(DialogPresenter presenter)
{
    dialogPresenter() = std::move(presenter);
}

bool AppUpgradeHandler::hasDialogPresenter()
{
    return static_cast<bool>(dialogPresenter());
}

void AppUpgradeHandler::hideLoading() const
{
    if (loadingProxy) loadingProxy->hideLoading();
}

QCoro::Task<void> AppUpgradeHandler::checkAppNewVersion(bool showUpdateDialog)
{
    QPointer<AppUpgradeHandler> self(this);
    if (loadingProxy) loadingProxy->showLoading();
    bool newer = false;
    try {
        // The request is made before it is awaited: its arguments then never sit
        // inside the co_await expression.
        QCoro::Task<jsonmap::Json> request = HttpManager::instance().getAsync<jsonmap::Json>(
            QString(), QString::fromLatin1(kReleasePath), jsonmap::Json{{"appType", 4}, {"systemType", 7}});
        const jsonmap::Json data = co_await request;
        if (!self) co_return;
        hideLoading();
        if (!data.is_null()) {
            appVersionInfo = AppVersionInfo::fromJson(data);
            newer = co_await checkNewVersion();
            if (!self) co_return;
        }
    } catch (const std::exception& error) {
        // A failed check, a session answer or a release that cannot be read:
        // the program goes on as without a newer version.
        MLog::d(QStringLiteral("AppUpgradeHandler 》》》check failed: ") + QString::fromUtf8(error.what()));
        if (!self) co_return;
        hideLoading();
        newer = false;
    }
    if (newer && showUpdateDialog) showUpgradeDialog();
    if (onCheckResult) onCheckResult(newer);
}

QCoro::Task<bool> AppUpgradeHandler::checkNewVersion()
{
    if (!appVersionInfo) co_return false;
    const auto releaseBuild = SafeUtil::stringToIntMaybeNull(appVersionInfo->versionNo);
    if (!releaseBuild) co_return false;
    const qint64 runningBuild = SafeUtil::stringToInt(PackageInfo::fromPlatform().buildNumber);
    co_return runningBuild < *releaseBuild;
}

void AppUpgradeHandler::showUpgradeDialog()
{
    if (!appVersionInfo || !dialogPresenter()) return;
    setPhase(g_downloadRunning ? m_phase : DownloadPhase::notStarted);
    dialogPresenter()(this);
}

bool AppUpgradeHandler::checkForceUpdate() const
{
    if (!isForceUpdate || !appVersionInfo) return false;
    return appVersionInfo->isForce.value_or(false);
}

void AppUpgradeHandler::setPhase(DownloadPhase phase)
{
    m_phase = phase;
    if (onDownloadPhase) onDownloadPhase(phase);
}

QCoro::Task<std::optional<QString>> AppUpgradeHandler::_findDownloadFilePathForWindows()
{
    const std::optional<QString> folder = co_await WindowsUpdate::getDownloadFolder();
    if (!folder || folder->isEmpty()) co_return std::nullopt;
    co_return QDir::toNativeSeparators(QDir(*folder).filePath(QString::fromLatin1(kInstallerFileName)));
}

QCoro::Task<void> AppUpgradeHandler::downloadExeForWindows()
{
    if (g_downloadRunning || m_phase != DownloadPhase::notStarted) co_return;
    const QString address = appVersionInfo && appVersionInfo->file
                                ? QString::fromStdString(*appVersionInfo->file).trimmed()
                                : QString();
    if (address.isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_wjxzdzyc")));
        co_return;
    }
    // Taken before anything is awaited, so that a second tap starts nothing.
    g_downloadRunning = true;
    setPhase(DownloadPhase::downloading);
    QPointer<AppUpgradeHandler> self(this);
    const std::optional<QString> installerPath = co_await _findDownloadFilePathForWindows();
    if (!installerPath) {
        g_downloadRunning = false;
        if (!self) co_return;
        setPhase(DownloadPhase::notStarted);
        ToastMan::show(trKey(QStringLiteral("str_wjxzdzyc")));
        co_return;
    }
    if (!self) {
        g_downloadRunning = false;
        co_return;
    }
    // A user without a Downloads folder gets one, as a browser would make it.
    if (!QDir().mkpath(QFileInfo(*installerPath).absolutePath())) {
        g_downloadRunning = false;
        setPhase(DownloadPhase::notStarted);
        ToastMan::show(trKey(QStringLiteral("str_xzwjjbcz")));
        co_return;
    }
    // An old installer must not be taken for the new one.
    QFile::remove(*installerPath);
    const QString partPath = partPathOf(*installerPath);
    QFile::remove(partPath);
    if (onDownloadProgress) onDownloadProgress(0.0);
    HttpManager::instance().download(
        address, partPath,
        [self](qint64 received, qint64 total) {
            if (!self || !self->onDownloadProgress || total <= 0) return;
            // Exactly 1 only once the file is checked and in place.
            const double fraction = ArithmeticComputor::divide(static_cast<double>(received), static_cast<double>(total));
            if (fraction < 1.0) self->onDownloadProgress(fraction);
        },
        [self, partPath, installer = *installerPath](const QString&) {
            g_downloadRunning = false;
            if (self) {
                self->finishDownload(partPath, installer);
            } else {
                QFile::remove(partPath);
            }
        },
        [self, partPath](const HttpError& error) {
            g_downloadRunning = false;
            if (self) {
                self->failDownload(partPath, error.message.value_or(trKey(QStringLiteral("str_wlycqshcs"))));
            } else {
                QFile::remove(partPath);
            }
        });
}

void AppUpgradeHandler::finishDownload(const QString& partPath, const QString& installerPath)
{
    // The release's size, -1 when it gives none.
    const qint64 expected = appVersionInfo ? SafeUtil::stringToIntMaybeNull(appVersionInfo->size).value_or(-1) : -1;
    const qint64 actual = QFileInfo(partPath).size();
    if (expected >= 0 && expected != actual) {
        MLog::d(QStringLiteral("AppUpgradeHandler 》》》installer size %1, release says %2").arg(actual).arg(expected));
        failDownload(partPath, trKey(QStringLiteral("str_wlycqshcs")));
        return;
    }
    QFile::remove(installerPath);
    if (!QFile::rename(partPath, installerPath)) {
        failDownload(partPath, trKey(QStringLiteral("str_wlycqshcs")));
        return;
    }
    hideLoading();
    if (onDownloadProgress) onDownloadProgress(1.0);
    setPhase(DownloadPhase::ready);
}

void AppUpgradeHandler::failDownload(const QString& partPath, const QString& message)
{
    QFile::remove(partPath);
    hideLoading();
    ToastMan::show(message);
    // Back to the start, so that the button offers the download again.
    if (onDownloadProgress) onDownloadProgress(0.0);
    setPhase(DownloadPhase::notStarted);
}

QCoro::Task<void> AppUpgradeHandler::installWindows()
{
    if (m_phase != DownloadPhase::ready) co_return;
    const std::optional<QString> installerPath = co_await _findDownloadFilePathForWindows();
    if (!installerPath || !QFileInfo::exists(*installerPath)) {
        ToastMan::show(trKey(QStringLiteral("str_azwjbcz")));
        // The file went away: offer the download again.
        setPhase(DownloadPhase::notStarted);
        co_return;
    }
    QCoro::Task<bool> install = WindowsUpdate::install(QFileInfo(*installerPath).absoluteFilePath());
    co_await install;
}
