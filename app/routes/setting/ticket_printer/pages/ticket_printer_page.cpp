/*
 * Shows the stored printers as a list of rows and leads to adding, editing and deleting them.
 * doQuery fills the list from the store and refreshes the page, which builds new rows from it.
 * Adding and editing open the USB printer page and wait for its result; a true result makes the
 * list be read again. Deleting asks first, then removes the printer from the store and from the
 * list in memory without another query. The rows' callbacks share the printer records with the
 * list and reach the page through whileAlive.
 */
#include "routes/setting/ticket_printer/pages/ticket_printer_page.h"

#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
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
    // The order carries meaning: showPrinterTypeBottomSheet acts on the index alone, so the USB
    // entry has to stay at 0.
    printerTypes = {trKey(QStringLiteral("str_USBdayinji")), trKey(QStringLiteral("str_wldyj")),
                    trKey(QStringLiteral("str_ladyj"))};
}

void _TicketPrinterPageState::onBuildFinish()
{
    BaseTitlePageState::onBuildFinish();
    // The first build therefore runs with an empty list, and buildContentWidget hides the card
    // until this query has filled it.
    doQuery();
}

QString _TicketPrinterPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_xpdyj"));
}

void _TicketPrinterPageState::doQuery()
{
    // The old entries are dropped and each record gets a new shared object. A pointer taken before
    // a query still holds its record but is no longer an entry of the list.
    printers.clear();
    for (TicketPrinterConfiguration& configuration : PrinterConfigurationHandler::queryConfigurations())
        printers.push_back(std::make_shared<TicketPrinterConfiguration>(std::move(configuration)));
    onRefreshState();
}

QWidget* _TicketPrinterPageState::buildTitleBarRightWidget()
{
    QWidget* button = CommonWidgetHandler::buildOutlinedButton(
        trKey(QStringLiteral("str_tjdyj")), whileAlive(this, &_TicketPrinterPageState::showPrinterTypeBottomSheet),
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
    // This build makes new rows, so the row remembered from the previous build must not be closed
    // when an action opens next. The QPointer also turns null by itself when its row is deleted.
    m_openRow = nullptr;
    for (size_t i = 0; i < printers.size(); ++i) {
        // The callbacks below capture this shared pointer and not the index, so they keep meaning
        // the same printer after the list has been refilled or shortened.
        const std::shared_ptr<TicketPrinterConfiguration> configuration = printers[i];
        if (i > 0) rows->addWidget(CommonWidgetHandler::buildDivider());
        auto* row = new PrinterConfigurationItemWidget(
            *configuration,
            whileAlive(this,
                       [configuration](_TicketPrinterPageState* self) { self->openConfiguration(configuration); }),
            whileAlive(this,
                       [configuration](_TicketPrinterPageState* self) { self->deleteConfiguration(configuration); }));
        // The bare row pointer is captured by a callback that is stored in that very row.
        row->onActionOpened = whileAlive(this, [row](_TicketPrinterPageState* self) {
            // One row's action open at a time.
            if (self->m_openRow && self->m_openRow != row) self->m_openRow->closeAction();
            self->m_openRow = row;
        });
        rows->addWidget(row);
    }
    // The card has a margin of its own above and below the rows, so with no printers it would
    // still show as a thin empty strip.
    card->setVisible(!printers.empty());
    outer->addWidget(card);
    outer->addStretch(1);
    return SettingHeadingPage::clearScrollArea(body);
}

void _TicketPrinterPageState::showPrinterTypeBottomSheet()
{
    // Only USB printers have settings and a print path; the other kinds just close the sheet.
    (void)CommonDialogHandler::showBottomSheetDialog(context(),
                                                     whileAlive(this,
                                                                [](_TicketPrinterPageState* self, int index) {
                                                                    if (index == 0)
                                                                        self->createUsbPrinterConfiguration();
                                                                }),
                                                     printerTypes, trKey(QStringLiteral("str_xzdyjlx")));
}

void _TicketPrinterPageState::createUsbPrinterConfiguration()
{
    // The result arrives when the edit page closes. Passing this as the context drops the callback
    // if the page state has been destroyed by then.
    QCoro::connect(routeResult(Nav::to(new UsbPrinterPage(), SettingPage::kNavigatorId)), this,
                   [this](const QVariant& saved) { doQueryIfSaved(saved); });
}

void _TicketPrinterPageState::openConfiguration(std::shared_ptr<TicketPrinterConfiguration> configuration)
{
    // The edit page gets the same shared record that the list holds, not a copy, so its changes
    // are made to the list's own object.
    QCoro::connect(routeResult(Nav::to(new UsbPrinterPage(configuration), SettingPage::kNavigatorId)), this,
                   [this](const QVariant& saved) { doQueryIfSaved(saved); });
}

void _TicketPrinterPageState::doQueryIfSaved(const QVariant& saved)
{
    // An invalid value converts to false: the edit page's back button sends one, and no query
    // follows. Its save sends true.
    if (saved.toBool()) doQuery();
}

void _TicketPrinterPageState::deleteConfiguration(std::shared_ptr<TicketPrinterConfiguration> configuration)
{
    auto* dialog = new ShowAlertDialog(trKey(QStringLiteral("str_qdyscgpzm")),
                                       {trKey(QStringLiteral("str_cancel")), trKey(QStringLiteral("str_queren"))});
    // The lambda holds the shared pointer, so the record lives on while the question is open, even
    // if the list drops it.
    QCoro::connect(routeResult(CommonDialogHandler::showCommonConfirmDialog(context(), dialog)), this,
                   [this, configuration](const QVariant& answer) {
                       // Anything but a valid 1 keeps the printer, including a dialog that closed
                       // without an answer.
                       if (!answer.isValid() || answer.toInt() != 1) return;
                       try {
                           // The store comes first. If it throws, the handler below returns before
                           // the list is touched, so the row stays visible for a printer that is
                           // still stored.
                           PrinterConfigurationHandler::deleteConfiguration(
                               QString::fromStdString(configuration->id.value_or("")));
                       } catch (const PrinterConfigurationStoreError&) {
                           ToastMan::show(trKey(QStringLiteral("str_dyjpzscsb")));
                           return;
                       }
                       // The comparison is by pointer and not by content, so another printer with
                       // equal values stays in the list.
                       std::erase(printers, configuration);
                       onRefreshState();
                   });
}
