#include "routes/setting/upgrade/app_upgrade_handler.h"

#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "http/http_answer.h"
#include "routes/setting/upgrade/app_release_service.h"
#include "routes/setting/upgrade/app_update_links.h"
#include "routes/setting/upgrade/package_info.h"
#include "routes/setting/upgrade/windows_update.h"
#include "utils/arithmetic_computor.h"
#include "utils/log_util.h"
#include "utils/safe_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// One installer download at a time, whichever handler started it.
bool g_downloadRunning = false;

QString partPathOf(const QString& installerPath)
{
    return installerPath + QStringLiteral(".part");
}

}  // namespace

AppUpgradeHandler::AppUpgradeHandler(bool isForceUpdate, std::optional<CommonLoadingProxy> loadingProxy,
                                     std::function<void(bool)> onCheckResult, QObject* parent)
    : QObject(parent), loadingProxy(std::move(loadingProxy)), onCheckResult(std::move(onCheckResult)),
      isForceUpdate(isForceUpdate)
{
}

void AppUpgradeHandler::hideLoading() const
{
    if (loadingProxy) loadingProxy->hideLoading();
}

QCoro::Task<void> AppUpgradeHandler::checkAppNewVersion(bool showUpdateDialog)
{
    if (loadingProxy) loadingProxy->showLoading();
    auto check = continueWhileAlive(this, answerOf(AppReleaseService::queryLastRelease()),
                                    [showUpdateDialog](AppUpgradeHandler* self, const HttpAnswer& answer) {
                                        self->_finishCheck(answer, showUpdateDialog);
                                    });
    co_await std::move(check);
}

void AppUpgradeHandler::_finishCheck(const HttpAnswer& answer, bool showUpdateDialog)
{
    hideLoading();
    bool newer = false;
    // A failed check, a session answer or a release that cannot be read: the
    // program goes on as without a newer version.
    if (answer.error) {
        MLog::d(QStringLiteral("AppUpgradeHandler 》》》check failed: ") + answer.error->toString());
    } else if (!answer.data.is_null()) {
        try {
            appVersionInfo = AppVersionInfo::fromJson(answer.data);
            newer = _isNewer();
        } catch (const std::exception& error) {
            MLog::d(QStringLiteral("AppUpgradeHandler 》》》check failed: ") + QString::fromUtf8(error.what()));
        }
    }
    if (newer && showUpdateDialog) showUpgradeDialog();
    if (onCheckResult) onCheckResult(newer);
}

QCoro::Task<bool> AppUpgradeHandler::checkNewVersion()
{
    co_return _isNewer();
}

bool AppUpgradeHandler::_isNewer() const
{
    if (!appVersionInfo) return false;
    const auto releaseBuild = SafeUtil::stringToIntMaybeNull(appVersionInfo->versionNo);
    if (!releaseBuild) return false;
    const qint64 runningBuild = SafeUtil::stringToInt(PackageInfo::fromPlatform().buildNumber);
    return runningBuild < *releaseBuild;
}

void AppUpgradeHandler::showUpgradeDialog()
{
    const auto& openDialog = AppUpdateLinks::active().openDialog;
    if (!appVersionInfo || !openDialog) return;
    setPhase(g_downloadRunning ? m_phase : DownloadPhase::notStarted);
    openDialog(this);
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

QString AppUpgradeHandler::_installerAddress() const
{
    return appVersionInfo && appVersionInfo->file ? QString::fromStdString(*appVersionInfo->file).trimmed() : QString();
}

QCoro::Task<void> AppUpgradeHandler::downloadExeForWindows()
{
    if (g_downloadRunning || m_phase != DownloadPhase::notStarted) co_return;
    if (_installerAddress().isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_wjxzdzyc")));
        co_return;
    }
    // Taken before anything is awaited, so that a second tap starts nothing;
    // given back when the download has ended in any way, the handler gone or not.
    g_downloadRunning = true;
    struct Release
    {
        ~Release() { g_downloadRunning = false; }
    };
    [[maybe_unused]] Release release;
    setPhase(DownloadPhase::downloading);
    auto download = continueWhileAlive(this, _findDownloadFilePathForWindows(), &AppUpgradeHandler::_downloadInstaller);
    co_await std::move(download);
}

QCoro::Task<> AppUpgradeHandler::_downloadInstaller(std::optional<QString> installerPath)
{
    if (!installerPath) {
        setPhase(DownloadPhase::notStarted);
        ToastMan::show(trKey(QStringLiteral("str_wjxzdzyc")));
        co_return;
    }
    // A user without a Downloads folder gets one, as a browser would make it.
    if (!QDir().mkpath(QFileInfo(*installerPath).absolutePath())) {
        setPhase(DownloadPhase::notStarted);
        ToastMan::show(trKey(QStringLiteral("str_xzwjjbcz")));
        co_return;
    }
    // An old installer must not be taken for the new one.
    QFile::remove(*installerPath);
    const QString partPath = partPathOf(*installerPath);
    QFile::remove(partPath);
    if (onDownloadProgress) onDownloadProgress(0.0);
    auto download = AppReleaseService::downloadInstaller(
        _installerAddress(), partPath, whileAlive(this, [](AppUpgradeHandler* self, qint64 received, qint64 total) {
            if (!self->onDownloadProgress || total <= 0) return;
            // Exactly 1 only once the file is checked and in place.
            const double fraction =
                ArithmeticComputor::divide(static_cast<double>(received), static_cast<double>(total));
            if (fraction < 1.0) self->onDownloadProgress(fraction);
        }));
    auto finish = continueWhileAlive(
        this, failureOf(std::move(download)),
        [partPath, installer = *installerPath](AppUpgradeHandler* self, const std::optional<HttpError>& failure) {
            if (failure) {
                self->failDownload(partPath, failure->message.value_or(trKey(QStringLiteral("str_wlycqshcs"))));
            } else {
                self->finishDownload(partPath, installer);
            }
            return true;
        });
    const bool handled = co_await std::move(finish);
    // Nobody is left to offer the file: the part is not kept.
    if (!handled) QFile::remove(partPath);
}

void AppUpgradeHandler::finishDownload(const QString& partPath, const QString& installerPath)
{
    // The transfer ended whole (a short or broken one fails in the client). The
    // release's size is a text of no settled unit ("49766", "48.6MB"): it is
    // logged beside the file's, never compared with it.
    MLog::d(QStringLiteral("AppUpgradeHandler 》》》installer of %1 bytes, release size %2")
                .arg(QFileInfo(partPath).size())
                .arg(appVersionInfo && appVersionInfo->size ? QString::fromStdString(*appVersionInfo->size)
                                                            : QStringLiteral("none")));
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
    auto install = continueWhileAlive(this, _findDownloadFilePathForWindows(), &AppUpgradeHandler::_installFrom);
    co_await std::move(install);
}

QCoro::Task<> AppUpgradeHandler::_installFrom(std::optional<QString> installerPath)
{
    if (!installerPath || !QFileInfo::exists(*installerPath)) {
        ToastMan::show(trKey(QStringLiteral("str_azwjbcz")));
        // The file went away: offer the download again.
        setPhase(DownloadPhase::notStarted);
        co_return;
    }
    QCoro::Task<bool> install = WindowsUpdate::install(QFileInfo(*installerPath).absoluteFilePath());
    co_await install;
}
