#pragma once
// Price labels in Chinese (the language decides the captions and the test
// label's texts, and GBK gets real work), with a fresh preference store and,
// for print jobs, label printers plugged into the fake libusb.

#include "fake_printers.h"

#include "common/price_label_default_template.h"
#include "framework/clock.h"
#include "framework/overlay_presenter.h"
#include "framework/translations.h"
#include "routes/setting/label/print/print_processor.h"
#include "routes/setting/ticket_printer/usb/usb_adapter.h"
#include "support/event_wait.h"
#include "utils/gbk_codec.h"
#include "utils/sp_util.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// A new reading of the built-in design.
inline PriceLabelModel defaultDesign()
{
    return PriceLabelModel::fromJson(PricelLabelDefaultEemplate::deaultModle());
}

// An item printing `mark` on a canvas of 800 x 400.
inline SubLabelItem fieldItem(int mark, int startX, int startY, int fontSize = 1, bool print = true)
{
    SubLabelItem item = SubLabelItem::create();
    item.isNeedPrint = print;
    item.mLabelAttrValue = mark;
    item.mFontSize = fontSize;
    item.startX = startX;
    item.startY = startY;
    item.mParentWidth = 800;
    item.mParentHeight = 400;
    return item;
}

inline QByteArray gbkOf(const QString& text)
{
    return GbkCodec::encode(text).bytes;
}

// The lines of a TSPL job as text (GBK decoded back only for ASCII checks).
inline QStringList tsplLines(const QByteArray& bytes)
{
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// A label printer of vendor 4611 plugged into the fake libusb; its index there.
inline int plugLabelPrinter(unsigned short productId, const char* product = "Label-58")
{
    const fakeusb_device_spec spec = FakePrinters::spec(productId, product, nullptr, 4611);
    return fakeusb_add_device(&spec);
}

// That printer as the device choice stores it.
inline PriceLabelPrinter labelPrinterOf(unsigned short productId, const char* product = "Label-58")
{
    PriceLabelPrinter p;
    p.usbDeviceName = QStringLiteral("%1(4611:%2)").arg(QLatin1String(product)).arg(productId);
    p.usbVendorId = 4611;
    p.usbProductId = productId;
    return p;
}

class LabelToasts : public OverlayPresenter
{
public:
    void showToast(const QString& text) override { toasts.append(text); }
    void showLoading() override {}
    void dismiss() override {}
    QStringList toasts;
};

class PriceLabelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Captions and the default design are fixed at their first use: in Chinese.
        Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
    }

    void SetUp() override
    {
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putString(QString::fromLatin1(PriceLabelPrinter::kStoreKey), std::nullopt);
        OverlayPresenter::install(&toasts);
    }

    void TearDown() override
    {
        OverlayPresenter::remove(&toasts);
        SpUtil::resetForTesting();
    }

    LabelToasts toasts;
};

// Jobs against the fake libusb, on a clock the test moves by hand.
class LabelPrintJobTest : public PriceLabelTest
{
protected:
    void SetUp() override
    {
        PriceLabelTest::SetUp();
        fakeusb_reset();
        usb = std::make_unique<UsbAdapter>(QString::fromUtf8(fakeusb_library_path()));
        ASSERT_TRUE(usb->isAvailable());
        Clock::install(&clock);
    }

    void TearDown() override
    {
        Clock::install(nullptr);
        usb.reset();
        PriceLabelTest::TearDown();
    }

    static int plug(unsigned short productId, const char* product = "Label-58")
    {
        return plugLabelPrinter(productId, product);
    }
    static PriceLabelPrinter printerOf(unsigned short productId, const char* product = "Label-58")
    {
        return labelPrinterOf(productId, product);
    }

    PrintProcessor processor(PriceLabelPrinter printer, std::vector<GoodsBean> goods, PriceLabelModel design,
                             int copies = 1, bool test = false)
    {
        PrintProcessor p;
        p.printer = std::move(printer);
        p.goodsList = std::move(goods);
        p.labelModel = std::move(design);
        p.usbAdapter = usb.get();
        p.printCount = copies;
        p.isTestPrint = test;
        return p;
    }

    static QCoro::Task<> collect(const PrintProcessor* p, std::optional<LabelPrintReport>* out)
    {
        auto job = p->printLabel();
        *out = co_await job;
    }

    // Runs the job to its end, moving the clock on in small steps.
    LabelPrintReport run(const PrintProcessor& p)
    {
        std::optional<LabelPrintReport> report;
        auto job = collect(&p, &report);
        EXPECT_TRUE(waitUntil([&] {
            clock.advance(50);
            return report.has_value();
        }));
        return report.value_or(LabelPrintReport{});
    }

    static std::vector<fakeusb_event> events(int kind = 0) { return fakeusbEvents(kind); }
    static std::vector<QByteArray> transfersTo(int device) { return fakeusbTransfersTo(device); }

    ManualClock clock;
    std::unique_ptr<UsbAdapter> usb;
};
