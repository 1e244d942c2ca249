// The two panels that slide in over the table cart's pane: the diners keypad
// (its entry rules key by key, what confirm and a tap beside the keys hand
// back) and the table switcher (its height by the number of tables, a tile in
// a linked group's cart and in any other cart, the transparent part).

#include <QTest>

#include <functional>
#include <vector>

#include "framework/translations.h"
#include "framework/uikit_fixture.h"
#include "routes/cashier/restaurant/widget/desk_gride_widget.h"
#include "routes/cashier/restaurant/widget/desk_num_key_board_widget.h"
#include "support/screenshot.h"
#include "support/text_fit.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"

namespace {

// One step on the keypad: a key, or the stepper's "+" / "-".
QString dinersEntryAfter(int start, const QStringList& steps)
{
    DeskNumKeyBoardWidget keypad(start, {}, {});
    for (const QString& step : steps) {
        if (step == QLatin1String("+"))
            keypad.onPlus();
        else if (step == QLatin1String("-"))
            keypad.onMinus();
        else
            keypad.onButtonClicked(step);
    }
    return keypad.entry();
}

DeskModel switcherTable(int64_t id, const char* name, const char* area = "大厅")
{
    DeskModel table;
    table.id = id;
    table.deskName = std::string(name);
    table.areaName = std::string(area);
    return table;
}

}  // namespace

class CartPanePanelsTest : public UiKitTest
{};

TEST_F(CartPanePanelsTest, TheDinersKeypadTakesTwoDigitsStepsWithoutUpperLimitAndNeverBelowZero)
{
    struct Case
    {
        const char* what;
        int start;
        QStringList steps;
        QString entry;
    };
    const std::vector<Case> cases = {
        {"a third digit is refused", 4, {"DEL", "1", "2", "3"}, "12"},
        {"plus passes two digits, then keys are refused until DEL", 99, {"+", "5"}, "100"},
        {"DEL shortens a stepped entry", 99, {"+", "5", "DEL"}, "10"},
        {"a leading zero stays", 0, {"DEL", "0", "7"}, "07"},
        {"minus stops at 0", 0, {"-", "-"}, "0"},
        {"minus on an empty entry does nothing", 3, {"DEL", "-"}, ""},
        {"plus on an empty entry counts from 0", 3, {"DEL", "+"}, "1"},
        {"the blank key does nothing", 5, {""}, "5"},
        {"minus counts down", 12, {"-", "-"}, "10"},
    };
    for (const Case& c : cases) EXPECT_EQ(dinersEntryAfter(c.start, c.steps), c.entry) << c.what;
}

TEST_F(CartPanePanelsTest, TheDinersKeypadConfirmsItsEntryAndATapBesideTheKeysClosesWithoutAnAnswer)
{
    makeFrame(QSize(1440, 810));
    std::vector<QString> confirmed;
    int closed = 0;
    auto* keypad = new DeskNumKeyBoardWidget(
        4, [&](const QString& entry) { confirmed.push_back(entry); }, [&] { ++closed; }, frame.get());
    keypad->resize(560, 900);
    keypad->show();
    pump();

    // The minus picture follows the entry: grey at 0, black above.
    const auto minusIcon = [keypad] { return keypad->findChild<AssetImageView*>()->assetName; };
    EXPECT_EQ(minusIcon(), QStringLiteral("images/icon_reduce_black.png"));
    tap(keypad->findChild<QWidget*>(QStringLiteral("dinersKey_DEL")));
    EXPECT_EQ(keypad->findChild<CommonTextLabel*>(QStringLiteral("dinersEntry"))->text(), QString());
    EXPECT_EQ(minusIcon(), QStringLiteral("images/icon_reduce_gray.png"));

    // Keys and the stepper keep the pane open.
    tap(keypad->findChild<QWidget*>(QStringLiteral("dinersKey_0")));
    tap(keypad->findChild<QWidget*>(QStringLiteral("dinersKey_7")));
    tap(keypad->findChild<QWidget*>(QStringLiteral("dinersEntry")));
    EXPECT_EQ(closed, 0);
    tap(keypad->findChild<QWidget*>(QStringLiteral("dinersConfirm")));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(confirmed, std::vector<QString>{QStringLiteral("07")});

    // A second keypad: the caption of the top bar closes it without an answer.
    auto* other = new DeskNumKeyBoardWidget(
        6, [&](const QString& entry) { confirmed.push_back(entry); }, [&] { ++closed; }, frame.get());
    other->resize(560, 900);
    other->show();
    pump();
    QWidget* topBar = other->findChild<QWidget*>(QStringLiteral("dinersTopBar"));
    tap(topBar, QPoint(20, topBar->height() / 2));
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(confirmed.size(), 1u);
    // Closed once: a late tap on confirm does nothing more.
    other->onButtonClicked(QStringLiteral("OK"));
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(confirmed.size(), 1u);
}

// The keypad's caption beside its stepper, in both languages, in the cart
// pane as the home page leaves it beside its menu at 1440 x 810 (416 pixels
// wide), in a narrower one and a roomy one: whole, on two lines at the most,
// clear of the stepper and in the middle of the bar as the stepper is.
TEST_F(CartPanePanelsTest, TheDinersKeypadsCaptionShowsWholeBesideTheStepper)
{
    for (const char* language : {"zh", "en"})
        for (const int width : {416, 380, 560}) {
            const std::string what = std::string(language) + " at " + std::to_string(width);
            makeFrame(QSize(1440, 810), {},
                      std::string(language) == "en" ? LocaleCode{QStringLiteral("en"), QStringLiteral("US")}
                                                    : LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")});
            auto* keypad = new DeskNumKeyBoardWidget(3, {}, {}, frame.get());
            keypad->resize(width, 700);
            keypad->show();
            pump();
            QWidget* bar = keypad->findChild<QWidget*>(QStringLiteral("dinersTopBar"));
            QWidget* stepper = keypad->findChild<QWidget*>(QStringLiteral("dinersStepper"));
            ASSERT_TRUE(bar && stepper) << what;
            CommonTextLabel* caption = nullptr;
            for (CommonTextLabel* text : bar->findChildren<CommonTextLabel*>())
                if (text->text() == trKey(QStringLiteral("str_jiucanrenshu"))) caption = text;
            ASSERT_NE(caption, nullptr) << what;
            EXPECT_EQ(textCutIn(caption, 2), "") << what;
            EXPECT_EQ(textClippedIn(caption), "") << what;
            const QRectF drawn = drawnTextOf(caption).box->translated(caption->mapTo(bar, QPoint()));
            const QRect steps(stepper->mapTo(bar, QPoint()), stepper->size());
            EXPECT_LE(drawn.right(), steps.left()) << what;
            EXPECT_NEAR(drawn.center().y(), QRectF(steps).center().y(), 1.0) << what;
            (void)shootShowing(frame.get(), QStringLiteral("dinersTopBar"),
                               QStringLiteral("diners_keypad_%1_%2").arg(QLatin1String(language)).arg(width));
            frame.reset();
            pump();
        }
}

TEST_F(CartPanePanelsTest, TheSwitcherIsARowOfFourPerLineAndItsTilesSwitchOnlyInALinkedGroup)
{
    EXPECT_EQ(DeskGrideWidget::panelHeight(0), 16);
    EXPECT_EQ(DeskGrideWidget::panelHeight(4), 89);
    EXPECT_EQ(DeskGrideWidget::panelHeight(5), 162);

    makeFrame(QSize(1920, 1080));
    const std::vector<DeskModel> tables = {switcherTable(9001, "寿宴联台", ""), switcherTable(1106, "A06"),
                                           switcherTable(1107, "A07"), switcherTable(1108, "A08"),
                                           switcherTable(1109, "A09")};
    struct Case
    {
        const char* what;
        bool linkedGroup;
        int tapped;  // -1: the transparent part
        std::vector<int> picked;
    };
    const std::vector<Case> cases = {
        {"a linked group: the tile's table becomes current", true, 2, {2}},
        {"a merge: the tile only closes", false, 2, {}},
        {"the transparent part only closes", true, -1, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> picked;
        int closed = 0;
        DeskGrideWidget::Actions actions;
        actions.pick = [&](int index) { picked.push_back(index); };
        actions.close = [&] { ++closed; };
        auto* switcher = new DeskGrideWidget(tables, c.linkedGroup, 1107, actions, frame.get());
        switcher->resize(560, 900);
        switcher->show();
        pump();
        // The current table of a linked group carries the check mark.
        EXPECT_EQ(switcher->findChildren<AssetImageView*>(QStringLiteral("switcherCheck")).size(),
                  c.linkedGroup ? 1 : 0)
            << c.what;
        if (c.tapped >= 0)
            tap(switcher->findChild<QWidget*>(QStringLiteral("switcherTile%1").arg(c.tapped)));
        else
            tap(switcher, QPoint(280, 800));
        EXPECT_EQ(picked, c.picked) << c.what;
        EXPECT_EQ(closed, 1) << c.what;
        delete switcher;
    }
}
