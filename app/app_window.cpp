#include "app_window.h"

#include "framework/common_loading.h"
#include "framework/dependency_container.h"
#include "framework/installed.h"
#include "framework/long_report.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "http/http_manager.h"
#include "languagepack/messages.h"
#include "routes/account/login/login_page.h"
#include "routes/cashier/common/dialog/refund_order_dialog.h"
#include "routes/cashier/common/dialog/stock_goods_weight_dialog.h"
#include "routes/cashier/restaurant/cart/desk_cart_for_retail_controller.h"
#include "routes/cashier/restaurant/cart/desk_cart_links.h"
#include "routes/cashier/common/dialog/scan_code_dialogs_ui.h"
#include "routes/cashier/retail/retail_page_links.h"
#include "routes/cashier/retail/retail_till.h"
#include "routes/cashier/settlement/handler/sale_completion.h"
#include "routes/cashier/settlement/pages/settlement_main_page.h"
#include "routes/cashier/settlement/service/settlement_services.h"
#include "routes/common/service/mobile_pay_configuration_service.h"
#include "routes/common/service/number_plate_service.h"
#include "routes/member/dialog/member_info_dialog.h"
#include "routes/member/dialog/member_login_dialog.h"
#include "routes/member/member_links.h"
#include "routes/order/controller/offline_order_controller.h"
#include "routes/order/handler/order_print_links.h"
#include "routes/setting/es_balance/pages/es_balance_brands.h"
#include "routes/setting/speech/speech_tts_handler.h"
#include "routes/setting/ticket_printer/service/order_reprint_printing.h"
#include "routes/setting/ticket_printer/service/sale_ticket_printing.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/setting/upgrade/dialog/app_update_dialog.h"
#include "routes/splash/splash_page.h"
#include "routes/splash/start_destination_page.h"
#include "routes/subscreen/native_method_channel_fro_sub_screen.h"
#include "routes/subscreen/ui/ad_screen_app.h"
#include "routes/takeout/handler/take_out_order_print_handler.h"
#include "routes/takeout/widget/take_out_printer_choice.h"
#include "routes/user/service/logout_links.h"
#include "models/amount.h"
#include "utils/log_util.h"
#include "utils/material_color_util.h"
#include "utils/sp_util.h"
#include "widgets/alert_message.h"
#include "widgets/base_center_dialog.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/report_dialog.h"
#include "widgets/show_alert_dialog.h"

#include "engine/app_binding.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLayout>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScroller>

#include <cstdio>
#include <memory>
#include <qcoro/qcorotask.h>

namespace {

const LocaleCode kFallbackLocale{QStringLiteral("en"), QStringLiteral("US")};

// Gives each list and scroll pane drag scrolling as it is first polished.
class ScrollDragInstaller : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish &&
            (qobject_cast<QAbstractItemView*>(watched) != nullptr || qobject_cast<QScrollArea*>(watched) != nullptr))
            DesktopScrollBehavior::grab(static_cast<QAbstractScrollArea*>(watched));
        return false;
    }
};

void applyTheme(QWidget* frame)
{
    const MaterialColor swatch = MaterialColorUtil::createMaterialColor();
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Highlight, swatch.value);
    palette.setColor(QPalette::Link, swatch.value);
    frame->setPalette(palette);
}

// The window's root: the engine's view, or a window of its own without one.
QWidget* hostView()
{
    return static_cast<QWidget*>(ZvViewGetNativeHandle(zv::AppBinding::view()));
}

void putRoot(QWidget* root)
{
    if (QWidget* view = hostView()) {
        view->layout()->addWidget(root);
    } else {
        root->setAttribute(Qt::WA_DeleteOnClose);
        root->show();
    }
}

void startMainWindow()
{
    // The cashier hears once that settings are not kept; they work on in memory.
    SpUtil::setSaveFailureListener([] { ToastMan::show(trKey(QStringLiteral("str_szwfbc"))); });
    const QString title = MainWindowOptions::titleFor(QLocale::system());
    const App app;
    AppFrame* frame = app.build();
    putRoot(frame);
    MainWindowOptions::apply(hostView() != nullptr ? hostView()->window() : frame, title);
}

QCoro::Task<> startAdScreenApp()
{
    MLog::init();
    co_await SpUtil::init();
    AppFrame* frame = AdScreenApp().build();
    if (hostView() == nullptr) frame->resize(AdScreenApp::designSize() * 2 / 3);
    putRoot(frame);
    NativeMethodChannelFroSubScreen::getInstance().init();
}

}  // namespace

App::App()
{
    m_routes.insert(kMainRouteName, [](const RouteSettings&) { return createMainPage(); });
    // Where a session that is no longer valid returns to.
    m_routes.insert(loginRouteName(), [](const RouteSettings&) { return createLoginPage(); });
    // The scale brands, before any stored scale is read.
    EsBalanceBrands::registerAll();
    installHooks();
}

void App::installHooks()
{
    HttpManager::setLoadingDismisser(&CommonLoading::dismiss);
    // A finished log-out returns to the login page.
    auto logoutLinks = std::make_unique<LogoutLinks>();
    logoutLinks->openLogin = [] { (void)Nav::offAllNamed(loginRouteName()); };
    Installed<LogoutLinks>::install(std::move(logoutLinks));
    // A newer release is offered in the update dialog.
    Installed<AppUpdateLinks>::install(AppUpdateDialog::links());
    // A report too long for a toast stays in a dialog until it is read.
    Installed<ReportDialogLinks>::install(ReportDialog::links());
    // The dialogs a barcode scan may open, for every scanner field of the till.
    installScanCodeDialogs();
    // The retail page's collect and return keys open the settlement screen.
    auto retailLinks = std::make_unique<RetailPageLinks>();
    retailLinks->openSettlement = [](SettleInfoParam param, SettledCart cart) {
        (void)SettlementMainPage::open(std::move(param), std::nullopt, std::move(cart));
    };
    // The retail page's member button and label: a deduction is limited by the retail cart.
    const auto retailCart = [] {
        MemberCartContext cart;
        cart.paidAmount = &RetailTill::cartPaidAmount;
        return cart;
    };
    retailLinks->openMemberLogin = [retailCart] { MemberLoginDialog::show(retailCart()); };
    retailLinks->openMemberInfo = [retailCart](QString phone) {
        MemberInfoDialog::show(std::move(phone), retailCart());
    };
    Installed<RetailPageLinks>::install(std::move(retailLinks));
    // A stored-value recharge is paid on the settlement screen.
    auto memberLinks = std::make_unique<MemberLinks>();
    memberLinks->openSettlement = [](SettleInfoParam param) { return SettlementMainPage::open(std::move(param)); };
    Installed<MemberLinks>::install(std::move(memberLinks));
    // The order tab reprints through the receipt printers.
    Installed<OrderPrintLinks>::install(OrderReprintPrinting::links());
    // A take-out make-up copy asks for its printer in the single-choice dialog.
    Installed<TakeOutPrintLinks>::install(TakeOutPrinterChoice::links());

    installSaleHooks();
    installTableHooks();
}

namespace {

// The reason of a return or a cancellation; none when the dialog closed without one.
QCoro::Task<std::optional<QString>> askTableReason(QString title, QString buttonText, QString hint)
{
    const QVariant answer = co_await GetDialog::show(new RefundOrderDialog(title, buttonText, hint));
    const QVariantMap fields = answer.toMap();
    if (fields.value(QStringLiteral("type")).toInt() != 1) co_return std::nullopt;
    co_return fields.value(QStringLiteral("resion")).toString();
}

// After a failed save: true when the cashier leaves without the dishes named.
QCoro::Task<bool> askLeaveTableUnsaved(QStringList dishNames)
{
    // The names may be many and long: a few show, and the question always does.
    AlertMessage words;
    words.text = trKey(QStringLiteral("str_yxcpwnbc"));
    words.names = std::move(dishNames);
    words.question = trKey(QStringLiteral("str_lzbzhbbclk"));
    auto* dialog = new ShowAlertDialog(
        std::move(words), {trKey(QStringLiteral("str_liuzaibenzhuo")), trKey(QStringLiteral("str_bbclk"))});
    const QVariant answer = co_await CommonDialogHandler::showCommonConfirmDialog(nullptr, dialog);
    co_return answer.isValid() && answer.toInt() == 1;
}

}  // namespace

void App::installTableHooks()
{
    auto links = std::make_unique<DeskCartLinks>();
    links->askWeight = [](GoodsBean goods) { return StockGoodsWeightDialog::ask(std::move(goods), false); };
    links->askReason = &askTableReason;
    links->askLeaveUnsaved = &askLeaveTableUnsaved;
    // The table's order follows the table cart while the screen is open.
    links->openSettlement = [](SettleInfoParam param, DeskModel desk) {
        (void)SettlementMainPage::open(std::move(param), std::move(desk),
                                       SettledCart::of(Di::find<DeskCartForRetailController>()));
    };
    links->printTickets = &SaleTicketPrinting::printTableTickets;
    links->adTexts = [] {
        TicketAdTexts ads;
        if (const auto* templates = Di::find<TicketTemplateConfigurationService>()) {
            ads.header = templates->getTopAdText().toStdString();
            ads.footer = templates->getBottomAdText().toStdString();
        }
        return ads;
    };
    Installed<DeskCartLinks>::install(std::move(links));
}

// The end of a sale and what the settlement reads of the areas above it.
// Installed afresh on each call, so that a second call adds nothing twice.
void App::installSaleHooks()
{
    auto services = std::make_unique<SettlementServices>();
    services->numberPlates = [] { return Di::find<NumberPlateService>(); };
    services->mobilePayConfiguration = [] { return Di::find<MobilePayConfigurationService>(); };
    services->speak = &SpeechTTSHandler::speech;
    Installed<SettlementServices>::install(std::move(services));

    auto steps = std::make_unique<SaleSteps>();
    steps->add(SaleStage::voice, QStringLiteral("voice"),
               [](const PaidSale& sale) { SpeechTTSHandler::speech(sale.sentence); });
    steps->add(SaleStage::ticket, QStringLiteral("tickets"), [](const PaidSale& sale) {
        SaleTicketPrinting::print(sale, Di::find<TicketTemplateConfigurationService>());
    });
    // A retail sale, and a return by goods, end the retail cart; a restaurant
    // sale ends its table's cart, which the table board owns.
    RetailTill::addSaleSteps(*steps);
    steps->add(SaleStage::cart, QStringLiteral("table cart"), [](const PaidSale& sale) {
        if (sale.orderType != OrderType::cashier || sale.industryMode != IndustryMode::restaurant || sale.refund)
            return;
        if (auto* cart = Di::find<DeskCartForRetailController>()) cart->paySuccess();
    });
    steps->add(SaleStage::orders, QStringLiteral("order list"), [](const PaidSale&) {
        if (auto* orders = Di::find<OfflineOrderController>()) orders->raise();
    });
    Installed<SaleSteps>::install(std::move(steps));
}

RouteAwareObserver& App::routeObserver()
{
    return RouteAwareObserver::program();
}

AppFrame* App::buildApplicationFrame(QWidget* parent) const
{
    AppFrameOptions options;
    options.designSize = QSizeF(kDesignSize);
    options.titleKey = QStringLiteral("str_zarvekshouyin");
    options.home = [] { return new SplashPage(); };
    options.routes = m_routes;
    options.routeObservers = {&routeObserver()};
    options.translations = Messages::keys();
    options.fallbackLocale = kFallbackLocale;
    auto* frame = new AppFrame(std::move(options), parent);
    applyTheme(frame);
    DesktopScrollBehavior::install();
    return frame;
}

void DesktopScrollBehavior::install()
{
    static ScrollDragInstaller* installer = nullptr;
    if (installer != nullptr || qApp == nullptr) return;
    installer = new ScrollDragInstaller;
    installer->setParent(qApp);
    qApp->installEventFilter(installer);
}

void DesktopScrollBehavior::grab(QAbstractScrollArea* area)
{
    QWidget* viewport = area->viewport();
    if (QScroller::hasScroller(viewport)) return;
    const DesktopScrollBehavior behavior;
    for (const auto device : behavior.dragDevices()) {
        QScroller::grabGesture(viewport, device == DesktopScrollBehavior::DragDevice::mouse
                                             ? QScroller::LeftMouseButtonGesture
                                             : QScroller::TouchGesture);
    }
}

QString MainWindowOptions::titleFor(const QLocale& locale)
{
    // The frame loads the tables as well, but the title is looked up first.
    if (Translations::keys().empty()) Translations::setKeys(Messages::keys());
    Translations::setFallbackLocale(kFallbackLocale);
    return Translations::textFor(QStringLiteral("str_zarvekshouyin"), LocaleCode::fromLocale(locale));
}

void MainWindowOptions::apply(QWidget* window, const QString& title)
{
    window->setWindowState(Qt::WindowNoState);
    window->setMinimumSize(kMinimumSize);
    // The window's own area is placed, not its frame.
    QRect area(QPoint(), kSize);
    if (const QScreen* screen = window->screen()) area.moveCenter(screen->availableGeometry().center());
    window->setGeometry(area);
    window->setWindowTitle(title);
    window->show();
    window->raise();
    window->activateWindow();
    window->setFocus(Qt::ActiveWindowFocusReason);
}

int appMain(const ZvAppLaunchInfo* info)
{
    zv::AppBinding::bind(info);
    const std::string& route = zv::AppBinding::initialRouteName();
    std::printf("main 》》》 defaultRouteName = %s\n", route.c_str());
    std::fflush(stdout);
    if (route == "/") {
        startMainWindow();
    } else if (route == "adScreenApp") {
        startAdScreenApp();
    }
    return 0;
}
