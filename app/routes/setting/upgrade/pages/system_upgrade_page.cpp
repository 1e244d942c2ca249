/*
 * Shows the program's logo and running version, and looks for a newer version once the page is
 * built. initState makes the upgrade handler first, because the check started from onBuildFinish
 * goes through it. getVersionInfo fills versionText and asks for a refresh, and the content widget
 * takes its version line from that text.
 */
#include "routes/setting/upgrade/pages/system_upgrade_page.h"

#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "routes/setting/upgrade/app_upgrade_handler.h"
#include "routes/setting/upgrade/package_info.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The size is kept at one pixel or more because QFont does not accept a pixel size of zero. The
// colour's alpha is dropped by name(): 0xFF333333 becomes "#333333".
QLabel* upgradeText(const QString& content, double designSize, QRgb colour)
{
    auto* label = new QLabel(content);
    QFont font = label->font();
    font.setPixelSize(std::max(1, static_cast<int>(SizeAdapter::textSize(designSize))));
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(colour).name()));
    return label;
}

// The program's logo with rounded corners.
class ProgramLogo : public QWidget
{
public:
    ProgramLogo() { setFixedSize(scaledPx(160), scaledPx(160)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x6C, 0x7D, 0xFF));
        painter.drawRoundedRect(rect(), width() * 0.2, width() * 0.2);
        // The mark is a Z in a centred square: at a width of 100 the side is 42, the top left
        // corner is at (29, 29) and the pen is 6.72 wide.
        const double s = width() * 0.42;
        const QPointF o(width() / 2.0 - s / 2, height() / 2.0 - s / 2);
        painter.setPen(QPen(Qt::white, s * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QList<QPointF>{o, o + QPointF(s, 0), o + QPointF(0, s), o + QPointF(s, s)});
    }
};

}  // namespace

BaseWidgetState* SystemUpgradePage::getState()
{
    return new _SystemUpgradePageState;
}

void _SystemUpgradePageState::initState()
{
    BaseTitlePageState::initState();
    // This state is the handler's parent, so the handler is deleted with it and the QPointer then
    // reads null.
    appUpgradeHandler = new AppUpgradeHandler(
        false, loadingProxy(),
        [](bool hasNewVersion) {
            if (!hasNewVersion) ToastMan::show(trKey(QStringLiteral("str_dqyszxbb")));
        },
        this);
}

void _SystemUpgradePageState::onBuildFinish()
{
    BaseTitlePageState::onBuildFinish();
    // With this state as the context, the check is not started if the state is gone by the time
    // the task ends.
    QCoro::connect(getVersionInfo(), this, [this] {
        if (appUpgradeHandler) (void)appUpgradeHandler->checkAppNewVersion();
    });
}

QCoro::Task<void> _SystemUpgradePageState::getVersionInfo()
{
    // Nothing is awaited here, and QCoro starts a task at once, so versionText is set before the
    // caller gets the task back.
    const PackageInfo info = PackageInfo::fromPlatform();
    versionText =
        QStringLiteral("v") + info.version + QLatin1Char('+') + info.buildNumber + QStringLiteral("_production");
    onRefreshState();
    co_return;
}

QString _SystemUpgradePageState::buildTitleString()
{
    return trKey(QStringLiteral("str_xitonggengxin"));
}

QWidget* _SystemUpgradePageState::buildContentWidget(QWidget*)
{
    auto* body = new QWidget;
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(scaledPx(24), scaledPx(24), scaledPx(24), scaledPx(24));
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("upgradeCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector limits the white background and the round corners to the card; without it the
    // child widgets would take them on too.
    card->setStyleSheet(QStringLiteral("#upgradeCard { background: white; border-radius: %1px; }").arg(scaledPx(12)));
    outer->addWidget(card);
    auto* layout = new QVBoxLayout(card);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(scaledPx(24));
    layout->addWidget(new ProgramLogo, 0, Qt::AlignHCenter);
    layout->addWidget(upgradeText(trKey(QStringLiteral("str_dqyszxbb")), 28, 0xFF333333));
    // The label copies versionText as it is now, so a label built before getVersionInfo has run
    // stays blank.
    QLabel* version = upgradeText(versionText, 24, 0xFF999999);
    version->setObjectName(QStringLiteral("versionText"));
    layout->addWidget(version);
    return body;
}
