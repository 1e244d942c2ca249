/*
 * Builds the home page from a navigation column and a stack of eight pages, one of which is shown
 * according to the tab index in GlobalController. A tap only sets that index; build reads it and
 * makes the column anew, while the stack and its pages are reused. Events update the head image
 * address and the restaurant mode, and the take-out status is queried from onBuildFinish.
 */
#include "routes/main/home_page.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>

#include "common/global.h"
#include "eventbus/event_bus_bean.h"
#include "framework/dependency_container.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/cashier/restaurant/restaurant_page.h"
#include "routes/cashier/retail/pages/retail_page.h"
#include "routes/common/service/cashier_configuration_service.h"
#include "routes/common/global_controller.h"
#include "routes/message/message_center_page.h"
#include "routes/order/order_page.h"
#include "routes/setting/management/stock_management_page.h"
#include "routes/setting/setting_page.h"
#include "routes/takeout/service/take_out_open_status_manager.h"
#include "routes/takeout/take_out_order_page.h"
#include "routes/user/user_center_page.h"
#include "utils/log_util.h"
#include "widgets/network_image_widget.h"
#include "widgets/tab_bar_item.h"

namespace {

// The user's picture, round with a border; the default picture while the
// address is empty or fails to load.
class HeadImage : public QWidget
{
public:
    HeadImage(const QString& url, QColor border, std::function<void()> onTap)
        : m_border(border), m_onTap(std::move(onTap))
    {
        // The widget's side is in adapted pixels, while the options below are given the design
        // size; a radius of 36 is half of 72, which makes the picture round.
        const int side = qRound(SizeAdapter::width(72));
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        NetworkImageWidget::Options options;
        options.width = 72;
        options.height = 72;
        options.radius = 36;
        options.url = url;
        options.placeholder = QStringLiteral("images/icon_account_default.jpg");
        options.borderColor = border;
        options.borderWidth = 3;
        m_picture = new NetworkImageWidget(options, this);
        m_picture->setObjectName(QStringLiteral("homeHeadPicture"));
        // Lets clicks pass through the picture to this widget, whose mouseReleaseEvent handles the
        // tap.
        m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        // No layout places the picture, so it is given the whole area, whose size was fixed above.
        m_picture->setGeometry(rect());
    }

    QColor borderColor() const { return m_border; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A tap counts when the left button is released inside the widget; pressing here and
        // dragging off before the release does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    QColor m_border;
    NetworkImageWidget* m_picture;
    std::function<void()> m_onTap;
};

}  // namespace

BaseWidgetState* HomePage::getState()
{
    return new _HomePageState();
}

void _HomePageState::initState()
{
    // If no controller is found, build shows tab 1 and taps change nothing.
    _globalController = Di::find<GlobalController>();
    // Each new home page starts on the retail tab, even if the controller still holds another
    // index.
    if (_globalController) _globalController->currentMenuTabIndex.set(1);
    readHeadImageUrl();
    userInfoRefreshSubscription =
        EventManager::on<UserInfoRefreshEvent>(whileAlive(this, [](_HomePageState* self, const UserInfoRefreshEvent&) {
            MLog::d(QStringLiteral("HomePage 》》》用户信息刷新"));
            self->readHeadImageUrl();
        }));
    cashierConfigUpdateSubscription = EventManager::on<CashierConfigurationUpdateEvent>(whileAlive(
        this, [](_HomePageState* self, const CashierConfigurationUpdateEvent&) { self->checkEnableRestaurantMode(); }));

    // All eight are made and built now and live as long as the home page.
    m_stack = new QStackedWidget();
    // A page's position here is its tab index, so the order must match the targets in
    // buildNavigationColumn: position 3 is the take-out page, and the entry with target 3 opens
    // it. Position 7, stock-in, has no entry of its own in the column.
    const QList<BaseWidget*> pages = {new RestaurantPage(),   new RetailPage(),         new OrderPage(),
                                      new TakeOutOrderPage(), new MessageCenterPage(),  new SettingPage(),
                                      new UserCenterPage(),   new StockManagementPage()};
    for (BaseWidget* page : pages) {
        // Added before mounting, so that the page already has the stack as its parent when mount
        // runs.
        m_stack->addWidget(page);
        page->mount();
        tabPages.append(page);
    }
}

void _HomePageState::readHeadImageUrl()
{
    // A missing address becomes empty text, for which the head image shows the default picture.
    headImageUrl.set(Global::getUserHeaderImageUrl().value_or(QString()));
}

QWidget* _HomePageState::build()
{
    const int index = _globalController ? _globalController->currentMenuTabIndex.value() : 1;

    auto* content = new QWidget();
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(HomePage::kBackground));
    content->setPalette(palette);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildNavigationColumn(index));
    if (m_stack) {
        // An index outside 0 to 7 leaves the page shown before in place.
        if (index >= 0 && index < m_stack->count()) m_stack->setCurrentIndex(index);
        // The same stack moves into each new content widget, so the pages outlast a rebuild. Its
        // stretch of 1 gives it the width that the fixed column leaves over.
        row->addWidget(m_stack, 1);
    }
    return content;
}

QWidget* _HomePageState::buildNavigationColumn(int index)
{
    auto* column = new QWidget();
    column->setObjectName(QStringLiteral("homeNavigationColumn"));
    column->setFixedWidth(qRound(SizeAdapter::width(96)));
    column->setAutoFillBackground(true);
    QPalette palette = column->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(HomePage::kColumnColor));
    column->setPalette(palette);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The callback holds its target by value because it outlives this method, and whileAlive ties
    // it to this state.
    const auto tapTo = [this](int target) {
        return whileAlive(this, [target](_HomePageState* self) { self->onTabBarItemTapped(target); });
    };

    // Top part: a gap and the head image.
    layout->addSpacing(qRound(SizeAdapter::height(20)));
    // The user centre, index 6, has no tab item: the head image opens it and shows the selection
    // by its border colour.
    auto* head = new HeadImage(headImageUrl.value(),
                               index == 6 ? QColor::fromRgba(HomePage::kSelectedColor) : QColor(Qt::white), tapTo(6));
    head->setObjectName(QStringLiteral("homeHeadImage"));
    layout->addWidget(head, 0, Qt::AlignHCenter);
    // This stretch and the one before the settings entry share the spare height equally, which
    // keeps the middle entries between the two ends.
    layout->addStretch(1);

    // One row of the middle part: target is the index a tap sets and also the number in the object
    // name, such as homeTab3, and key is looked up by trKey.
    struct Entry
    {
        int target;
        const char* key;
        const char* selectedIcon;
        const char* icon;
        bool visible;
    };
    // Without a controller the take-out entry stays hidden, just as the settings badge below stays
    // off.
    const bool takeOutOpened = _globalController && _globalController->isTakeOutOpened.value();
    const Entry middle[] = {
        {0, "str_canyin", "images/icon_selected_catering.png", "images/icon_default_catering.png", isRestaurantMode},
        {1, "str_linshou", "images/icon_selected_home.png", "images/icon_default_home.png", true},
        {2, "str_dingdan", "images/icon_selected_dingdan.png", "images/icon_default_dingdan.png", true},
        {3, "str_waimai", "images/icon_main_menu_take_out_selected.png", "images/icon_main_menu_take_out_unselect.png",
         takeOutOpened},
        {4, "str_xiaoxi", "images/icon_selected_news.png", "images/icon_default_news.png", true},
    };
    for (const Entry& entry : middle) {
        // A hidden entry is still made: it takes no space and cannot be tapped.
        auto* item = new TabBarItem(QString::fromLatin1(entry.selectedIcon), QString::fromLatin1(entry.icon),
                                    trKey(QString::fromLatin1(entry.key)), index == entry.target, tapTo(entry.target),
                                    entry.visible);
        item->setObjectName(QStringLiteral("homeTab%1").arg(entry.target));
        layout->addWidget(item);
    }

    // Bottom part, at the column's end: the settings entry (also selected while
    // the stock-in page shows) and a gap.
    layout->addStretch(1);
    const bool badge = _globalController && _globalController->settingCenterTipsCounter.value() > 0;
    auto* settings =
        new TabBarItem(QStringLiteral("images/icon_main_menu_selected_setting.png"),
                       QStringLiteral("images/icon_main_menu_setting.png"), trKey(QStringLiteral("str_benjishezhi")),
                       index == 5 || index == 7, tapTo(5), true, badge);
    settings->setObjectName(QStringLiteral("homeTab5"));
    layout->addWidget(settings);
    layout->addSpacing(qRound(SizeAdapter::height(50)));
    return column;
}

void _HomePageState::onBuildFinish()
{
    BaseWidgetState::onBuildFinish();
    queryTakeOutOpenStatus();
}

void _HomePageState::onTabBarItemTapped(int index)
{
    if (_globalController) _globalController->currentMenuTabIndex.set(index);
}

void _HomePageState::checkEnableRestaurantMode()
{
    CashierConfigurationService* service = CashierConfigurationService::getCacheInstance();
    // With no cached service the restaurant mode counts as off.
    isRestaurantMode = service && service->enableRestaurantMode();
    if (!isRestaurantMode) return;
    // With the mode on, the cashier is moved to the restaurant tab at once, whichever tab is open
    // when the event arrives.
    if (_globalController) _globalController->currentMenuTabIndex.set(0);
    // The catering entry takes its visibility from isRestaurantMode during a build, so a rebuild
    // is needed for it to appear.
    onRefreshState();
}

void _HomePageState::queryTakeOutOpenStatus()
{
    // Tied to the controller rather than to this state, because the answer is written only to the
    // controller and does not need the page.
    TakeOutOpenStatusManager::query(whileAlive(
        _globalController, [](GlobalController* controller, bool opened) { controller->isTakeOutOpened.set(opened); }));
}

void _HomePageState::dispose()
{
    // Ends the two subscriptions made in initState; a new home page state makes its own.
    userInfoRefreshSubscription.cancel();
    cashierConfigUpdateSubscription.cancel();
}
