// The table cart screen over the board: its operation column for a single
// table, a merge, a linked group's own entry and one of its tables; the
// header and the table switcher (it changes the table in a linked group and
// only closes in a merge); the diners keypad from the header; the scanner's
// focus beside other tabs and pages; the board and the screen as a cashier
// sees them, in both languages at two window sizes; and the question of
// leaving dishes that could not be saved.

#include "routes/cashier/restaurant/screens/restaurant_screens_fixture.h"

#include "routes/cashier/restaurant/widget/desk_gride_widget.h"
#include "routes/cashier/restaurant/widget/desk_num_key_board_widget.h"
#include "support/text_fit.h"
#include "widgets/show_alert_dialog.h"
#include "widgets/text_field_controller.h"

#include <QPointer>

using nlohmann::json;

class TableCartScreenTest : public RestaurantScreensTest
{
protected:
    // "on" / "off" for each operation button, "-" when not shown.
    std::string operationStates() const
    {
        std::string states;
        for (const char* name :
             {"opBatch", "opCancel", "opTransfer", "opMerge", "opLink", "opSalesperson", "opPreBill"}) {
            QWidget* button = named(QString::fromLatin1(name));
            if (!states.empty()) states += ' ';
            states += !button ? "-" : button->property("disabledButton").toBool() ? "off" : "on";
        }
        return states;
    }
    QString textIn(const QString& name) const
    {
        QWidget* widget = named(name);
        auto* label = widget ? widget->findChild<CommonTextLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
};

TEST_F(TableCartScreenTest, TheOperationColumnFollowsTheCurrentTableOfASingleTableAMergeAndALinkedGroup)
{
    openBoard();
    struct Case
    {
        const char* what;
        const char* tile;
        int switchTo;  // -1: stay on the first table
        // batch cancel transfer merge link salesperson pre-bill
        const char* states;
        const char* linkKey;
    };
    const std::vector<Case> cases = {
        {"an opened single table", "A02", -1, "off on on on on on off", "str_liantai"},
        {"an ordered single table with sent dishes", "A03", -1, "on on on off on on on", "str_liantai"},
        {"a table of a merge", "A09", -1, "off on off off off on off", "str_liantai"},
        {"a linked group's own entry", "A06", -1, "on off off off on on on", "str_quxiaoliantai"},
        {"a table of a linked group", "A06", 2, "on off off off on on on", "str_quxiaoliantai"},
    };
    for (const Case& c : cases) {
        openCartOf(QString::fromUtf8(c.tile));
        if (c.switchTo >= 0) {
            tapNamed(QStringLiteral("deskChip"));
            ASSERT_TRUE(waitUntil([this] { return named(QStringLiteral("DeskGrideWidget")) != nullptr; })) << c.what;
            tapNamed(QStringLiteral("switcherTile%1").arg(c.switchTo));
            ASSERT_TRUE(waitUntil([&] { return cart->curDeskIndex.peek() == c.switchTo; })) << c.what;
            pump();
        }
        EXPECT_EQ(operationStates(), c.states) << c.what;
        EXPECT_EQ(textIn(QStringLiteral("opLink")), trKey(QString::fromLatin1(c.linkKey))) << c.what;
        leaveCart();
    }
}

TEST_F(TableCartScreenTest, TheHeaderShowsTheTableOrTheSwitcherAndTheSwitcherOnlyClosesInAMerge)
{
    openBoard();
    // One table: its name above its area, the diners from its count.
    openCartOf(QStringLiteral("A03"));
    EXPECT_EQ(named(QStringLiteral("deskChip")), nullptr);
    auto* name = qobject_cast<CommonTextLabel*>(named(QStringLiteral("deskName")));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("A03"));
    EXPECT_EQ(qobject_cast<CommonTextLabel*>(named(QStringLiteral("deskAreaName")))->text(), QStringLiteral("大厅"));
    EXPECT_EQ(qobject_cast<CommonTextLabel*>(named(QStringLiteral("dinersCount")))->text(),
              trArgs(QStringLiteral("str_wei"), {QStringLiteral("5")}));
    leaveCart();

    // A merge: the chip says so; a tile closes the switcher and changes nothing.
    openCartOf(QStringLiteral("A09"));
    EXPECT_EQ(qobject_cast<CommonTextLabel*>(named(QStringLiteral("deskChipText")))->text(),
              trKey(QStringLiteral("str_bintai")));
    tapNamed(QStringLiteral("deskChip"));
    ASSERT_TRUE(waitUntil([this] { return named(QStringLiteral("DeskGrideWidget")) != nullptr; }));
    EXPECT_TRUE(cart->isShowDeskGride.peek());
    // The pull-down mark hides while the switcher shows; the diners header closes it.
    EXPECT_EQ(named(QStringLiteral("dinersPullMark")), nullptr);
    tapNamed(QStringLiteral("dinersHeader"));
    ASSERT_TRUE(waitUntil([this] { return named(QStringLiteral("DeskGrideWidget")) == nullptr; }));
    EXPECT_FALSE(cart->isShowDeskGride.peek());
    EXPECT_EQ(frame->findChild<DeskNumKeyBoardWidget*>(), nullptr);
    tapNamed(QStringLiteral("deskChip"));
    ASSERT_TRUE(waitUntil([this] { return named(QStringLiteral("switcherTile1")) != nullptr; }));
    tapNamed(QStringLiteral("switcherTile1"));
    ASSERT_TRUE(waitUntil([this] { return named(QStringLiteral("DeskGrideWidget")) == nullptr; }));
    EXPECT_EQ(cart->curDeskIndex.peek(), 0);
    EXPECT_FALSE(cart->isShowDeskGride.peek());
    leaveCart();

    // A linked group: the chip names the current table; no diners on the group's own entry.
    openCartOf(QStringLiteral("A06"));
    EXPECT_EQ(qobject_cast<CommonTextLabel*>(named(QStringLiteral("deskChipText")))->text(),
              QStringLiteral("寿宴联台"));
    EXPECT_EQ(named(QStringLiteral("dinersHeader")), nullptr);
    tapNamed(QStringLiteral("deskChip"));
    ASSERT_TRUE(waitUntil([this] { return named(QStringLiteral("switcherTile3")) != nullptr; }));
    tapNamed(QStringLiteral("switcherTile3"));
    ASSERT_TRUE(waitUntil([this] { return cart->curDeskIndex.peek() == 3; }));
    ASSERT_TRUE(waitUntil([this] {
        auto* chip = qobject_cast<CommonTextLabel*>(named(QStringLiteral("deskChipText")));
        return chip && chip->text() == QStringLiteral("A08");
    }));
    // A08 has no diners count: the header shows its seats.
    EXPECT_EQ(qobject_cast<CommonTextLabel*>(named(QStringLiteral("dinersCount")))->text(),
              trArgs(QStringLiteral("str_wei"), {QStringLiteral("4")}));
}

TEST_F(TableCartScreenTest, TheScannerTakesTheFocusOnlyOnTab0AndWhileNothingLiesOverTheScreen)
{
    openBoard();
    openCartOf(QStringLiteral("A03"));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    _DeskShopCarPageState* screen = cartScreen();
    const auto scannerFocused = [screen] { return screen->scannerController->hasFocus.peek(); };
    const auto tick = [this] {
        clock.advance(DeskShopCarPage::kFocusKeeperMs);
        pump();
    };
    tick();
    ASSERT_TRUE(waitUntil(scannerFocused));

    // Another tab: the field ignores keys and the keeper leaves the focus alone.
    global->currentMenuTabIndex.set(1);
    pump();
    EXPECT_FALSE(screen->scannerController->enabled);
    frame->setFocus();
    tick();
    EXPECT_FALSE(scannerFocused());
    global->currentMenuTabIndex.set(0);
    pump();
    EXPECT_TRUE(screen->scannerController->enabled);
    ASSERT_TRUE(waitUntil(scannerFocused));

    // A page over the screen (the selector) keeps the focus where it is.
    tapNamed(QStringLiteral("opTransfer"));
    ASSERT_TRUE(waitUntil([this] { return selector() != nullptr; }));
    frame->setFocus();
    tick();
    tick();
    EXPECT_FALSE(scannerFocused());
    tapNamed(QStringLiteral("selectorCancel"));
    ASSERT_TRUE(waitUntil([this] { return selector() == nullptr; }));
    tick();
    ASSERT_TRUE(waitUntil(scannerFocused));
}

TEST_F(TableCartScreenTest, TheBoardAndTheCartScreenAsACashierSeesThem)
{
    struct Shot
    {
        QSize size;
        LocaleCode locale;
        const char* name;
    };
    const std::vector<Shot> shots = {
        {QSize(1440, 810), {QStringLiteral("zh"), QStringLiteral("CN")}, "zh_1440"},
        {QSize(1920, 1080), {QStringLiteral("zh"), QStringLiteral("CN")}, "zh_1920"},
        {QSize(1440, 810), {QStringLiteral("en"), QStringLiteral("US")}, "en_1440"},
        {QSize(1920, 1080), {QStringLiteral("en"), QStringLiteral("US")}, "en_1920"},
    };
    for (const Shot& shot : shots) {
        sample("/sample/tables/reset");
        openBoard(101, shot.size, shot.locale);
        const QString board =
            saveShot(frame.get(), QStringLiteral("restaurant_board_%1").arg(QLatin1String(shot.name)));
        EXPECT_FALSE(QImage(board).isNull());
        // Every state tab shows its whole text.
        for (const int status : {0, 1, 2, 3, 4}) {
            QWidget* tab = named(QStringLiteral("statusTab%1").arg(status));
            ASSERT_NE(tab, nullptr) << status;
            auto* label = tab->findChild<CommonTextLabel*>();
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->shownLines(label->width()), QStringList{label->text()}) << shot.name;
        }
        openCartOf(QStringLiteral("A03"));
        const QString screen =
            saveShot(frame.get(), QStringLiteral("restaurant_cart_%1").arg(QLatin1String(shot.name)));
        EXPECT_FALSE(QImage(screen).isNull());
        leaveCart();
        openCartOf(QStringLiteral("A06"));
        saveShot(frame.get(), QStringLiteral("restaurant_group_%1").arg(QLatin1String(shot.name)));
        frame.reset();
        pump();
        Di::reset();
    }
}

// When the table's dishes do not load, the screen says so above the list and
// offers to load them again; until then nothing is sent for the table.
TEST_F(TableCartScreenTest, ATableWhoseDishesDidNotLoadOffersToLoadThemAgain)
{
    for (const LocaleCode& locale : {LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")},
                                     LocaleCode{QStringLiteral("en"), QStringLiteral("US")}}) {
        sample("/sample/tables/reset");
        openBoard(101, QSize(1440, 810), locale);
        switches({{"findFailures", 1}});
        openCartOf(QStringLiteral("A03"));
        ASSERT_TRUE(waitUntil([this] { return named(QStringLiteral("reloadDishes")) != nullptr; }));
        EXPECT_FALSE(cart->dishesLoaded());
        saveShot(frame.get(), QStringLiteral("restaurant_cart_not_loaded_%1").arg(locale.language));
        const size_t saves = countOf("api/order-server/preOrder/save");
        tapNamed(QStringLiteral("opPreBill"));
        tapNamed(QStringLiteral("opSettle"));
        EXPECT_EQ(toast(), trKey(QStringLiteral("str_zcwjzwcqcxjz")));
        EXPECT_EQ(countOf("api/order-server/preOrder/save"), saves);

        tapNamed(QStringLiteral("reloadDishes"));
        ASSERT_TRUE(
            waitUntil([this] { return cart->dishesLoaded() && named(QStringLiteral("reloadDishes")) == nullptr; }));
        EXPECT_EQ(cart->table(0)->dishes().size(), 2u);
        leaveCart();
        frame.reset();
        pump();
        Di::reset();
    }
}

// Log-out, exit or a rebuild of the main page take the restaurant tab with
// its board and a table's cart screen at once: the screen still closes on a
// live cart (batch mode ends, the till's member is logged out), and the cart
// goes after it.
TEST_F(TableCartScreenTest, TheCartScreenTornDownWithItsTabClosesOnALiveCart)
{
    openBoard();
    openCartOf(QStringLiteral("A03"));
    QPointer<DeskCartForRetailController> tableCart(cart);
    MemberInfoBean found;
    found.id = 501;
    found.phone = "13800000501";
    member->setMember(found);
    ASSERT_TRUE(member->isMemberLogin());

    frame.reset();
    pump();
    EXPECT_FALSE(member->isMemberLogin());
    EXPECT_TRUE(tableCart.isNull());
    EXPECT_EQ(Di::find<DeskCartForRetailController>(), nullptr);
}

// Leaving a table whose eleven dishes could not be saved asks whether to stay:
// the alert names the first eight dishes (a long name cut to two lines) and
// says how many more there are, and its question and both buttons show whole
// inside the window. Staying keeps the screen and the dishes; leaving drops them.
TEST_F(TableCartScreenTest, LeavingElevenUnsavedDishesAsksTheWholeQuestionUnderAShortList)
{
    for (const LocaleCode& locale : {LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")},
                                     LocaleCode{QStringLiteral("en"), QStringLiteral("US")}}) {
        SCOPED_TRACE(locale.language.toStdString());
        const bool chinese = locale.language == QLatin1String("zh");
        sample("/sample/tables/reset");
        openBoard(101, QSize(1440, 810), locale);
        openCartOf(QStringLiteral("A02"));  // opened, nothing ordered yet
        for (int i = 0; i < 11; ++i) {
            GoodsBean dish;
            dish.id = 300200 + i;
            dish.sellPrice = 18;
            dish.type = 1;
            const QString name = chinese ? QStringLiteral("宫保鸡丁（微辣·少油）第%1份").arg(i + 1)
                                         : QStringLiteral("Kung Pao chicken, mild, less oil, portion %1").arg(i + 1);
            // The first and the last run on far past any dish's name.
            dish.name = (i == 0 || i == 10 ? name.repeated(12) : name).toStdString();
            (void)cart->add(dish);
        }
        ASSERT_TRUE(waitUntil([this] { return cart->unsentCount == 11 && !loadingShown(); }));

        switches({{"saveFailures", 5}});
        tapNamed(QStringLiteral("opLeave"));
        ShowAlertDialog* alert = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            alert = frame->findChild<ShowAlertDialog*>();
            return alert && alert->isVisible() && !loadingShown();
        }));
        pump();
        saveShot(frame.get(), QStringLiteral("restaurant_unsaved_dishes_%1").arg(locale.language));

        const QRect window = frame->rect();
        const auto placed = [&](const QWidget* widget) {
            return QRect(widget->mapTo(frame.get(), QPoint()), widget->size());
        };
        QWidget* panel = alert->panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(window.contains(placed(panel)));
        auto* lead = alert->findChild<CommonTextLabel*>(QStringLiteral("message"));
        ASSERT_NE(lead, nullptr);
        EXPECT_EQ(lead->text(), trKey(QStringLiteral("str_yxcpwnbc")));
        QStringList names;
        for (CommonTextLabel* row : alert->findChildren<CommonTextLabel*>(QStringLiteral("alertName"))) {
            names << row->text();
            EXPECT_LE(row->shownLines(row->width()).size(), 2);
        }
        EXPECT_EQ(names.size(), 8);
        auto* more = alert->findChild<CommonTextLabel*>(QStringLiteral("alertMore"));
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->text(), trArgs(QStringLiteral("str_haiyouxiang"), {QStringLiteral("3")}));
        // The question and the buttons: whole, and on the panel in the window.
        auto* question = alert->findChild<CommonTextLabel*>(QStringLiteral("question"));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text(), trKey(QStringLiteral("str_lzbzhbbclk")));
        EXPECT_EQ(textCutIn(question, 1000), "");
        EXPECT_TRUE(question->isVisible());
        EXPECT_TRUE(placed(panel).contains(placed(question)));
        QWidget* stay = alert->findChild<QWidget*>(QStringLiteral("button0"));
        QWidget* leave = alert->findChild<QWidget*>(QStringLiteral("button1"));
        ASSERT_TRUE(stay && leave);
        for (QWidget* button : {stay, leave}) {
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(placed(panel).contains(placed(button)));
            EXPECT_GE(placed(button).top(), placed(question).bottom());
            auto* caption = button->findChild<CommonTextLabel*>();
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(textCutIn(caption), "");
            // Its glyphs keep clear of the button's sides ("Leave without them").
            const std::optional<QRectF> box = drawnTextOf(caption).box;
            ASSERT_TRUE(box.has_value());
            const QRectF drawn = box->translated(caption->mapTo(button, QPoint()));
            EXPECT_GE(drawn.left(), 4) << caption->text().toStdString();
            EXPECT_LE(drawn.right(), button->width() - 4) << caption->text().toStdString();
        }

        if (chinese) {
            // Staying keeps the screen and every dish.
            tap(stay);
            ASSERT_TRUE(waitUntil([&] { return frame->findChild<ShowAlertDialog*>() == nullptr; }));
            pump();
            EXPECT_NE(cartScreen(), nullptr);
            EXPECT_EQ(cart->unsentCount, 11);
        } else {
            // Leaving closes the screen without them.
            tap(leave);
            ASSERT_TRUE(waitUntil([&] { return cartScreen() == nullptr && !loadingShown(); }));
            EXPECT_TRUE(requestsTo("api/order-server/preOrder/save").size() >= 1u);
        }
        frame.reset();
        pump();
        Di::reset();
    }
}
