#include "routes/setting/ticket_printer/pages/ticket_printer_page.h"

#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "routes/setting/setting_heading_page.h"
#include "routes/setting/setting_page.h"
#include "routes/setting/ticket_printer/pages/usb_printer_page.h"
#include "routes/setting/ticket_printer/service/printer_configuration_handler.h"
#include "routes/setting/ticket_printer/widget/common_widget_handler.h"
#include "routes/setting/ticket_printer/widget/printer_configuration_item_widget.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/show_alert_dialog.h"

#include <QVBoxLayout>

BaseWidgetState* TicketPrinterPage::getState()
{
    return new _TicketPrinterPageState();
}

void _TicketPrinterPageState::initState()
{
    BaseTitlePageState::initState();
    printerTypes = {trKey(QStringLiteral("str_USBdayinji")), trKey(QStringLiteral("str_wldyj")),
                    trKey(QStringLiteral("str_ladyj"))};
}

void _TicketPrinterPageState::onBuildFinish()
{
    BaseTitlePageState::onBuildFinish();
    doQuery();
}

QString _TicketPrinterPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_xpdyj"));
}

void _TicketPrinterPageState::doQuery()
{
    printers.clear();
    for (TicketPrinterConfiguration& configuration : PrinterConfigurationHandler::queryConfigurations())
        printers.push_back(std::make_shared<TicketPrinterConfiguration>(std::move(configuration)));
    onRefreshState();
}

QWidget* _TicketPrinterPageState::buildTitleBarRightWidget()
{
    QPointer<_TicketPrinterPageState> guard(this);
    QWidget* button = CommonWidgetHandler::buildOutlinedButton(
        trKey(QStringLiteral("str_tjdyj")),
        [guard] {
            if (guard) guard->showPrinterTypeBottomSheet();
        },
        QStringLiteral("addPrinterButton"));
    button->setMinimumWidth(scaledPx(200));
    auto* wrap = new QWidget();
    auto* layout = new QVBoxLayout(wrap);
    layout->setContentsMargins(0, 0, scaledPx(24), 0);
    layout->addWidget(button);
    return wrap;
}

QWidget* _TicketPrinterPageState::buildContentWidget(QWidget*)
{
    auto* body = new QWidget();
    auto* outer = new QVBoxLayout(body);
    const int inset = scaledPx(24);
    outer->setContentsMargins(inset, 0, inset, inset);

    QWidget* card = SettingHeadingPage::whiteCard(QStringLiteral("printerListCard"));
    auto* rows = new QVBoxLayout(card);
    const int radius = scaledPx(8);
    rows->setContentsMargins(0, radius, 0, radius);
    rows->setSpacing(0);
    QPointer<_TicketPrinterPageState> guard(this);
    m_openRow = nullptr;
    for (size_t i = 0; i < printers.size(); ++i) {
        const std::shared_ptr<TicketPrinterConfiguration> configuration = printers[i];
        if (i > 0) rows->addWidget(CommonWidgetHandler::buildDivider());
        auto* row = new PrinterConfigurationItemWidget(
            *configuration,
            [guard, configuration] {
                if (guard) (void)guard->openConfiguration(configuration);
            },
            [guard, configuration] {
                if (guard) (void)guard->deleteConfiguration(configuration);
            });
        QPointer<PrinterConfigurationItemWidget> self(row);
        row->onActionOpened = [guard, self] {
            if (!guard) return;
            // One row's action open at a time.
            if (guard->m_openRow && guard->m_openRow != self) guard->m_openRow->closeAction();
            guard->m_openRow = self;
        };
        rows->addWidget(row);
    }
    card->setVisible(!printers.empty());
    outer->addWidget(card);
    outer->addStretch(1);
    return SettingHeadingPage::clearScrollArea(body);
}

void _TicketPrinterPageState::showPrinterTypeBottomSheet()
{
    QPointer<_TicketPrinterPageState> guard(this);
    // Only USB printers have settings and a print path; the other kinds just close the sheet.
    (void)CommonDialogHandler::showBottomSheetDialog(
        context(),
        [guard](int index) {
            if (guard && index == 0) (void)guard->createUsbPrinterConfiguration();
        },
        printerTypes, trKey(QStringLiteral("str_xzdyjlx")));
}

QCoro::Task<> _TicketPrinterPageState::createUsbPrinterConfiguration()
{
    QPointer<_TicketPrinterPageState> guard(this);
    // The route is asked for before it is awaited: no temporaries inside the co_await.
    const RouteFuture edited = Nav::to(new UsbPrinterPage(), SettingPage::kNavigatorId);
    const QVariant saved = co_await edited;
    if (guard && saved.toBool()) guard->doQuery();
}

QCoro::Task<> _TicketPrinterPageState::openConfiguration(std::shared_ptr<TicketPrinterConfiguration> configuration)
{
    QPointer<_TicketPrinterPageState> guard(this);
    const RouteFuture edited = Nav::to(new UsbPrinterPage(configuration), SettingPage::kNavigatorId);
    const QVariant saved = co_await edited;
    if (guard && saved.toBool()) guard->doQuery();
}

QCoro::Task<> _TicketPrinterPageState::deleteConfiguration(std::shared_ptr<TicketPrinterConfiguration> configuration)
{
    QPointer<_TicketPrinterPageState> guard(this);
    auto* dialog = new ShowAlertDialog(trKey(QStringLiteral("str_qdyscgpzm")),
                                       {trKey(QStringLiteral("str_cancel")), trKey(QStringLiteral("str_queren"))});
    const RouteFuture closed = CommonDialogHandler::showCommonConfirmDialog(context(), dialog);
    const QVariant answer = co_await closed;
    if (!guard || !answer.isValid() || answer.toInt() != 1) co_return;
    try {
        PrinterConfigurationHandler::deleteConfiguration(QString::fromStdString(configuration->id.value_or("")));
    } catch (const PrinterConfigurationStoreError&) {
        ToastMan::show(trKey(QStringLiteral("str_dyjpzscsb")));
        co_return;
    }
    std::erase(guard->printers, configuration);
    guard->onRefreshState();
}
