// The home page of the main window: while it shows the start picture and a
// progress bar it starts the foundation services in a fixed order, asks the
// program update for a newer version and then routes to the main page (a
// stored session on the same back end) or to the login page.
#ifndef ZARVEK_SPLASH_PAGE_H
#define ZARVEK_SPLASH_PAGE_H

#include "framework/clock.h"
#include "routes/base/base_no_title_page.h"

#include <QPointer>

#include <memory>
#include <optional>

class AppStartup;
class AppUpgradeHandler;

class SplashPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit SplashPage(QWidget* parent = nullptr) : BaseNoTitlePage(parent) {}
    BaseWidgetState* getState() override;
};

class _SplashPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 10;

    // 0 initialising; 1 foundation ready, version check running; 2 a newer
    // version exists; 3 no newer version, or the check failed.
    int initStatus = 0;
    int progressValue = 0;
    int progressTickCount = 0;
    QPointer<AppUpgradeHandler> versionCheckHandler;
    std::unique_ptr<ClockTimer> progressTimer;
    // The message of a start-up step that failed; the page offers a retry.
    std::optional<QString> initError;

    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return Qt::white; }
    bool isSafeAreaTop() const override { return true; }

    // The start-up sequence; after a failed step, runs again from that step.
    void init();
    void initProgress();
    void onProgressTick();
    void navigation();
    bool checkEnvironmentChanged();
    bool checkUserLogin();
    QString initDeviceInfo();
    void checkDeviceIdChange(const QString& deviceId);
    // Runs the failed step and the rest again.
    void retry();

    bool hasNavigated() const { return m_navigated; }

private:
    void scheduleTick();
    void onCheckResult(bool hasNewVersion);
    void onUpdateDialogClosed();
    void onStartupFinished(const std::optional<QString>& failure);

    AppStartup* startup = nullptr;
    bool m_running = false;
    bool m_navigated = false;
};

#endif
