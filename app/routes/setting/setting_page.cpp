/*
 * Runs the settings hub: a menu at the left, a nested navigator at the right and a repeating check
 * for a newer program version. A tap goes through onMenuItemTapped(), which swaps the right pane's
 * page and redraws the menu. The check's answer arrives in the callback made by
 * initCheckNewVersionTask(), which sets the shared flag in GlobalController; buildMenu() reads
 * that flag back for the red dot. The Item enum, the kSettingMenu table and the switch in
 * itemPage() describe the same items and have to be changed together.
 */
#include "routes/setting/setting_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/clock.h"
#include "framework/dependency_container.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/common/global_controller.h"
#include "routes/setting/business/pages/business_control_page.h"
#include "routes/setting/es_balance/pages/es_balance_main_page.h"
#include "routes/setting/es_balance/pages/es_balance_main_page_android.h"
#include "routes/setting/label/pages/price_label_printer_page.h"
#include "routes/setting/management/management_page.h"
#include "routes/setting/setting_heading_page.h"
#include "routes/setting/speech/pages/voice_speech_page.h"
#include "routes/setting/ticket_printer/pages/ticket_printer_page.h"
#include "routes/setting/upgrade/app_upgrade_handler.h"
#include "routes/setting/upgrade/pages/system_upgrade_page.h"
#include "routes/subscreen/pages/ad_screen_switch_page.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/main_page_left_and_right_container.h"
#include "widgets/menu_row.h"
#include "widgets/nested_route_navigator.h"
#include "widgets/red_dot_widget.h"

namespace {

const QColor kSettingText(0xFF333333);

// One row of the menu. A row's position in kSettingMenu is its Item number, so a row moved without
// its enum value would open another item's page.
struct SettingMenuItem
{
    // A translation key, not the shown text: buildMenu() passes it through trKey() each time it
    // builds the rows.
    const char* label;
    const char* icon;
    // Checked twice: buildMenuItemWidget() makes no row for a hidden item, and onMenuItemTapped()
    // refuses its number.
    bool visible;
};

// In menu order; the hidden items take no room and cannot be tapped.
const SettingMenuItem kSettingMenu[_SettingPageState::kItemCount] = {
    {"str_guanli", "images/icon_management.png", true},
    {"str_yuyinbobao", "images/icon_setting_voice_speak.png", true},
    {"str_renlianshibie", "images/icon_setting_face_recognition.png", false},
    {"str_xpdyj", "images/icon_setting_ticket_print.png", true},
    {"str_jqdyj", "images/icon_setting_price_lable.png", true},
    {"str_dzcsz", "images/icon_setting_barcode_balance.png", true},
    {"str_aisbsz", "images/icon_setting_barcode_balance.png", false},
    {"str_kxpkg", "images/icon_setting_ad_show_switch.png", true},
    {"str_xitonggengxin", "images/icon_setting_version_update.png", true},
    {"str_yewukongzhi", "images/icon_setting_business_control.png", true},
};

}  // namespace

BaseWidgetState* SettingPage::getState()
{
    return new _SettingPageState();
}

_SettingPageState::_SettingPageState() = default;
_SettingPageState::~_SettingPageState() = default;

void _SettingPageState::initState()
{
    BaseKeepAliveWithNoTitlePageState::initState();
    // Kept in a QPointer, so it reads as null once the controller is destroyed; each use tests it
    // first.
    _globalController = Di::find<GlobalController>();
    initCheckNewVersionTask();
    initTimerTask();
}

void _SettingPageState::dispose()
{
    // The timer is still null if the state goes before initState() has armed it. It is cancelled
    // ahead of the base class's dispose(), so no tick starts a check on a state that is being
    // taken down.
    if (m_checkTimer) m_checkTimer->cancel();
    m_checkTimer.reset();
    BaseKeepAliveWithNoTitlePageState::dispose();
}

// Makes the handler that carries out the checks and says what happens with each answer. The answer
// is handled here rather than at the call in scheduleCheck(), which drops the call's result.
void _SettingPageState::initCheckNewVersionTask()
{
    appUpgradeHandler =
        new AppUpgradeHandler(false, std::nullopt,
                              whileAlive(this,
                                         [](_SettingPageState* self, bool hasNewVersion) {
                                             // The session's controller may be gone by the time an
                                             // answer arrives; the flag and the counter are then
                                             // left alone, and only the menu is redrawn.
                                             if (GlobalController* controller = self->_globalController) {
                                                 // Set for both answers, so a later "no" puts the red
                                                 // dot out again. It comes before setState(), since
                                                 // buildMenu() takes the dot from this flag.
                                                 controller->hasNewVersion.set(hasNewVersion);
                                                 controller->updateSettingCenterTipsCounter();
                                             }
                                             self->setState();
                                         }),
                              this);
}

void _SettingPageState::initTimerTask()
{
    scheduleCheck();
}

// Chains single-shot timers of 60 * 1000 = 60000 ms. m_checkTimer holds just the pending one, so
// that is the one dispose() has to cancel.
void _SettingPageState::scheduleCheck()
{
    // Periodic: each tick arms the next one before it starts its check, so a
    // check that has not answered yet never holds the next one back.
    m_checkTimer = Clock::instance().singleShot(SettingPage::kCheckIntervalMs, this, [this] {
        scheduleCheck();
        // The handler is held by a QPointer too, so a tick after its destruction skips the check.
        if (appUpgradeHandler) (void)appUpgradeHandler->checkAppNewVersion(false);
    });
}

QWidget* _SettingPageState::buildContentWidget()
{
    // The navigator starts with the management page, which matches the initial value of
    // selectedItem and shownItem. Change the three together, or the menu would mark one item while
    // the pane shows another.
    auto* right = NestedRouteNavigator::build([] { return itemPage(management); }, SettingPage::kNavigatorId);
    return new MainPageLeftAndRightContainer(buildMenu(), right);
}

QWidget* _SettingPageState::buildMenu()
{
    // Read while building: a change of the flag rebuilds the menu.
    const bool newVersion = _globalController && _globalController->hasNewVersion.value();

    auto* pane = new QWidget();
    pane->setObjectName(QStringLiteral("settingMenu"));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(SettingHeadingPage::headingBand(trKey(QStringLiteral("str_benjishezhi"))));

    auto* items = new QWidget();
    auto* list = new QVBoxLayout(items);
    const int inset = scaledPx(20);
    // There is no inset at the top because the heading band stands directly above the rows.
    list->setContentsMargins(inset, 0, inset, inset);
    list->setSpacing(0);

    for (int item = 0; item < kItemCount; ++item) {
        const SettingMenuItem& entry = kSettingMenu[item];
        // The tap handler captures the item's number by value, since the loop variable is gone
        // when the tap comes. The red dot needs both the right row and the flag: with newVersion
        // true, only row 8 (systemUpgrade) gets it.
        QWidget* row = buildMenuItemWidget(
            QString::fromLatin1(entry.icon),
            whileAlive(this, [item](_SettingPageState* self) { self->onMenuItemTapped(item); }), selectedItem == item,
            trKey(QString::fromLatin1(entry.label)), item == systemUpgrade && newVersion, entry.visible);
        // Hidden items come back as null and must not reach the layout.
        if (row) list->addWidget(row);
    }
    list->addStretch(1);
    // The pane's white card shows through.
    column->addWidget(SettingHeadingPage::clearScrollArea(items), 1);
    return pane;
}

// Lays out icon, label and optional red dot in one line, then has MenuRow::wrap() make the
// tappable row of it. Returns null for a hidden item, which the caller has to test.
QWidget* _SettingPageState::buildMenuItemWidget(const QString& icon, std::function<void()> onTap, bool selected,
                                                const QString& label, bool showRedDot, bool visible)
{
    if (!visible) return nullptr;
    auto* row = new QWidget();
    QHBoxLayout* line = MenuRow::line(row);
    // Both sides are scaled with width(), so the icon stays square whatever the screen's
    // proportions.
    auto* iconView =
        new AssetImageView(AssetImage::pixmap(icon), QSizeF(SizeAdapter::width(22), SizeAdapter::width(22)));
    iconView->assetName = icon;
    line->addWidget(iconView, 0, Qt::AlignVCenter);
    // The label takes the free width; a long English one wraps to a second line rather than being cut.
    line->addWidget(CommonText::of(label, 26, kSettingText, CommonTextOptions{.maxLines = 2}), 1, Qt::AlignVCenter);
    if (showRedDot) {
        auto* dot = new RedDotWidget();
        dot->setObjectName(QStringLiteral("menuRedDot"));
        dot->setFixedSize(scaledPx(12), scaledPx(12));
        // Added after the stretching label, so the dot sits at the right end of the row.
        line->addWidget(dot, 0, Qt::AlignVCenter);
    }
    return MenuRow::wrap(row, line, label, selected, std::move(onTap), QStringLiteral("settingMenuItem"));
}

void _SettingPageState::onMenuItemTapped(int item)
{
    // The range test stands first because it guards the index into kSettingMenu: -1 or 10 returns
    // before the table is read.
    if (item < 0 || item >= kItemCount || !kSettingMenu[item].visible) return;
    // A tap on the item already selected leaves the right pane as it is, along with whatever was
    // opened there.
    if (item == selectedItem) return;
    selectedItem = item;
    if (shownItem != item) {
        shownItem = item;
        // Only the top page goes: a page that an item's page pushed is what the new one replaces.
        (void)Nav::off(itemPage(item), SettingPage::kNavigatorId);
    }
    // Redraws the menu so that the highlight moves to the new selectedItem.
    setState();
}

// Makes a fresh page on each call, so a page keeps nothing in its own fields when the user leaves
// an item and returns. A number outside the menu gives null.
QWidget* _SettingPageState::itemPage(int item)
{
    switch (item) {
    case management: return new ManagementPage();
    case voiceSpeech: return new VoiceSpeechPage();
    case faceRecognition: return new FaceRecognitionPage();
    case ticketPrinter: return new TicketPrinterPage();
    case esBalance: return new EsBalanceMainPage();
    case aiRecognition: return new EsBalanceMainPageAndroid();
    case priceLabel: return new PriceLabelPrinterPage();
    case systemUpgrade: return new SystemUpgradePage();
    case adScreen: return new AdScreenSwitchPage();
    case businessControl: return new BusinessControlPage();
    default: break;
    }
    // The settings of the other items are not part of the program yet.
    if (item >= 0 && item < kItemCount) return new SettingHeadingPage(QString::fromLatin1(kSettingMenu[item].label));
    return nullptr;
}
