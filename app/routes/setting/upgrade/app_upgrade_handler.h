// One program-update service: asks the back end for the latest release,
// decides by build number whether it is newer, offers it in the update dialog,
// downloads the installer into the Downloads folder and starts it.
#ifndef ZARVEK_APP_UPGRADE_HANDLER_H
#define ZARVEK_APP_UPGRADE_HANDLER_H

#include "framework/common_loading_proxy.h"
#include "http/http_answer.h"
#include "models/app_version_info.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AppUpgradeHandler : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kInstallerFileName = "zarvek_pos.exe";

    // Where a download stands, as the update dialog shows it.
    enum class DownloadPhase { notStarted, downloading, ready };

    AppUpgradeHandler(bool isForceUpdate, std::optional<CommonLoadingProxy> loadingProxy,
                      std::function<void(bool)> onCheckResult, QObject* parent = nullptr);

    std::optional<CommonLoadingProxy> loadingProxy;
    // The last release received.
    std::optional<AppVersionInfo> appVersionInfo;
    // Receives the download's fraction (0 to 1) while it runs; set by the dialog.
    std::function<void(double)> onDownloadProgress;
    // Receives each change of the download's phase; set by the dialog.
    std::function<void(DownloadPhase)> onDownloadPhase;
    // Called once per finished check: true when a newer version exists.
    std::function<void(bool)> onCheckResult;
    // Called when the update dialog is closed without the installer started.
    std::function<void()> onDialogClosed;
    bool isForceUpdate = false;

    // Runs one check; its outcome arrives through onCheckResult, always.
    QCoro::Task<void> checkAppNewVersion(bool showUpdateDialog = true);
    // Whether appVersionInfo is newer than the running program.
    QCoro::Task<bool> checkNewVersion();
    void showUpgradeDialog();
    // Whether the open update is forced.
    bool checkForceUpdate() const;
    // Starts the installer's download; the phase goes to ready only when the
    // whole file is there (and of the release's size when it gives one).
    QCoro::Task<void> downloadExeForWindows();
    QCoro::Task<void> installWindows();
    // The installer's local path; none when the Downloads folder is unknown.
    QCoro::Task<std::optional<QString>> _findDownloadFilePathForWindows();

    DownloadPhase downloadPhase() const { return m_phase; }

private:
    void _finishCheck(const HttpAnswer& answer, bool showUpdateDialog);
    bool _isNewer() const;
    // The release's installer address; "" when it gives none.
    QString _installerAddress() const;
    QCoro::Task<> _downloadInstaller(std::optional<QString> installerPath);
    QCoro::Task<> _installFrom(std::optional<QString> installerPath);
    void setPhase(DownloadPhase phase);
    void hideLoading() const;
    void finishDownload(const QString& partPath, const QString& installerPath);
    void failDownload(const QString& partPath, const QString& message);

    DownloadPhase m_phase = DownloadPhase::notStarted;
};

#endif
