#pragma once
// One label print job: in its turn on the USB transport it opens the label
// printer, waits for it to settle, builds each goods' label with the design
// and sends it, then the further copies, waits again and closes the printer.
// Copies of goods A, B and C go A, B, C, A, B, C. A goods that cannot be
// labelled, or that the till refuses to sell (the cart's check), is skipped
// and logged by name; the job goes on with the next one.
// Jobs and connection tests take turns, so they never mix on the one device.

#include "models/goods_model.h"
#include "routes/setting/label/model/price_label_model.h"
#include "routes/setting/label/print/label_template.h"
#include "routes/setting/label/print/price_label_printer.h"
#include "models/amount.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>
#include <vector>

class UsbAdapter;

// How a job went.
struct LabelPrintReport
{
    bool printerChosen = false;
    bool connected = false;
    int labels = 0;            // labels built
    int copiesSent = 0;        // transfers the printer took whole
    int copiesFailed = 0;      // transfers it refused or did not finish in time
    QStringList skippedGoods;  // goods that could not be labelled, by name
    // Of those, the goods the till refuses to sell (a price, rate or amount it
    // does not take): no label shows their figures.
    QStringList refusedGoods;
    // Why the design cannot be laid out; the job then sent nothing.
    std::optional<QString> designProblem;
};

class PrintProcessor
{
public:
    // Pause after opening the printer and before closing it.
    static constexpr int kSettleMs = 500;

    PriceLabelPrinter printer;
    std::vector<GoodsBean> goodsList;
    PriceLabelModel labelModel;
    UsbAdapter* usbAdapter = nullptr;  // none: the program's one adapter
    int printCount = 1;                // copies of each label; none for 0 or less
    bool isTestPrint = false;          // one label of the test texts; goodsList is ignored

    // Runs the job; this processor must live until it ends. A design that
    // cannot be laid out: toast "str_bqmbwfdy" with its name, nothing opened.
    // No printer chosen: toast "str_wszdysb"; printer not opened: toast
    // "str_lianjiebushnag" with the device name. Copies that failed or goods
    // skipped: toast of the report ("str_bqdybg", "str_bqdytg").
    QCoro::Task<LabelPrintReport> printLabel() const;
    // Starts the job on a copy of this processor and returns at once.
    void start() const;

    // The label texts of a goods. Throws std::invalid_argument when its member
    // price cannot be worked out.
    static GoodsParam convert(const GoodsBean& goods);
    // By the goods' member pricing status: 1 the list price times the member
    // discount (percent), rounded half away from zero to 2 decimals; 2 the
    // member price; otherwise the list price. Status 1 without a member
    // discount throws std::invalid_argument.
    static Amount getMemberPrice(const GoodsBean& goods);
    // The fixed texts of the test label, in the current language.
    static GoodsParam _createTestGoodsParam();
};
