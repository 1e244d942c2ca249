/*
 * Shows the start picture and a progress bar while the program starts, then opens the main page or
 * the login page. Two chains run side by side: init runs the start-up and the version check and
 * moves initStatus from 0 to 1 and then to 2 or 3, while timer ticks raise progressValue at a pace
 * set by initStatus. The page is left only at 100 %, either from a tick at status 3 or when the
 * update dialog closes at status 2. A failed start-up keeps status 0 until a retry succeeds.
 */
#include "routes/splash/splash_page.h"
#include "widgets/linear_percent_indicator.h"

#include "common/global.h"
#include "framework/dependency_container.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "common/native_state_controller.h"
#include "routes/setting/upgrade/app_upgrade_handler.h"
#include "routes/splash/service/app_startup.h"
#include "routes/splash/start_destination_page.h"
#include "utils/log_util.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The start picture: the brand colours and the logo, drawn in design units of
// the 1920 x 1080 screen.
class SplashBackdrop : public QWidget
{
public:
    SplashBackdrop() = default;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient ground(0, 0, width(), height());
        ground.setColorAt(0, QColor(0x6C, 0x7D, 0xFF));
        ground.setColorAt(1, QColor(0x23, 0x24, 0x33));
        painter.fillRect(rect(), ground);

        // The logo, 360 x 220, centred 340 below the top edge.
        const QRectF logo(width() / 2.0 - SizeAdapter::width(180), SizeAdapter::height(340), SizeAdapter::width(360),
                          SizeAdapter::width(220));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 235));
        painter.drawRoundedRect(logo, logo.height() * 0.18, logo.height() * 0.18);
        QPainterPath mark;
        // With a logo height of 220 the mark's side is 110, its corner lies 55 left of and above
        // the centre, and the pen is 17.6 wide.
        const double s = logo.height() * 0.5;
        const QPointF o(logo.center().x() - s / 2, logo.center().y() - s / 2);
        mark.moveTo(o);
        mark.lineTo(o + QPointF(s, 0));
        mark.lineTo(o + QPointF(0, s));
        mark.lineTo(o + QPointF(s, s));
        painter.setPen(QPen(QColor(0x6C, 0x7D, 0xFF), s * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The path is open, but a brush would still fill it; without one only the Z's stroke is
        // drawn.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(mark);
    }
};

// Calls an action when tapped.
class RetryArea : public QLabel
{
public:
    RetryArea(const QString& text, std::function<void()> onTap) : QLabel(text), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// Returns the label it was given, so that a new label can be styled and added to a layout in one
// expression.
QLabel* whiteText(QLabel* label, double designSize)
{
    QFont font = label->font();
    font.setPixelSize(std::max(1, static_cast<int>(SizeAdapter::textSize(designSize))));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

}  // namespace

BaseWidgetState* SplashPage::getState()
{
    return new _SplashPageState;
}

void _SplashPageState::initState()
{
    BaseNoTitlePageState::initState();
    // Lives for the whole run, so that every page finds it by type.
    Di::put(new NativeStateController(), true);
    // The start-up looks up the NativeStateController and skips the AI switch flag if there is
    // none, so the controller is registered first. init uses this object at once.
    startup = new AppStartup(this);
    init();
}

void _SplashPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    // The ticks call setState, so they begin only after the first build; the start-up itself is
    // already under way since initState.
    initProgress();
}

void _SplashPageState::dispose()
{
    // Cancelled before the base class is disposed, so that no later tick calls setState on a page
    // that is gone.
    if (progressTimer) progressTimer->cancel();
    progressTimer.reset();
    BaseNoTitlePageState::dispose();
}

void _SplashPageState::init()
{
    // Keeps a second tap on the retry text from starting another run while one is going on.
    if (m_running) return;
    m_running = true;
    initError.reset();
    QCoro::connect(startup->run(), this, [this](const std::optional<QString>& failure) { onStartupFinished(failure); });
}

void _SplashPageState::onStartupFinished(const std::optional<QString>& failure)
{
    // Cleared in both outcomes, or a retry after a failure would return at once in init.
    m_running = false;
    if (failure) {
        // The bar holds at 30 % and the page offers to run the step again.
        initError = *failure;
        onRefreshState();
        return;
    }
    onRefreshState();

    // Reached once per page: after a success initError is empty, so retry no longer calls init.
    versionCheckHandler =
        new AppUpgradeHandler(true, std::nullopt, whileAlive(this, &_SplashPageState::onCheckResult), this);
    versionCheckHandler->onDialogClosed = whileAlive(this, &_SplashPageState::onUpdateDialogClosed);
    // Set before the check starts, because onCheckResult drops an answer that arrives in any
    // status but 1.
    initStatus = 1;
    versionCheckHandler->checkAppNewVersion();
}

void _SplashPageState::retry()
{
    if (!initError) return;
    init();
}

void _SplashPageState::onCheckResult(bool hasNewVersion)
{
    // Only the first answer counts. Status 2 waits for the update dialog, and 3 lets the start go
    // on.
    if (initStatus == 1) initStatus = hasNewVersion ? 2 : 3;
}

// At 100 % the ticks have already stopped, so the page change must be made here. Below that,
// status 3 leaves it to the tick that finds the bar full.
void _SplashPageState::onUpdateDialogClosed()
{
    // A release that is not forced was put off: the start goes on.
    if (initStatus == 2 && progressValue > 99)
        navigation();
    else if (initStatus == 2)
        initStatus = 3;
}

QString _SplashPageState::initDeviceInfo()
{
    return AppStartup::initDeviceInfo();
}

void _SplashPageState::checkDeviceIdChange(const QString& deviceId)
{
    AppStartup::checkDeviceIdChange(deviceId);
}

void _SplashPageState::initProgress()
{
    // An earlier timer is dropped so that just one chain of ticks moves the bar.
    if (progressTimer) progressTimer->cancel();
    scheduleTick();
}

void _SplashPageState::scheduleTick()
{
    // Each timer fires once and the tick asks for the next, so a tick that returns early ends the
    // chain.
    progressTimer = Clock::instance().singleShot(kTickMs, this, [this] { onProgressTick(); });
}

void _SplashPageState::onProgressTick()
{
    // The bar cannot fill in status 0 or 1, which stop at 30 and 90. In status 2 the chain ends
    // without leaving the page, and onUpdateDialogClosed takes over.
    if (progressValue > 99) {
        progressTimer.reset();
        if (initStatus == 3) navigation();
        return;
    }
    switch (initStatus) {
    case 0:
        // 29 still passes and becomes 30, where the bar holds until the start-up has succeeded.
        if (progressValue <= 29) setState([this] { ++progressValue; });
        break;
    case 1:
        // The comparison uses the count before it is raised: four ticks see 0 to 3, the fifth sees
        // 4, moves the bar and starts over. Going from 30 to 90 thus takes 300 ticks.
        if (progressValue <= 89) {
            // One step every fifth tick.
            if (progressTickCount++ == 4) {
                progressTickCount = 0;
                setState([this] { ++progressValue; });
            }
        }
        break;
    // With the check answered the bar moves on every tick: from 90 it is full after ten, and the
    // eleventh acts on it.
    default: setState([this] { ++progressValue; }); break;
    }
    scheduleTick();
}

bool _SplashPageState::checkUserLogin()
{
    return AppStartup::checkUserLogin();
}

bool _SplashPageState::checkEnvironmentChanged()
{
    return startup->checkEnvironmentChanged();
}

void _SplashPageState::navigation()
{
    // Both a tick and the closing dialog lead here, and only the first call may change the page.
    if (m_navigated) return;
    m_navigated = true;
    MLog::d("系统初始化完成即将执行页面跳转 》》》》》》》");
    const bool isLogin = checkUserLogin();
    // Called even without a login, because it also stores this run's address. Moving it into the
    // condition below would skip that whenever isLogin is false.
    const bool changed = checkEnvironmentChanged();
    Navigator* navigator = Navigator::of(context());
    if (navigator == nullptr) return;
    if (isLogin && !changed) {
        AppStartup::resumeSession();
        (void)navigator->pushNamedAndRemoveAll(kMainRouteName);
        return;
    }
    // A login made against another back end is not resumed: its cached user data is cleared before
    // the login page opens.
    if (isLogin) Global::cleanUserCacheData();
    RouteOptions options;
    options.settings.name = loginRouteName();
    (void)navigator->push(createLoginPage(), options);
}

// Builds a new widget tree from progressValue and initError, so a change to either shows only
// after a rebuild.
QWidget* _SplashPageState::buildContentWidget(QWidget*)
{
    auto* page = new SplashBackdrop();
    page->setObjectName(QStringLiteral("splash"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(0);
    layout->addStretch(1);

    // The bar, 1000 x 8 with round ends, 150 above the bottom edge.
    auto* bar = new LinearPercentIndicator(SizeAdapter::width(4), SizeAdapter::width(8),
                                           std::clamp(progressValue, 0, 100) / 100.0, SizeAdapter::width(1000));
    bar->setObjectName(QStringLiteral("progressBar"));
    layout->addWidget(bar, 0, Qt::AlignHCenter);
    layout->addSpacing(static_cast<int>(SizeAdapter::height(10)));

    // The row under the bar: what happens at the left, the percentage at the right.
    auto* row = new QWidget;
    row->setFixedWidth(static_cast<int>(SizeAdapter::width(1000)));
    auto* rowLayout = new QHBoxLayout(row);
    const int inset = static_cast<int>(SizeAdapter::width(20));
    rowLayout->setContentsMargins(inset, 0, inset, 0);
    // After a failure the tappable retry text takes the place of the status text, with the error
    // message as its tooltip.
    if (initError) {
        auto* retryArea = whiteText(new RetryArea(trKey(QStringLiteral("str_jzsbdjcs")), [this] { retry(); }), 24);
        retryArea->setObjectName(QStringLiteral("retry"));
        retryArea->setToolTip(*initError);
        rowLayout->addWidget(retryArea);
    } else {
        rowLayout->addWidget(whiteText(new QLabel(trKey(QStringLiteral("str_zzcsh"))), 24));
    }
    rowLayout->addStretch(1);
    auto* percent = whiteText(new QLabel(QString::number(progressValue) + QLatin1Char('%')), 24);
    percent->setObjectName(QStringLiteral("percent"));
    rowLayout->addWidget(percent);
    layout->addWidget(row, 0, Qt::AlignHCenter);
    // The gap of 10 and the row lie within the 150 below the bar, so both are taken off the bottom
    // margin: unscaled, a row 40 high leaves 100. A row too high for the space gives a margin of
    // 0.
    const int rowHeight = row->sizeHint().height();
    layout->setContentsMargins(
        0, 0, 0, std::max(0, static_cast<int>(SizeAdapter::height(150) - SizeAdapter::height(10)) - rowHeight));
    return page;
}
