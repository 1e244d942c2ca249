// The stock-in page in a window against the sample shop: scans (a weight
// code, attribute 4, an 18-digit label, ordinary goods through the quantity
// dialog, another tab current), the focus keeper beside the quantity dialog,
// the rows and summary, the stock-in through the confirmation dialog, the
// cancel, and the page in both languages.

#include "routes/setting/management/stock_fixture.h"

#include "framework/translations.h"
#include "framework/ui/navigator.h"
#include "routes/cashier/common/dialog/number_entry.h"
#include "routes/cashier/common/dialog/stock_goods_weight_dialog.h"
#include "routes/cashier/common/dialog/ware_house_dialog.h"
#include "support/installed_links.h"
#include "support/sample_scans.h"
#include "support/scanner_wedge.h"
#include "support/window_keys.h"
#include "support/text_fit.h"

#include <QStringList>
#include "models/amount.h"
#include "widgets/show_alert_dialog.h"

using json = nlohmann::ordered_json;

class StockPageTest : public StockTest
{
protected:
    StockGoodsWeightDialog* quantityDialog() const { return frame->findChild<StockGoodsWeightDialog*>(); }
    NumberEntry* quantityEntry() const
    {
        StockGoodsWeightDialog* dialog = quantityDialog();
        return dialog ? dialog->findChild<NumberEntry*>() : nullptr;
    }
    // Types the quantity into the open dialog and confirms it.
    void answerQuantity(const QString& quantity)
    {
        ASSERT_TRUE(
            waitUntil([&] { return quantityEntry() && quantityEntry()->_textFieldController->hasFocus.peek(); }));
        typeKeys(quantity);
        pressKey(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return quantityDialog() == nullptr; }));
    }
    void addLines()
    {
        scan(QStringLiteral("2200001012507"));  // 富士苹果 1.25 kg
        ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }));
        scan(QStringLiteral("6921168558032"));  // 东方树叶 x 12
        answerQuantity(QStringLiteral("12"));
        scan(QStringLiteral("6921168558032"));  // again, x 0.5
        answerQuantity(QStringLiteral("0.5"));
        ASSERT_TRUE(waitUntil([&] { return rows().size() == 3; }));
    }
};

TEST_F(StockPageTest, ScannedCodesGoIntoTheStockCartWithTheirWeightOrTheQuantityAsked)
{
    openPage();
    ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }, kWaitLimit, "the scanner field's focus"));
    struct Case
    {
        const char* what;
        QString code;
        std::optional<QString> typed;  // into the quantity dialog; none: no dialog
        QString name;
        QString quantity;
        QString amount;
    };
    const std::vector<Case> cases = {
        {"13-digit weight code", QStringLiteral("2200001012507"), std::nullopt, QStringLiteral("富士苹果  散装"),
         QStringLiteral("x1.25"), QStringLiteral("¥10.00")},
        {"weight code of attribute 4", QStringLiteral("2200005012345"), std::nullopt, QStringLiteral("土鸡蛋 散装  "),
         QStringLiteral("x1"), QStringLiteral("¥0.80")},
        {"18-digit label: no weight read", QStringLiteral("220000101250099999"), QStringLiteral("0.8"),
         QStringLiteral("富士苹果  散装"), QStringLiteral("x0.8"), QStringLiteral("¥6.40")},
        {"ordinary goods", QStringLiteral("6921168558032"), QStringLiteral("24"),
         QStringLiteral("东方树叶茉莉花茶 500ml  500ml"), QStringLiteral("x24"), QStringLiteral("¥76.80")},
    };
    int lines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scan(c.code);
        if (c.typed) answerQuantity(*c.typed);
        ASSERT_TRUE(waitUntil([&] { return int(rows().size()) == lines + 1; }));
        ++lines;
        StockCartGoodsItemWidget* top = rows().front();
        EXPECT_EQ(rowText(top, QStringLiteral("rowName")), c.name);
        EXPECT_EQ(rowText(top, QStringLiteral("rowQuantity")), c.quantity);
        EXPECT_EQ(rowText(top, QStringLiteral("rowAmount")), c.amount);
        EXPECT_TRUE(top->line().fromScanCodeAdd.value_or(false));
        EXPECT_TRUE(waitUntil([&] { return scannerHasFocus(); }));
    }
    EXPECT_EQ(textOf(QStringLiteral("stockCountText")),
              trKey(QStringLiteral("str_zongjim")) +
                  trArgs(QStringLiteral("str_nzsprknc"), {QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(textOf(QStringLiteral("stockAmountText")),
              trKey(QStringLiteral("str_rukujinem")) + QStringLiteral("¥94.00"));
    EXPECT_EQ(textOf(QStringLiteral("stockNumberText")),
              trKey(QStringLiteral("str_rukushuliang8")) + QStringLiteral("27.050"));

    // An ordinary goods whose dialog is closed adds nothing; an empty Enter does nothing.
    scan(QStringLiteral("6925303721367"));
    ASSERT_TRUE(waitUntil([&] { return quantityDialog() != nullptr; }));
    tap(shownChild(quantityDialog(), QStringLiteral("closeButton")));
    ASSERT_TRUE(waitUntil([&] { return quantityDialog() == nullptr; }));
    pressKey(Qt::Key_Return);
    pump();
    EXPECT_EQ(cart->lineCount(), 4);

    // Another tab current: the scanner field neither has the focus nor takes keys.
    global->currentMenuTabIndex.set(2);
    frame->setFocus();
    pump();
    tickKeeper(2);
    EXPECT_FALSE(scannerHasFocus());
    EXPECT_FALSE(state()->scannerController->enabled);
    scan(QStringLiteral("2200001012507"));
    tickKeeper();
    EXPECT_EQ(cart->lineCount(), 4);
    // Back on the stock-in tab the field takes the focus at once.
    global->currentMenuTabIndex.set(StockManagementPage::kTabIndex);
    pump();
    EXPECT_TRUE(state()->scannerController->enabled);
    EXPECT_TRUE(scannerHasFocus());
}

TEST_F(StockPageTest, AQuantityTypedWhileTheFocusKeeperRunsStaysInItsDialog)
{
    openPage();
    ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }));
    scan(QStringLiteral("6925303721367"));
    ASSERT_TRUE(waitUntil([&] { return quantityEntry() && quantityEntry()->_textFieldController->hasFocus.peek(); }));
    typeKeys(QStringLiteral("1"));
    tickKeeper(3);
    EXPECT_FALSE(scannerHasFocus());
    typeKeys(QStringLiteral("2"));
    tickKeeper();
    typeKeys(QStringLiteral(".5"));
    EXPECT_EQ(quantityEntry()->text(), QStringLiteral("12.5"));
    EXPECT_TRUE(state()->scannerController->text.value_or(QString()).isEmpty());
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }));
    EXPECT_EQ(rowText(rows().front(), QStringLiteral("rowQuantity")), QStringLiteral("x12.5"));
    // Once nothing lies over the page the keeper gives the scanner its focus back.
    frame->setFocus();
    pump();
    tickKeeper();
    EXPECT_TRUE(scannerHasFocus());
    // The loading overlay holds it back too.
    frame->setFocus();
    pump();
    frame->overlay()->showLoading();
    tickKeeper(2);
    EXPECT_FALSE(scannerHasFocus());
    frame->overlay()->dismiss();
    tickKeeper();
    EXPECT_TRUE(scannerHasFocus());
}

TEST_F(StockPageTest, TheConfirmationDialogApprovesTheStockInAndTheCancelEmptiesTheCart)
{
    openPage();
    ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }));
    addLines();
    EXPECT_EQ(textOf(QStringLiteral("stockCountText")),
              trKey(QStringLiteral("str_zongjim")) +
                  trArgs(QStringLiteral("str_nzsprknc"), {QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(rowText(rows()[0], QStringLiteral("rowQuantity")), QStringLiteral("x0.5"));
    EXPECT_EQ(rowText(rows()[1], QStringLiteral("rowQuantity")), QStringLiteral("x12"));

    tap(shownChild(frame.get(), QStringLiteral("stockInButton")));
    ASSERT_TRUE(waitUntil([&] { return frame->findChild<WareHouseDialog*>() != nullptr; }));
    auto* dialog = frame->findChild<WareHouseDialog*>();
    const auto dialogText = [&](const QString& name) {
        auto* label = dialog->findChild<CommonTextLabel*>(name);
        return label ? label->text() : QString();
    };
    EXPECT_EQ(dialogText(QStringLiteral("goodsTypes")),
              trArgs(QStringLiteral("str_zhongshangping"), {QStringLiteral("2")}));
    EXPECT_EQ(dialogText(QStringLiteral("goodsNumber")), QStringLiteral("13.750"));
    EXPECT_EQ(dialogText(QStringLiteral("buyAmount")), trArgs(QStringLiteral("str_money"), {QStringLiteral("50.00")}));
    // The confirmation holds the keys: the keeper leaves the scanner alone.
    tickKeeper(2);
    EXPECT_FALSE(scannerHasFocus());
    tap(shownChild(dialog, QStringLiteral("button2")));
    ASSERT_TRUE(waitUntil([&] { return cart->isEmpty() && rows().isEmpty(); }));
    EXPECT_EQ(toast(), trKey(QStringLiteral("str_sptjrkcg")));
    const std::vector<json> orders = stockOrders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["body"]["status"], 2);
    EXPECT_EQ(orders[0]["body"]["remarks"],
              trArgs(QStringLiteral("str_zsprkc"), {QStringLiteral("2"), QStringLiteral("3")}).toStdString());
    EXPECT_EQ(orders[0]["body"]["totalPrice"].dump(), "50.0");
    EXPECT_EQ(textOf(QStringLiteral("stockNumberText")),
              trKey(QStringLiteral("str_rukushuliang8")) + QStringLiteral("0.000"));

    // Cancel: "cancel" keeps the lines, "confirm" empties the cart.
    addLines();
    for (const int button : {0, 1}) {
        tap(shownChild(frame.get(), QStringLiteral("cancelStockInButton")));
        ASSERT_TRUE(waitUntil([&] { return frame->findChild<ShowAlertDialog*>() != nullptr; }));
        tap(frame->findChild<ShowAlertDialog*>()->findChild<QWidget*>(QStringLiteral("button%1").arg(button)));
        ASSERT_TRUE(waitUntil([&] { return frame->findChild<ShowAlertDialog*>() == nullptr; }));
        pump();
        EXPECT_EQ(cart->lineCount(), button == 0 ? 3 : 0);
    }
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(stockOrders().size(), 1u);
}

TEST_F(StockPageTest, ATapOnTheMemberBarOpensTheMembersDetailsAsAtTheRetailTill)
{
    QStringList opened;
    installedRetailLinks().openMemberInfo = [&opened](QString phone) { opened << phone; };
    openPage();
    MemberInfoBean someone;
    someone.id = 3;
    someone.name = "王芳";
    someone.phone = "13812345678";
    someone.point = 1280.0;
    someone.balance = 356.5;
    member->setMember(someone);
    ASSERT_TRUE(waitUntil([&] { return shownChild(frame.get(), QStringLiteral("memberInfoLabel")) != nullptr; }));
    tap(shownChild(frame.get(), QStringLiteral("memberInfoLabel")));
    EXPECT_TRUE(waitUntil([&] { return opened == QStringList{QStringLiteral("13812345678")}; }))
        << opened.join(',').toStdString();
    // The delete icon logs the member out and opens nothing.
    tap(shownChild(frame.get(), QStringLiteral("memberLogoutButton")));
    EXPECT_TRUE(waitUntil([&] { return !member->isMemberLogin(); }));
    EXPECT_EQ(opened.size(), 1);
    removeRetailLinks();
}

TEST_F(StockPageTest, ALongShopNameLeavesTheCashierAndTheScannerFieldWhole)
{
    const QString shop = QStringLiteral("晓林便利连锁股份有限公司杭州市西湖区文三路第二十八分店");
    SpUtil::putString(QStringLiteral("shopName"), shop);
    SpUtil::putString(QStringLiteral("userName"), QStringLiteral("欧阳晓林"));
    for (const LocaleCode& locale : {LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")),
                                     LocaleCode(QStringLiteral("en"), QStringLiteral("US"))}) {
        SCOPED_TRACE(locale.language.toStdString());
        openPage(QSize(1440, 810), locale);
        ASSERT_FALSE(shootShowing(frame.get(), QStringLiteral("stockScannerField"),
                                  QStringLiteral("stock_in_long_shop_") + locale.language)
                         .isNull());
        QWidget* scanner = shownChild(frame.get(), QStringLiteral("stockScannerField"));
        CommonTextLabel* shopLabel = nullptr;
        CommonTextLabel* cashierLabel = nullptr;
        for (CommonTextLabel* label : frame->findChildren<CommonTextLabel*>()) {
            if (!label->isVisible()) continue;
            if (label->text() == shop) shopLabel = label;
            if (label->text().endsWith(QStringLiteral("欧阳晓林"))) cashierLabel = label;
        }
        ASSERT_NE(shopLabel, nullptr);
        ASSERT_NE(cashierLabel, nullptr);
        EXPECT_EQ(textCutIn(cashierLabel, 1), "");
        // The shop's name shows whole on up to two lines of its own: it never runs
        // into the cashier's name or the scanner field.
        const auto boxOf = [this](const QWidget* widget) {
            return QRect(widget->mapTo(frame.get(), QPoint(0, 0)), widget->size());
        };
        EXPECT_EQ(textCutIn(shopLabel, 2), "");
        const QRect scannerBox = boxOf(scanner);
        EXPECT_FALSE(boxOf(shopLabel).intersects(scannerBox));
        EXPECT_FALSE(boxOf(cashierLabel).intersects(scannerBox));
        EXPECT_FALSE(boxOf(shopLabel).intersects(boxOf(cashierLabel)));
        EXPECT_LE(QFontMetrics(scanner->font()).horizontalAdvance(trKey(QStringLiteral("str_qstxm"))),
                  scanner->width());
        frame.reset();
        pump();
    }
}

TEST_F(StockPageTest, TheStockInPageInBothLanguages)
{
    for (const LocaleCode& locale : {LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")),
                                     LocaleCode(QStringLiteral("en"), QStringLiteral("US"))}) {
        SCOPED_TRACE(locale.language.toStdString());
        openPage(QSize(1440, 810), locale);
        ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }));
        addLines();
        scan(QStringLiteral("2200005012345"));
        ASSERT_TRUE(waitUntil([&] { return rows().size() == 4; }));
        const QString name = QStringLiteral("stock_in_page_") + locale.language;
        const QImage shot = shootShowing(frame.get(), QStringLiteral("goodsTile"), name);
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.size(), QSize(1440, 810));
        // The summary and the stock-in button show their texts whole.
        for (const QString& name : {QStringLiteral("stockCountText"), QStringLiteral("stockAmountText"),
                                    QStringLiteral("stockNumberText"), QStringLiteral("stockInText")}) {
            auto* label = qobject_cast<CommonTextLabel*>(shownChild(frame.get(), name));
            ASSERT_NE(label, nullptr) << name.toStdString();
            EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width())
                << name.toStdString();
        }
        EXPECT_EQ(shownChild(frame.get(), QStringLiteral("stockAiSwitchPanel")), nullptr);
        // The confirmation: its buttons take a second line for long captions, the dialog widens for them.
        tap(shownChild(frame.get(), QStringLiteral("stockInButton")));
        ASSERT_TRUE(waitUntil([&] { return shownChild(frame.get(), QStringLiteral("wareHouseButtons")) != nullptr; }));
        EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("wareHouseButtons"),
                                  QStringLiteral("stock_in_confirm_") + locale.language)
                         .isNull());
        int captions = 0;
        for (CommonTextLabel* caption :
             shownChild(frame.get(), QStringLiteral("wareHouseButtons"))->findChildren<CommonTextLabel*>()) {
            ++captions;
            EXPECT_EQ(textCutIn(caption, 2), "");
            EXPECT_EQ(wordSplitIn(caption), "");
        }
        EXPECT_EQ(captions, 3);
        frame.reset();
        pump();
    }
}

// A code scanned while the stock-in order is sent (the loading overlay up,
// the back end holding its answer) is looked up once the order is in, and its
// goods stays in the emptied cart; two codes keep their order. The scanner
// types into the window without waiting for the overlay.
TEST_F(StockPageTest, CodesScannedWhileTheStockInIsSentComeInOnceItIsIn)
{
    struct Case
    {
        const char* what;
        std::vector<QString> codes;
        // The rows' names the codes bring, top down.
        std::vector<QString> rows;
    };
    const std::vector<Case> cases = {
        {"one code", {QStringLiteral("2200002007502")}, {QStringLiteral("香蕉")}},
        {"two codes",
         {QStringLiteral("2200002007502"), QStringLiteral("2200003001000")},
         {QStringLiteral("砂糖橘"), QStringLiteral("香蕉")}},
    };
    openPage();
    ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scan(QStringLiteral("2200001012507"));  // 富士苹果 1.25 kg
        ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }));
        SampleScans::reset(*backend);
        switches({{"holdOrders", true}});
        const size_t sent = stockOrders().size();
        tap(shownChild(frame.get(), QStringLiteral("stockInButton")));
        ASSERT_TRUE(waitUntil([&] { return frame->findChild<WareHouseDialog*>() != nullptr; }));
        tap(shownChild(frame->findChild<WareHouseDialog*>(), QStringLiteral("button2")));
        ASSERT_TRUE(waitUntil([&] { return stockOrders().size() == sent + 1 && loadingShown(); }));

        for (const QString& code : c.codes) scanIntoWindow(frame.get(), code);
        pump();
        EXPECT_TRUE(SampleScans::lookedUp(*backend).empty());

        switches({{"holdOrders", false}});
        ASSERT_TRUE(waitUntil([&] {
            QStringList names;
            for (StockCartGoodsItemWidget* row : rows()) names << rowText(row, QStringLiteral("rowName"));
            std::vector<QString> shown;
            for (const QString& name : names) shown.push_back(name.section(QLatin1Char(' '), 0, 0));
            return shown == c.rows && !loadingShown();
        })) << rows().size();
        std::vector<std::string> codes;
        for (const QString& code : c.codes) codes.push_back(code.toStdString());
        EXPECT_EQ(SampleScans::lookedUpInAnyOrder(*backend), SampleScans::inAnyOrder(codes));
        EXPECT_EQ(stockOrders().size(), sent + 1);
        cart->clean();
        pump();
    }
}

// A delivery scanned as it comes in: each goods asks its quantity, and the
// scanner goes on with the next cartons while the dialog is open. None of
// their codes becomes the quantity nor confirms it (12 cartons of lemonade
// never came in as x69234 each): the dialog stays empty and open, every code
// is named (the newest three, the rest by their count) and none is looked up.
// The quantity typed by hand is taken.
TEST_F(StockPageTest, CodesScannedIntoTheQuantityDialogAreNamedNeverTheQuantity)
{
    openPage();
    ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }));
    scanIntoWindow(frame.get(), QStringLiteral("6925303721367"));
    ASSERT_TRUE(waitUntil([&] { return quantityEntry() && quantityEntry()->_textFieldController->hasFocus.peek(); }));
    SampleScans::reset(*backend);
    QStringList burst;
    for (int i = 0; i < 12; ++i) burst << (i % 2 ? QStringLiteral("6920459905180") : QStringLiteral("6921168509256"));
    for (const QString& code : burst) scanIntoWindow(frame.get(), code);
    pump();
    ASSERT_NE(quantityEntry(), nullptr);
    EXPECT_EQ(quantityEntry()->text(), QString());
    EXPECT_EQ(toast(), trArgs(QStringLiteral("str_dhksmwjr"), {burst.mid(9).join(QStringLiteral("、"))}) +
                           trArgs(QStringLiteral("str_lyjgtmwjr"), {QStringLiteral("9")}));
    EXPECT_TRUE(SampleScans::lookedUp(*backend).empty());
    EXPECT_TRUE(state()->scannerController->text.value_or(QString()).isEmpty());
    EXPECT_EQ(cart->lineCount(), 0);

    WindowKeys::typeKeyByKey(frame.get(), QStringLiteral("12\n"), WindowKeys::kHandMsPerKey);
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 1 && quantityDialog() == nullptr; }));
    EXPECT_EQ(rowText(rows().front(), QStringLiteral("rowQuantity")), QStringLiteral("x12"));
}
