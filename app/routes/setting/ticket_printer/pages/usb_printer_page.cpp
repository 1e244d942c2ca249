/*
 * Edits one USB receipt printer as a form and saves or test-prints it. The form works on a shared
 * configuration record: controls write into it at once, and most changes then rebuild the page
 * from it. The copies per ticket kind live beside it as rows, loaded from the record after the
 * first build and written back by onPrintCountChanged. The connected devices are read in the
 * background for the device choice. Saving and test printing both pass checkSubmit first; a
 * successful save closes the page with true, which tells the printer list to read the store again.
 */
#include "routes/setting/ticket_printer/pages/usb_printer_page.h"

#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/common/dialog/common_single_select_dialog.h"
#include "routes/setting/setting_heading_page.h"
#include "routes/setting/setting_page.h"
#include "routes/setting/ticket_printer/service/printer_configuration_handler.h"
#include "routes/setting/ticket_printer/service/test_print_service.h"
#include "routes/setting/ticket_printer/widget/common_widget_handler.h"
#include "utils/uid_generator.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/custom_switch.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kUsbPrinterLabel(0xFF333333);

// A card row with a label at the left and a switch at the right.
QWidget* switchRow(const QString& label, bool on, std::function<void(bool)> onChanged, const QString& switchName)
{
    auto* row = new QWidget();
    row->setFixedHeight(scaledPx(88));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(scaledPx(24), 0, scaledPx(24), 0);
    // Stretch 1 gives the label the spare width, which keeps the switch at the right edge. One
    // line is the limit because the row's height is fixed.
    line->addWidget(CommonText::of(label, 26, kUsbPrinterLabel, CommonTextOptions{.maxLines = 1}), 1, Qt::AlignVCenter);
    auto* toggle = new CustomSwitch(on, std::move(onChanged));
    toggle->setObjectName(switchName);
    line->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

// One button in two looks: the primary one is filled with white text, the other is white with an
// outline and text in the fill colour of the first.
QWidget* pageButton(const QString& text, bool primary, std::function<void()> onTap, const QString& objectName)
{
    CustomClickOptions options;
    options.height = 72;
    options.radius = 8;
    options.alignment = Qt::AlignCenter;
    options.backgroundColor = primary ? QColor(0xFF6C7DFF) : QColor(Qt::white);
    if (!primary) {
        options.borderColor = QColor(0xFF6C7DFF);
        options.borderWidth = 1;
    }
    options.onTapCallback = std::move(onTap);
    auto* button = new CustomClickWidget(CommonText::of(text, 26, primary ? QColor(Qt::white) : QColor(0xFF6C7DFF),
                                                        CommonTextOptions{.maxLines = 1, .textAlign = Qt::AlignCenter}),
                                         options);
    button->setObjectName(objectName);
    return button;
}

}  // namespace

BaseWidgetState* UsbPrinterPage::getState()
{
    return new _UsbPrinterPageState();
}

void _UsbPrinterPageState::initState()
{
    BaseTitlePageState::initState();
    // This takes over the pointer and not a copy: an opened printer is edited in the object that
    // the printer list holds too.
    configuration = widgetAs<UsbPrinterPage>()->initialConfiguration;
    // No record was passed, so a new printer is being added. Name, device and counts start unset,
    // and checkSubmit refuses the record until the cashier has filled in each of them.
    if (!configuration) {
        configuration = std::make_shared<TicketPrinterConfiguration>();
        // The id is made once per form, so a save tried again after a failure carries the same id.
        configuration->id = UidGenerator::instance().generateUid().toStdString();
        configuration->printerType = PrinterType::usb;
        configuration->ticketPaperWidth = TicketPaperWidth::mm58;
        configuration->status = PrinterConfigurationStatus::enable;
        configuration->ticketPointType = TicketPointType::cashier;
        // An empty bean is needed from the start: updateConfigurationPrintCount does nothing
        // without one, and the chosen copies would never reach the record.
        configuration->printCountBean = TicketPrintCountBean{};
    }
    usbAdapter = UsbAdapter::_getInstance();
    // The reading runs on its own, and the page is built without waiting for it.
    readDevices();
}

namespace {

// Opening devices for their texts must not cut into a print job's conversation.
QCoro::Task<std::optional<std::vector<UsbDeviceDescription>>> describeUsbDevicesInTurn(UsbAdapter* usb)
{
    // The turn is kept in a local variable so that it lasts until the coroutine ends and covers
    // the listing in the next statement.
    UsbConversation turn = co_await usb->beginConversation();
    co_return usb->getDevicesWithDescription();
}

}  // namespace

void _UsbPrinterPageState::readDevices()
{
    QCoro::connect(describeUsbDevicesInTurn(usbAdapter), this,
                   [this](const std::optional<std::vector<UsbDeviceDescription>>& listed) {
                       // Set whatever the outcome was, while the device list is replaced only by a
                       // reading that found something. No refresh is needed, as the form shows the
                       // device name from the record and chooseDevice looks at the list when it is
                       // tapped.
                       devicesRead = true;
                       if (listed && !listed->empty()) devices = *listed;
                   });
}

void _UsbPrinterPageState::onBuildFinish()
{
    BaseTitlePageState::onBuildFinish();
    *printCountItems = CommonHandler::getPrintCountListFromConfiguration(*configuration);
    // The rows were filled through the shared pointer after the first build, so a second build is
    // needed to show the counts of a stored printer.
    onRefreshState();
}

QString _UsbPrinterPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_USBdayinji"));
}

void _UsbPrinterPageState::onBack()
{
    // The invalid value reads as false in the printer list, which then does not query again.
    Nav::back(QVariant(), SettingPage::kNavigatorId);
}

QWidget* _UsbPrinterPageState::buildCard(const QList<QWidget*>& rows, const QString& objectName)
{
    QWidget* card = SettingHeadingPage::whiteCard(objectName);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        // Dividers stand between rows and not around them: three rows get two.
        if (i > 0) column->addWidget(CommonWidgetHandler::buildDivider());
        column->addWidget(rows[i]);
    }
    return card;
}

QWidget* _UsbPrinterPageState::buildContentWidget(QWidget*)
{
    const auto rebuild = whileAlive(this, &_UsbPrinterPageState::onRefreshState);
    // The callbacks below capture this copy of the shared pointer, so they keep the record alive
    // for as long as a control holds them.
    std::shared_ptr<TicketPrinterConfiguration> record = configuration;

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    const int inset = scaledPx(24);
    column->setContentsMargins(inset, 0, inset, inset);
    column->setSpacing(scaledPx(20));

    // 1. Enabled.
    column->addWidget(buildCard(
        {switchRow(
            trKey(QStringLiteral("str_USBdayinji")), record->status == PrinterConfigurationStatus::enable,
            [record, rebuild](bool on) {
                // This changes the record in memory; the store is written in saveConfiguration.
                // The rebuild then draws the switch from the record.
                record->status = on ? PrinterConfigurationStatus::enable : PrinterConfigurationStatus::disable;
                rebuild();
            },
            QStringLiteral("statusSwitch"))},
        QStringLiteral("statusCard")));

    // 2. Name, paper, drawer, device.
    auto* nameRow = new QWidget();
    nameRow->setFixedHeight(scaledPx(88));
    auto* nameLine = new QHBoxLayout(nameRow);
    nameLine->setContentsMargins(scaledPx(24), 0, scaledPx(24), 0);
    nameLine->addWidget(
        CommonText::of(trKey(QStringLiteral("str_dyjmc")), 26, kUsbPrinterLabel, CommonTextOptions{.maxLines = 1}), 0,
        Qt::AlignVCenter);
    auto* nameField = new QLineEdit(QString::fromStdString(record->name.value_or("")));
    nameField->setObjectName(QStringLiteral("printerNameField"));
    nameField->setPlaceholderText(trKey(QStringLiteral("str_qsrdyjmc")));
    nameField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nameField->setFrame(false);
    QFont nameFont = nameField->font();
    // Qt does not accept a pixel size of 0 or less, so a strongly scaled-down text still gets at
    // least 1.
    nameFont.setPixelSize(std::max(1, qRound(SizeAdapter::textSize(26))));
    nameField->setFont(nameFont);
    nameField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: #333333; }"));
    nameField->setCursorPosition(nameField->text().size());
    // Typing writes to the record without a rebuild, which would replace this field in mid-word
    // and lose its focus. textEdited fires for the user's input and not for text set by code, and
    // the field as context ends the connection together with it.
    QObject::connect(nameField, &QLineEdit::textEdited, nameField,
                     [record](const QString& text) { record->name = text.toStdString(); });
    nameLine->addWidget(nameField, 1, Qt::AlignVCenter);

    // The text comes from the record and not from the connected devices, so a stored printer shows
    // its device even while it is unplugged.
    const QString deviceName = QString::fromStdString(record->deviceName.value_or(""));
    column->addWidget(
        buildCard({nameRow,
                   CommonWidgetHandler::buildSettingRow(
                       trKey(QStringLiteral("str_dyzkd")), CommonHandler::paperWidthText(record->ticketPaperWidth),
                       trKey(QStringLiteral("str_qxzdyz")), whileAlive(this, &_UsbPrinterPageState::choosePaperWidth),
                       QStringLiteral("paperWidthRow")),
                   switchRow(
                       trKey(QStringLiteral("str_guanlianqianxiang")), record->relationMoneyBox.value_or(false),
                       [record, rebuild](bool on) {
                           record->relationMoneyBox = on;
                           rebuild();
                       },
                       QStringLiteral("drawerSwitch")),
                   CommonWidgetHandler::buildSettingRow(
                       trKey(QStringLiteral("str_dayingshebei")), deviceName, trKey(QStringLiteral("str_qxzdysb")),
                       whileAlive(this, &_UsbPrinterPageState::chooseDevice), QStringLiteral("deviceRow"))},
                  QStringLiteral("printerCard")));

    // 3. Till or kitchen, and the copies per ticket kind.
    column->addWidget(
        buildCard({CommonWidgetHandler::buildPrintPointType(record, rebuild),
                   CommonWidgetHandler::buildTicketPrintCount(
                       record, whileAlive(this, &_UsbPrinterPageState::onPrintCountChanged), printCountItems)},
                  QStringLiteral("ticketCard")));

    // 4. Test print and save.
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(scaledPx(24));
    // The task is dropped on purpose: a QCoro task runs on without being awaited, and test reports
    // its outcome in a toast.
    buttons->addWidget(pageButton(trKey(QStringLiteral("str_ceshidaying")), false,
                                  whileAlive(this, [](_UsbPrinterPageState* self) { (void)self->test(); }),
                                  QStringLiteral("testPrintButton")));
    buttons->addWidget(pageButton(trKey(QStringLiteral("str_save")), true,
                                  whileAlive(this, &_UsbPrinterPageState::saveConfiguration),
                                  QStringLiteral("savePrinterButton")));
    column->addLayout(buttons);
    column->addStretch(1);
    // A tick rebuilds the page: the list of ticket kinds stays where it was.
    return SettingHeadingPage::clearScrollArea(body, this, &m_scrollY);
}

void _UsbPrinterPageState::choosePaperWidth()
{
    // The order matters below, where index 0 is stored as mm58 and the other as mm80. The texts
    // must also equal those of paperWidthText, which supplies the current choice.
    const QStringList widths = {QStringLiteral("58mm"), QStringLiteral("80mm")};
    const QString current = CommonHandler::paperWidthText(configuration->ticketPaperWidth);
    const RouteFuture closed = GetDialog::show(
        new CommonSingleSelectDialog(trKey(QStringLiteral("str_qxzdyz")), widths,
                                     current.isEmpty() ? std::nullopt : std::optional<QString>(current)));
    QCoro::connect(routeResult(closed), this, [this, widths](const QVariant& chosen) {
        // A dialog closed without a choice gives an invalid value, and the width stays as it was.
        if (!chosen.isValid()) return;
        const int index = widths.indexOf(chosen.toString());
        if (index < 0) return;
        configuration->ticketPaperWidth = index == 0 ? TicketPaperWidth::mm58 : TicketPaperWidth::mm80;
        onRefreshState();
    });
}

void _UsbPrinterPageState::chooseDevice()
{
    if (devices.empty()) {
        ToastMan::show(trKey(QStringLiteral("str_mykxsb")));
        return;
    }
    QStringList texts;
    // One text per device in the same order, so the position of a chosen text is also the position
    // of its device.
    for (const UsbDeviceDescription& device : devices) texts << UsbAdapter::getDeviceDescriptionString(device);
    std::optional<QString> current;
    // An empty stored name counts as no current choice.
    if (configuration->deviceName && !configuration->deviceName->empty())
        current = QString::fromStdString(*configuration->deviceName);
    const RouteFuture closed =
        GetDialog::show(new CommonSingleSelectDialog(trKey(QStringLiteral("str_xuanzheshebei")), texts, current));
    QCoro::connect(routeResult(closed), this, [this, texts](const QVariant& chosen) {
        if (!chosen.isValid()) return;
        // indexOf gives the first match, so when two devices have the same text the earlier one is
        // taken.
        const int index = texts.indexOf(chosen.toString());
        if (index < 0) return;
        // The index still fits: the list is filled by the reading that initState starts, and the
        // dialog opens only once that list is there.
        const UsbDevice& device = devices[static_cast<size_t>(index)].device;
        // Name and ids are set together so that they describe the same device. The name is what
        // the form shows and checkSubmit requires.
        configuration->deviceName = texts[index].toStdString();
        configuration->usbVendorId = device.vendorId;
        configuration->usbProductId = device.productId;
        // The transport opens a printer by its ids alone, so of two identical
        // models only the first can be reached; the cashier is told.
        const auto twins = std::count_if(devices.begin(), devices.end(), [&](const UsbDeviceDescription& d) {
            return d.device.vendorId == device.vendorId && d.device.productId == device.productId;
        });
        // The count includes the chosen device itself, so 1 is the normal case and 2 means that
        // another device has the same pair of ids.
        if (twins > 1) ToastMan::show(trKey(QStringLiteral("str_dtxtxhdyj")));
        onRefreshState();
    });
}

void _UsbPrinterPageState::onPrintCountChanged()
{
    // applyPrintItemChoice appends newly ticked kinds at the end, and sorting by the kind's index
    // puts them in place: rows 0, 5 and a new 2 become 0, 2, 5.
    std::stable_sort(printCountItems->begin(), printCountItems->end(),
                     [](const PrintCountItem& a, const PrintCountItem& b) { return a.index < b.index; });
    // The rows are only the form's working list. Without this step checkSubmit, saving and the
    // test print would still see the old counts in the record.
    CommonHandler::updateConfigurationPrintCount(configuration->printCountBean, *printCountItems);
    onRefreshState();
}

bool _UsbPrinterPageState::checkSubmit()
{
    // Saving and test printing share this check, so a printer that cannot be saved cannot be
    // test-printed either. True means that the caller may go on.
    const std::optional<QString> refusal = CommonHandler::checkSubmit(*configuration);
    if (refusal) ToastMan::show(*refusal);
    return !refusal;
}

void _UsbPrinterPageState::saveConfiguration()
{
    if (!checkSubmit()) return;
    try {
        PrinterConfigurationHandler::saveConfiguration(*configuration);
    } catch (const PrinterConfigurationStoreError&) {
        // The form stays as typed; the damaged store is left for a look.
        ToastMan::show(trKey(QStringLiteral("str_dyjpzbcsb")));
        return;
    }
    // Reached only when the store took the record, since a failure returns above and keeps the
    // page open. The true makes the printer list query again.
    Nav::back(QVariant(true), SettingPage::kNavigatorId);
}

QCoro::Task<> _UsbPrinterPageState::test()
{
    if (!checkSubmit()) co_return;
    // The name is copied before the wait. After it the coroutine uses just this copy and the
    // result, so the page may be closed or the name edited while the printer works.
    const QString name = QString::fromStdString(configuration->name.value_or(""));
    // The record is printed as it stands in the form, so settings can be tried before they are
    // saved.
    QCoro::Task<TestPrintResult> job = TestPrintService::print(*configuration);
    const TestPrintResult result = co_await job;
    // The connection is looked at before the delivery, so one test gives exactly one message: not
    // connected, not delivered, or sent.
    if (!result.connected)
        ToastMan::show(trArgs(QStringLiteral("str_lianjiebushnag"), {name}));
    else if (!result.delivered)
        ToastMan::show(trArgs(QStringLiteral("str_csdysb"), {name}));
    else
        ToastMan::show(trArgs(QStringLiteral("str_csdyyfs"), {name}));
}
