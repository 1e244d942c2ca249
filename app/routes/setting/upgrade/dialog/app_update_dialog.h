// The update dialog: the release's notes and one button that downloads the
// installer, shows the download's progress, and starts the installer once the
// whole file is there. A forced update cannot be closed.
#ifndef ZARVEK_APP_UPDATE_DIALOG_H
#define ZARVEK_APP_UPDATE_DIALOG_H

#include "framework/rx.h"
#include "models/app_version_info.h"
#include "routes/setting/upgrade/app_update_links.h"
#include "routes/setting/upgrade/app_upgrade_handler.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class AppUpdateDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kCardWidth = 640;

    AppUpdateDialog(AppUpgradeHandler* handler, AppVersionInfo appVersionInfo, QWidget* parent = nullptr);
    ~AppUpdateDialog() override;

    // Opens the dialog over the window for the handler's release.
    static void present(AppUpgradeHandler* handler);
    // The links that make the program update open this dialog.
    static std::unique_ptr<AppUpdateLinks> links();

    // "v" and the version in lower case; empty without a version.
    static QString versionLine(const std::optional<std::string>& versionName);
    // The release notes line by line, without line breaks; none without notes.
    static QStringList noteLines(const std::optional<std::string>& content);
    // The button's text in a phase at a progress (0 to 1).
    static QString buttonLabel(AppUpgradeHandler::DownloadPhase phase, double progress);

    bool checkForceUpdate() const;
    // The button's action.
    void updateApp();
    // Closes the dialog unless the update is forced; true when it closed.
    bool requestClose();

    AppUpgradeHandler::DownloadPhase phase() const { return m_phase.peek(); }
    double progress() const { return m_progress.peek(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildCard();
    QWidget* buildButton();

    QPointer<AppUpgradeHandler> m_handler;
    AppVersionInfo appVersionInfo;
    Rx<double> m_progress{0.0};
    Rx<AppUpgradeHandler::DownloadPhase> m_phase{AppUpgradeHandler::DownloadPhase::notStarted};
    bool m_closed = false;
};

#endif
