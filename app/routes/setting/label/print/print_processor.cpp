/*
 * Prints labels for a list of goods, or one test label, as a coroutine on the USB printer.
 * printLabel() checks the design and the printer, takes its turn on the adapter, then converts,
 * lays out and sends the goods one by one, and sends further copies from the bytes it kept. Goods
 * that fail are skipped and noted in the report, so one bad record does not stop the rest. start()
 * runs the same job detached, on a copy of the processor.
 */
#include "routes/setting/label/print/print_processor.h"

#include "common/global.h"
#include "framework/clock.h"
#include "framework/long_report.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/setting/label/service/supplier_service.h"
#include "routes/setting/ticket_printer/usb/usb_adapter.h"
#include "utils/log_util.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Suspends the job for a while on the framework's clock; the event loop runs meanwhile.
struct LabelJobPause
{
    int ms;
    std::unique_ptr<ClockTimer> timer;
    bool await_ready() const noexcept { return ms <= 0; }
    // The timer is kept in the awaiter, which lives in the suspended job's frame, so it is not
    // destroyed before it fires. With a wait of 0 or less, await_ready() skips all this.
    void await_suspend(std::coroutine_handle<> job)
    {
        timer = Clock::instance().singleShot(ms, nullptr, [job] { job.resume(); });
    }
    void await_resume() const noexcept {}
};

std::optional<QString> labelTextOf(const JText& text)
{
    if (!text) return std::nullopt;
    return QString::fromStdString(*text);
}

QString labelGoodsName(const GoodsBean& goods)
{
    if (goods.name) return QString::fromStdString(*goods.name);
    // Gives goods without a name something by which they can be found in the log and the report,
    // such as "goods 17".
    return goods.id ? QStringLiteral("goods %1").arg(*goods.id) : QStringLiteral("goods without name");
}

// One copy to the printer; the event loop runs before the next.
QCoro::Task<> sendLabelCopy(UsbAdapter* usb, const QByteArray& bytes, const QString& goodsName,
                            LabelPrintReport& report)
{
    // A refused copy is counted and logged but not sent again, and the job goes on. The references
    // stay valid because printLabel() awaits this task while it holds the name, bytes and report.
    if (usb->write(bytes)) {
        ++report.copiesSent;
    } else {
        ++report.copiesFailed;
        MLog::d(QStringLiteral("label of %1 not taken by the printer").arg(goodsName));
    }
    co_await YieldToEventLoop{};
}

// The shared pointer sits in this coroutine's frame and keeps the processor alive, which
// printLabel() needs because it reads members after each wait. Exceptions end here in the log,
// since nobody awaits a detached job.
QCoro::Task<> runDetachedLabelJob(std::shared_ptr<const PrintProcessor> processor)
{
    try {
        auto job = processor->printLabel();
        co_await job;
    } catch (const std::exception& e) {
        MLog::d(QStringLiteral("label print job failed: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace

Amount PrintProcessor::getMemberPrice(const GoodsBean& goods)
{
    // Discounts start from the original sell price, not from the current one that convert() prints
    // as the sell price.
    const Amount listPrice = goods.originalSellPrice.value_or(0);
    switch (goods.useMemberFoldOrPriceStatus.value_or(0)) {
    case 1: {
        // In printLabel() this exception makes the goods skipped, so no label with a made-up
        // member price comes out.
        if (!goods.memberDiscount) throw std::invalid_argument("member discount pricing without a member discount");
        // The discount is a percentage to pay: a list price of 10.00 with a discount of 85 gives
        // 10.00 * 0.85 = 8.50.
        const Amount rate = goods.memberDiscount->divideKeepingTerminating(Amount(100), 5);
        return (listPrice * rate).roundedMoney();
    }
    case 2: return goods.memberPrice.value_or(0);
    default: return listPrice;
    }
}

GoodsParam PrintProcessor::convert(const GoodsBean& goods)
{
    GoodsParam p;
    p.shopName = Global::getShopName();
    p.goodsName = labelTextOf(goods.name);
    p.barcode = labelTextOf(goods.barcode);
    p.spec = labelTextOf(goods.spec);
    p.unit = labelTextOf(goods.unit);
    // Without a sell price the field stays unset and is left off the label, whereas the member
    // price below is always filled in.
    if (goods.sellPrice) p.sellPrice = goods.sellPrice->toMoneyText();
    p.memberPrice = getMemberPrice(goods).toMoneyText();
    // A supplier that is absent from the cache, or has no name there, leaves an empty string and
    // so no supplier line. The cache is only read here, not loaded.
    QString supplier;
    if (goods.supplierId) {
        const auto it = SupplierService::supplierCache.find(*goods.supplierId);
        if (it != SupplierService::supplierCache.end() && it->second.supplierName)
            supplier = QString::fromStdString(*it->second.supplierName);
    }
    p.supplierName = supplier;
    // An absent number counts as 0 and prints as "0.00" where the design shows the quantity. For
    // the total, 1.5 at 3.50 gives "5.25", and a missing price counts as 0.
    const Amount number = goods.number.value_or(0);
    p.quantity = number.toMoneyText();
    p.totalPrice = (number * goods.sellPrice.value_or(0)).toMoneyText();
    p.goodsType = goods.type;
    return p;
}

// Sample values for a test print. Number plate, remark and add-ons are filled in here though
// convert() leaves them unset; quantity and total price are not, so their fields stay off the test
// label.
GoodsParam PrintProcessor::_createTestGoodsParam()
{
    GoodsParam p;
    p.barcode = QStringLiteral("1234567890");
    p.goodsName = trKey(QStringLiteral("str_cscjs"));
    p.memberPrice = QStringLiteral("2.50");
    p.sellPrice = QStringLiteral("3.50");
    p.shopName = trKey(QStringLiteral("str_xxxbld"));
    p.spec = trKey(QStringLiteral("str_500ML/ping"));
    p.unit = trKey(QStringLiteral("str_ping"));
    p.supplierName = trKey(QStringLiteral("str_xxxgongyingshang"));
    p.numberPlate = QStringLiteral("88");
    p.remark = trKey(QStringLiteral("str_zscsdbzxx"));
    p.addOns = trKey(QStringLiteral("str_zscsdjlspxx"));
    return p;
}

// The coroutine reads members after its waits, so the processor must live until the task is done.
// Each early return hands back a report that shows how far the job got.
QCoro::Task<LabelPrintReport> PrintProcessor::printLabel() const
{
    LabelPrintReport report;
    // A design no label can be laid out from would open the printer and send nothing.
    if (const std::optional<QString> problem = LabelTemplate::layoutProblem(labelModel)) {
        MLog::d(QStringLiteral("label print: design \"%1\" cannot be laid out: %2").arg(labelModel.name, *problem));
        report.designProblem = problem;
        ToastMan::show(trArgs(QStringLiteral("str_bqmbwfdy"), {labelModel.name}));
        co_return report;
    }
    report.printerChosen = printer.isChosen();
    if (!report.printerChosen) {
        MLog::d(QStringLiteral("label print: no printer chosen"));
        ToastMan::show(trKey(QStringLiteral("str_wszdysb")));
        co_return report;
    }
    UsbAdapter* usb = usbAdapter ? usbAdapter : UsbAdapter::_getInstance();
    // The turn is a local of this coroutine and lasts until it returns, so it spans the pauses,
    // all copies and disconnect().
    UsbConversation turn = co_await usb->beginConversation();
    report.connected = usb->connectWithDevice(printer.usbProductId, printer.usbVendorId);
    if (!report.connected) {
        MLog::d(QStringLiteral("label print: cannot open ") + printer.usbDeviceName);
        ToastMan::show(trArgs(QStringLiteral("str_lianjiebushnag"), {printer.usbDeviceName}));
        co_return report;
    }
    co_await LabelJobPause{kSettleMs, nullptr};

    // First copies while the labels are built, in goods order; then each round of further copies.
    std::vector<std::pair<QString, QByteArray>> labels;
    // The goods without a label as the cashier is told of them.
    QStringList untold;
    // A test print makes one pass and does not touch goodsList, which may then be empty.
    const std::size_t goodsCount = isTestPrint ? 1 : goodsList.size();
    for (std::size_t i = 0; i < goodsCount; ++i) {
        QString name;
        QByteArray bytes;
        // A shelf never shows a figure the till refuses to sell at: goods the
        // cart would refuse get no label.
        if (!isTestPrint && GoodsCommonHandler::saleLineRefusal(goodsList[i])) {
            name = labelGoodsName(goodsList[i]);
            MLog::d(QStringLiteral("label of %1 skipped: the till refuses its price or amount").arg(name));
            report.skippedGoods.append(name);
            // Refused goods are entered in both lists, so refusedGoods is a part of skippedGoods.
            // The text in untold carries the reason, while goods that fail below are told by name
            // alone.
            report.refusedGoods.append(name);
            untold.append(trArgs(QStringLiteral("str_bqjgbzq"), {name}));
            continue;
        }
        try {
            const GoodsParam goods = isTestPrint ? _createTestGoodsParam() : convert(goodsList[i]);
            name = isTestPrint ? goods.goodsName.value_or(QString()) : labelGoodsName(goodsList[i]);
            bytes = LabelTemplate::makeTemplate(LabelParam::make(goods, labelModel));
        } catch (const std::exception& e) {
            // The name is still empty when convert() itself threw, because it is set only after
            // the conversion.
            if (name.isEmpty()) name = isTestPrint ? QStringLiteral("test label") : labelGoodsName(goodsList[i]);
            MLog::d(QStringLiteral("label of %1 skipped: %2").arg(name, QString::fromUtf8(e.what())));
            report.skippedGoods.append(name);
            untold.append(name);
            continue;
        }
        ++report.labels;
        // With a print count of 0 the labels are still built and counted, but none is sent.
        if (printCount > 0) {
            auto send = sendLabelCopy(usb, bytes, name, report);
            co_await send;
        }
        // The moves must come after the awaited send, which reads the name and bytes by reference.
        labels.emplace_back(std::move(name), std::move(bytes));
    }
    // Starts at 1 because the first copies went out above. Goods A and B with a count of 3 come
    // out as A B, A B, A B, so each round is a full set.
    for (int copy = 1; copy < printCount; ++copy) {
        for (const auto& [name, bytes] : labels) {
            auto send = sendLabelCopy(usb, bytes, name, report);
            co_await send;
        }
    }

    // This pause separates the last write from disconnect(); it also runs when no copy was sent.
    co_await LabelJobPause{kSettleMs, nullptr};
    usb->disconnect();
    MLog::d(QStringLiteral("label print on %1: %2 labels, %3 copies sent, %4 failed, %5 goods skipped")
                .arg(printer.usbDeviceName)
                .arg(report.labels)
                .arg(report.copiesSent)
                .arg(report.copiesFailed)
                .arg(report.skippedGoods.size()));
    // The cashier hears of every label that did not come out.
    if (report.copiesFailed > 0 || !report.skippedGoods.isEmpty()) {
        const QString counts =
            trArgs(QStringLiteral("str_bqdybg"), {QString::number(report.labels), QString::number(report.copiesSent),
                                                  QString::number(report.copiesFailed)});
        if (report.skippedGoods.isEmpty())
            ToastMan::show(counts);
        else
            LongReport::show(counts + QLatin1Char('\n') +
                                 trArgs(QStringLiteral("str_bqdytg"), {untold.join(QStringLiteral(", "))}),
                             counts + QLatin1Char('\n') + trKey(QStringLiteral("str_bqdytgbt")), untold);
    }
    co_return report;
}

// The job works on its own copy, so later changes to this processor, or its end, do not affect it.
// The task starts at once and runs inside this call up to its first wait.
void PrintProcessor::start() const
{
    // The task runs on by itself once dropped; its frame holds the copy.
    [[maybe_unused]] auto job = runDetachedLabelJob(std::make_shared<const PrintProcessor>(*this));
}
