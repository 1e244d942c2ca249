// The scanner meets a question the till asks: a weighed goods' weight, a
// goods' specifications, a combination, a goods to create. A code scanned
// meanwhile, a key every few ms by the window system's stamps, never becomes
// the question's weight or quantity nor answers it: the question stays as it
// was, the code is named in the lasting message, and nothing of it is left
// in the scanner field behind. Keys typed by hand, 100 ms apart, are taken.
// Keys through the window, answers from the sample back end.

#include "routes/cashier/retail/retail_page_fixture.h"

#include <httplib.h>

#include "framework/installed.h"
#include "framework/translations.h"
#include "routes/cashier/common/dialog/add_new_goods_dialog.h"
#include "routes/cashier/common/dialog/combined_goods_dialog.h"
#include "routes/cashier/common/dialog/number_entry.h"
#include "routes/cashier/common/dialog/scan_code_dialogs_ui.h"
#include "routes/cashier/common/dialog/stock_goods_weight_dialog.h"
#include "routes/cashier/common/goods/pages/goods_info_page.h"
#include "routes/cashier/common/service/scan_code_query_commodity_service.h"
#include "support/http_wait.h"
#include "support/sample_scans.h"
#include "support/scanner_wedge.h"
#include "support/screenshot.h"
#include "support/window_keys.h"

namespace {

const QString kApples = QStringLiteral("2200001000000");  // 富士苹果, weighed, no weight in its code
const QString kGreenTea = QStringLiteral("6920459905180");
const QString kPeanuts = QStringLiteral("20006");  // 散装花生 by its five-digit code

QString namedAtQuestion(const QStringList& codes)
{
    return trArgs(QStringLiteral("str_dhksmwjr"), {codes.join(trKey(QStringLiteral("str_mcfgf")))});
}

}  // namespace

class RetailQuestionScanTest : public RetailSaleTest
{
protected:
    void SetUp() override
    {
        RetailSaleTest::SetUp();
        SampleScans::reset(*backend);
    }
    void TearDown() override
    {
        Installed<ScanCodeDialogs>::install(nullptr);
        SampleScans::reset(*backend);
        RetailSaleTest::TearDown();
    }

    void openTill()
    {
        openPage();
        tickKeeper();
        ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }));
    }
    StockGoodsWeightDialog* weightDialog() const { return frame->findChild<StockGoodsWeightDialog*>(); }
    // The dialog's field, once it has the focus.
    NumberEntry* weightEntry() const
    {
        StockGoodsWeightDialog* dialog = weightDialog();
        NumberEntry* entry = dialog ? dialog->findChild<NumberEntry*>() : nullptr;
        return entry && entry->_textFieldController->hasFocus.peek() ? entry : nullptr;
    }
    // The kilograms of 富士苹果 in the cart.
    Amount applesWeighed() const
    {
        Amount sum;
        for (const GoodsBean& line : cart->goodsLines())
            if (line.id == 200025 && line.number) sum = sum + *line.number;
        return sum;
    }
    QString scannerText() const { return state()->scannerController->text.value_or(QString()); }
    bool lookedUp(const QString& code) const
    {
        for (const std::string& asked : SampleScans::lookedUp(*backend))
            if (asked == code.toStdString()) return true;
        return false;
    }
    void holdScans(bool hold) const
    {
        nlohmann::json body = {{"hold", hold}};
        SampleScans::client(*backend).Post("/sample/scans/hold", body.dump(), "application/json");
    }
};

// 富士苹果 asks its weight. The next goods scanned a moment later — a code of
// 13 digits, or a weighed goods' five — fills nothing and confirms nothing:
// the field stays empty, the dialog open, the code is named. Then the weight
// typed by hand is taken, and her Enter confirms it.
TEST_F(RetailQuestionScanTest, AScannedCodeNeverBecomesTheWeightTheTillAsks)
{
    openTill();
    for (const QString& code : {kGreenTea, kPeanuts}) {
        SCOPED_TRACE(code.toStdString());
        const Amount before = applesWeighed();
        scanIntoWindow(frame.get(), kApples);
        ASSERT_TRUE(waitUntil([&] { return weightEntry() != nullptr && httpIdle() && !loadingShown(); }));
        SampleScans::reset(*backend);

        scanIntoWindow(frame.get(), code);
        pump();
        ASSERT_NE(weightEntry(), nullptr) << "the dialog stays";
        EXPECT_EQ(weightEntry()->text(), QString());
        EXPECT_EQ(toast(), namedAtQuestion({code}));
        EXPECT_EQ(scannerText(), QString());
        EXPECT_FALSE(lookedUp(code));
        EXPECT_EQ(applesWeighed(), before);
        EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("toast"), QStringLiteral("retail_scan_at_weight_dialog"))
                         .isNull());

        WindowKeys::typeKeyByKey(frame.get(), QStringLiteral("1.5\n"), WindowKeys::kHandMsPerKey);
        ASSERT_TRUE(waitUntil([&] { return weightDialog() == nullptr && httpIdle(); }));
        EXPECT_EQ(applesWeighed(), before + Amount::fromText(QStringLiteral("1.5")));
        frame->overlay()->dismiss();
        tickKeeper();
        ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }));
    }
}

// In a burst the weight dialog opens as the next code is being typed: its
// first keys reach the scanner field, the rest the dialog's field. Neither
// keeps any of it, and the code is named whole.
TEST_F(RetailQuestionScanTest, ACodeTheDialogCutInTwoLeavesNothingInEitherField)
{
    openTill();
    holdScans(true);
    scanIntoWindow(frame.get(), kApples);
    ASSERT_TRUE(waitUntil([&] { return lookedUp(kApples); }));
    // The next code's first keys, a few ms behind, while the answer is on its way.
    WindowKeys::typeInOneGo(frame.get(), kGreenTea.left(4), WindowKeys::kScannerMsPerKey);
    pump();
    EXPECT_EQ(scannerText(), kGreenTea.left(4));
    holdScans(false);
    ASSERT_TRUE(waitUntil([&] { return weightEntry() != nullptr; }));
    WindowKeys::typeInOneGo(frame.get(), kGreenTea.mid(4) + QLatin1Char('\n'), WindowKeys::kScannerMsPerKey, true);
    pump();
    ASSERT_NE(weightEntry(), nullptr);
    EXPECT_EQ(weightEntry()->text(), QString());
    EXPECT_EQ(scannerText(), QString());
    EXPECT_EQ(toast(), namedAtQuestion({kGreenTea}));
    EXPECT_FALSE(lookedUp(kGreenTea));
}

// Every question a scan opens, and ten codes scanned while it is open: each is
// named (the newest three by their codes, the others by their count), none is
// looked up, and the question is as it was; closed, it adds nothing.
TEST_F(RetailQuestionScanTest, EveryCodeScannedWhileAQuestionIsOpenIsNamed)
{
    installScanCodeDialogs();
    struct Case
    {
        const char* what;
        QString opener;
        std::function<QWidget*()> question;
        QString closeButton;
        // The opener's own code is named too: a goods the shop does not have.
        bool openerNamed = false;
    };
    const std::vector<Case> cases = {
        {"the weight of a weighed goods", kApples,
         [this] { return weightEntry() ? static_cast<QWidget*>(weightDialog()) : nullptr; },
         QStringLiteral("closeButton")},
        {"the specifications' page", QStringLiteral("6900000000048"),
         [this] { return static_cast<QWidget*>(frame->findChild<GoodsInfoPage*>()); }, QStringLiteral("cancelButton")},
        {"the combination's dialog", QStringLiteral("6900000000031"),
         [this] { return static_cast<QWidget*>(frame->findChild<CombinedGoodsDialog*>()); },
         QStringLiteral("closeButton")},
        {"the form of a goods not found", QStringLiteral("6970000000009"),
         [this] { return static_cast<QWidget*>(frame->findChild<AddNewGoodsDialog*>()); },
         QStringLiteral("closeButton"), true},
    };
    QStringList ten;
    for (int i = 0; i < 10; ++i) ten << QStringLiteral("69210000000%1").arg(i, 2, 10, QLatin1Char('0'));
    openTill();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype before = rows().size();
        scanIntoWindow(frame.get(), c.opener);
        ASSERT_TRUE(waitUntil([&] { return c.question() != nullptr && httpIdle() && !loadingShown(); }));
        pump();
        SampleScans::reset(*backend);
        QPointer<QWidget> question = c.question();
        for (const QString& code : ten) scanIntoWindow(frame.get(), code);
        pump();
        EXPECT_EQ(c.question(), question.data());
        // Beside the message the question came with, if any; named with the
        // opener, the codes are named as not added, for either reason.
        const QString named = c.openerNamed
                                  ? trArgs(QStringLiteral("str_tmwjr"), {ten.mid(7).join(QStringLiteral("、"))})
                                  : namedAtQuestion(ten.mid(7));
        const QString rest = trArgs(QStringLiteral("str_lyjgtmwjr"), {QString::number(c.openerNamed ? 8 : 7)});
        EXPECT_TRUE(toast().endsWith(named + rest)) << toast().toStdString();
        EXPECT_TRUE(SampleScans::lookedUp(*backend).empty());
        EXPECT_EQ(scannerText(), QString());
        if (auto* add = frame->findChild<AddNewGoodsDialog*>()) {
            auto* form = static_cast<_AddNewGoodsDialogState*>(add->state());
            EXPECT_EQ(form->barcode, c.opener);
            EXPECT_EQ(form->name, QString());
        }
        ASSERT_FALSE(question.isNull());
        tap(shownChild(question, c.closeButton));
        ASSERT_TRUE(waitUntil([&] { return c.question() == nullptr && httpIdle() && !loadingShown(); }));
        pump();
        EXPECT_EQ(rows().size(), before);
        frame->overlay()->dismiss();
        tickKeeper();
        ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }));
    }
}
