// Tap wrappers, the switch, selection marks, cards, frames, lines, tab items,
// tags, settings rows, the stepper, the progress bar and the indicator.
#include "uikit_fixture.h"

#include "framework/size_adapter.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/common_widget.h"
#include "widgets/custom_activity_indicator.h"
#include "widgets/custom_card_widget.h"
#include "widgets/custom_click_widget.h"
#include "widgets/custom_switch.h"
#include "widgets/dash_line.h"
#include "widgets/linear_percent_indicator.h"
#include "widgets/main_page_left_and_right_container.h"
#include "widgets/number_setting_widget.h"
#include "widgets/selctor_widgets.h"
#include "widgets/tab_bar_item.h"
#include "widgets/wrap_tags_widget.h"

#include <QAbstractAnimation>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include "support/event_wait.h"
#include "support/test_paths.h"
#include "support/text_fit.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

// Puts one widget at a time on screen for the tests below. The holder owns the widget through its
// layout, so the next show() deletes the one shown before, and pointers to that widget or its
// children must not be used afterwards.
class Controls : public UiKitTest
{
protected:
    // Shows the widget alone in a top-level box of the given size.
    template <typename W>
    W* show(W* widget, QSize size = QSize(600, 300))
    {
        holder = std::make_unique<QWidget>();
        holder->resize(size);
        auto* layout = new QVBoxLayout(holder.get());
        // Without margins the widget can fill the holder, so sizes given to show() reach it
        // undiminished.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(widget);
        holder->show();
        pump();
        return widget;
    }
    void TearDown() override
    {
        // The widgets go first, while everything the base fixture set up still stands.
        holder.reset();
        UiKitTest::TearDown();
    }
    std::unique_ptr<QWidget> holder;
};

TEST_F(Controls, TapWrapperRunsEveryTapAndOnlyGesturesWithActions)
{
    makeFrame(QSize(1280, 720));
    int taps = 0;
    // With a frame 1280 wide the asked height of 48 becomes 32, a factor of 2/3.
    auto* box = show(
        new CustomClickWidget(new QLabel(QStringLiteral("pay")), {.height = 48, .onTapCallback = [&taps] { ++taps; }}));
    // The width factor scales heights too.
    EXPECT_EQ(box->height(), 32);
    EXPECT_TRUE(box->showsFeedback());
    tap(box);
    // The two taps are 50 ms apart on the test clock and both must count, so quick repeats are not
    // swallowed.
    clock.advance(50);
    tap(box);
    EXPECT_EQ(taps, 2);

    int longPresses = 0;
    auto* pressOnly =
        show(new CustomClickWidget(nullptr, {.height = 48, .onLongPress = [&longPresses] { ++longPresses; }}));
    EXPECT_TRUE(pressOnly->showsFeedback());
    // The clock is moved inside the callback, while the press is still down; reaching longPressMs
    // there is what sets off the long press.
    holdPress(pressOnly, [&] {
        EXPECT_TRUE(pressOnly->isHeld());
        clock.advance(TapBox::longPressMs);
    });
    EXPECT_EQ(longPresses, 1);

    // With neither a tap nor a long-press action the box takes no part in the gesture: it gives no
    // feedback and is not held while pressed.
    auto* inert = show(new CustomClickWidget(nullptr, {.height = 48}));
    EXPECT_FALSE(inert->showsFeedback());
    holdPress(inert, [&] { EXPECT_FALSE(inert->isHeld()); });
}

TEST_F(Controls, TapWrapperBorderDefaults)
{
    makeFrame();
    struct Case
    {
        std::optional<QColor> background;
        std::optional<QColor> border;
        QColor expected;
    };
    // The rows fix the order of choice: a given border wins, else the background colour is used,
    // else transparent.
    const Case cases[] = {
        {QColor(Qt::red), std::nullopt, QColor(Qt::red)},
        {std::nullopt, std::nullopt, QColor(Qt::transparent)},
        {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::blue)},
    };
    for (const Case& c : cases) {
        CustomClickWidget box(nullptr, {.backgroundColor = c.background, .borderColor = c.border});
        EXPECT_EQ(box.look().border, c.expected);
        EXPECT_EQ(box.look().borderWidth, 0);  // a hairline
    }
}

TEST_F(Controls, SwitchReportsTheOppositeAndKeepsTheCallersValue)
{
    makeFrame();
    QList<bool> reported;
    auto* sw = show(new CustomSwitch(true, [&reported](bool v) { reported.append(v); }));
    tap(sw);
    tap(sw);
    // Each tap reports the opposite of the current value, and the switch does not flip itself. Two
    // taps on a switch that is on therefore report false twice, and its knob stays at 1.0 until
    // the caller changes the value.
    EXPECT_EQ(reported, (QList<bool>{false, false}));
    EXPECT_TRUE(sw->value());
    EXPECT_EQ(sw->knobPosition(), 1.0);
    auto* off = show(new CustomSwitch(false, [&reported](bool v) { reported.append(v); }));
    tap(off);
    EXPECT_EQ(reported.last(), true);
    EXPECT_EQ(off->knobPosition(), 0.0);
}

TEST_F(Controls, SelectionMarksShowOurPicturesAndIgnoreTaps)
{
    makeFrame(QSize(960, 540));
    struct Case
    {
        // A raw pointer, because the table is a plain array of const rows. The loop takes
        // ownership of each mark when it reaches its row, so a row can be used once.
        SelectionMark* mark;
        const char* asset;
        int size;
    };
    const Case cases[] = {
        {new CircleHookSelctorWidget(true), "images/icon_selected.png", 12},
        {new CircleHookSelctorWidget(false), "images/icon_un_select.png", 12},
        {new CircleSelctorWidget(true), "images/icon_single_select.png", 16},
        {new CircleSelctorWidget(false), "images/icon_circle.png", 16},
        {new SquareHookSelctorWidget(true), "images/icon_batch_select.png", 10},
        {new SquareHookSelctorWidget(false), "images/icon_batch_un_select.png", 10},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SelectionMark> mark(c.mark);
        SCOPED_TRACE(c.asset);
        EXPECT_EQ(mark->assetName, QString::fromLatin1(c.asset));
        EXPECT_FALSE(mark->picture().isNull());
        EXPECT_EQ(mark->size(), QSize(c.size, c.size));
        // The mark lets mouse events pass, so a tap on it lands on whatever lies beneath.
        EXPECT_TRUE(mark->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    // The ring is tinted in the accent colour.
    CircleSelctorWidget ring(false);
    const QImage image = ring.picture().toImage();
    bool accent = false;
    // Walks the middle row until it meets a fully opaque pixel of the accent colour. Alpha is
    // tested on its own because rgb() reports a colour as opaque whatever its alpha, and a blended
    // edge pixel should not count.
    for (int x = 0; x < image.width() && !accent; ++x)
        accent = image.pixelColor(x, image.height() / 2).alpha() == 255 &&
                 image.pixelColor(x, image.height() / 2).rgb() == QColor::fromRgba(0xFF6C7DFF).rgb();
    EXPECT_TRUE(accent);
    for (const char* name : {"images/icon_reduce_black.png", "images/icon_reduce_gray.png", "images/icon_add_black.png",
                             "images/icon_default.png", "images/icon_account_default.jpg"})
        EXPECT_TRUE(AssetImage::exists(QString::fromLatin1(name))) << name;
}

TEST_F(Controls, DashLineCountsAndSpreadsItsDashes)
{
    makeFrame();
    // The counts agree with a dash and an equal gap taking twice the dash width: 100 / 8 = 12.5
    // gives 12, and 100 / 120 gives 0, so a line too short for one pair draws nothing.
    EXPECT_EQ(DashLine::dashCount(100, 4), 12);
    EXPECT_EQ(DashLine::dashCount(100, 60), 0);
    auto* line = show(new DashLine(1, QColor::fromRgba(0x9A979797), 4), QSize(100, 10));
    const auto dashes = line->dashes();
    ASSERT_EQ(dashes.size(), 12);
    // The dashes reach both ends, so the room left over goes into the gaps. Twelve dashes of 4
    // fill 48 of 100, and the other 52 is shared by 11 gaps of about 4.7 each.
    EXPECT_DOUBLE_EQ(dashes.first().left(), 0);
    EXPECT_DOUBLE_EQ(dashes.last().right(), 100);
}

TEST_F(Controls, WrapTagsSingleAndMultipleChoice)
{
    makeFrame();
    // The tags are shared pointers, so the widget's changes to a selection can be read back from
    // the test's own list.
    auto makeTags = [] {
        QList<std::shared_ptr<TagInfo>> tags;
        for (int i = 0; i < 3; ++i)
            tags.append(std::make_shared<TagInfo>(TagInfo{i, QStringLiteral("tag %1").arg(i), std::nullopt}));
        return tags;
    };
    auto flags = [](const QList<std::shared_ptr<TagInfo>>& tags) {
        QList<bool> list;
        // A tag that was made without a selected state counts as not selected.
        for (const auto& t : tags) list.append(t->selected.value_or(false));
        return list;
    };
    QList<int> heard;
    auto single = makeTags();
    // The second argument picks the mode: with 1 a new choice replaces the old one, with 2,
    // further down, choices add up.
    auto* wrap = show(new WrapTagsWidget(single, 1, [&heard](const TagInfo& t) { heard.append(t.id.toInt()); }));
    // The tag widgets are asked for again before each tap, so the test does not depend on them
    // outliving a change of selection.
    tap(wrap->tagWidgets()[1]);
    pump();
    EXPECT_EQ(flags(single), (QList<bool>{false, true, false}));
    tap(wrap->tagWidgets()[2]);
    pump();
    EXPECT_EQ(flags(single), (QList<bool>{false, false, true}));
    // Tapping the selected tag clears it even in single choice, and the callback hears that tap
    // too, which is why 2 stands twice in the list of ids.
    tap(wrap->tagWidgets()[2]);
    pump();
    EXPECT_EQ(flags(single), (QList<bool>{false, false, false}));
    EXPECT_EQ(heard, (QList<int>{1, 2, 2}));

    auto multi = makeTags();
    auto* many = show(new WrapTagsWidget(multi, 2, {}));
    tap(many->tagWidgets()[0]);
    pump();
    tap(many->tagWidgets()[2]);
    pump();
    EXPECT_EQ(flags(multi), (QList<bool>{true, false, true}));
    tap(many->tagWidgets()[0]);
    pump();
    EXPECT_EQ(flags(multi), (QList<bool>{false, false, true}));

    // No tags take no height, whatever the width offered.
    auto* empty = show(new WrapTagsWidget({}, 1, {}));
    EXPECT_EQ(empty->heightForWidth(300), 0);
}

TEST_F(Controls, HiddenTabItemAndRedDot)
{
    makeFrame();
    int taps = 0;
    // This item is told to hide and to show a red dot at once; hiding must win, so neither the
    // item nor the dot may show.
    auto* hidden = show(new TabBarItem(
        QStringLiteral("images/icon_selected.png"), QStringLiteral("images/icon_un_select.png"), QStringLiteral("Home"),
        true, [&taps] { ++taps; }, false, true));
    EXPECT_EQ(hidden->sizeHint().height() <= 0 || hidden->height() == 0, true);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(hidden->showsRedDot());
    auto* item = show(new TabBarItem(
        QStringLiteral("images/icon_selected.png"), QStringLiteral("images/icon_un_select.png"), QStringLiteral("Home"),
        true, [&taps] { ++taps; }, true, true));
    EXPECT_TRUE(item->showsRedDot());
    ASSERT_NE(item->redDot(), nullptr);
    // QRect::right() is the last column inside the rectangle, so one is added to get the true
    // edge, which stands 22 before the item's right side.
    EXPECT_EQ(item->redDot()->geometry().right() + 1, item->width() - 22);
    tap(item);
    // Both items share the counter, so a count of 1 also shows that the hidden one reported
    // nothing.
    EXPECT_EQ(taps, 1);
}

TEST_F(Controls, HalfScreenClosesOnlyFromTheMask)
{
    makeFrame();
    int closes = 0;
    // The right strip, where the details stand, must swallow taps. The left strip and the mask
    // each close once, making 2.
    auto* screen = show(new HalfSizeDividerScreen(new QLabel(QStringLiteral("details")), [&closes] { ++closes; }),
                        QSize(1920, 1080));
    tap(screen->rightStrip());
    EXPECT_EQ(closes, 0);
    tap(screen->leftStrip());
    tap(screen->maskArea());
    EXPECT_EQ(closes, 2);
}

TEST_F(Controls, SettingsRows)
{
    makeFrame();
    // The last argument turns the divider off; the second row leaves it out and gets one by
    // default.
    auto* noDivider = show(CommonWidget::createLeftAndRightInputLabel(
        QStringLiteral("hint"), {}, QStringLiteral("Name"), QStringLiteral("Ann"), false));
    EXPECT_EQ(noDivider->findChild<QWidget*>(QStringLiteral("dividerLine")), nullptr);
    QStringList typed;
    auto* row = show(CommonWidget::createLeftAndRightInputLabel(
        QStringLiteral("hint"), [&typed](const QString& t) { typed.append(t); }, QStringLiteral("Name"),
        QStringLiteral("Ann")));
    EXPECT_NE(row->findChild<QWidget*>(QStringLiteral("dividerLine")), nullptr);
    auto* field = row->findChild<QLineEdit*>(QStringLiteral("field"));
    ASSERT_NE(field, nullptr);
    // The cursor starts behind the three letters of "Ann", so the typed "e" is appended and the
    // callback gets the whole new text, "Anne", once.
    EXPECT_EQ(field->cursorPosition(), 3);
    QTest::keyClicks(field, QStringLiteral("e"));
    EXPECT_EQ(typed, QStringList{QStringLiteral("Anne")});

    int opened = 0;
    // With an empty value the row shows its placeholder, in the placeholder's own colour.
    auto* choice = show(CommonWidget::createLeftAndRightChoiceLabel(
        Qt::gray, nullptr, QStringLiteral("Please choose"), QStringLiteral("Gender"), [&opened] { ++opened; },
        QString()));
    auto* value = choice->findChild<CommonTextLabel*>(QStringLiteral("value"));
    EXPECT_EQ(value->text(), QStringLiteral("Please choose"));
    EXPECT_EQ(value->color(), QColor::fromRgba(0xFF8B95AA));
    // The tap lands on the label inside the row and must still reach the row's action.
    tap(value);
    EXPECT_EQ(opened, 1);
}

TEST_F(Controls, StepperReportsTapsAndChangesNothing)
{
    makeFrame();
    int adds = 0;
    int reduces = 0;
    auto* stepper = show(
        new NumberSettingWidget([&adds] { ++adds; }, false, QStringLiteral("1"), [&reduces] { ++reduces; }, true, 200));
    // The minus carries its gray picture here, yet a tap on it is reported all the same.
    EXPECT_EQ(stepper->minusPicture(), QStringLiteral("images/icon_reduce_gray.png"));
    tap(stepper->minusKey());
    tap(stepper->plusKey());
    tap(stepper->numberKey());
    EXPECT_EQ(reduces, 1);
    EXPECT_EQ(adds, 1);
    // The number shown is the caller's: after a minus and a plus tap it still reads "1", and a tap
    // on the number itself calls neither callback.
    EXPECT_EQ(stepper->findChild<CommonTextLabel*>(QStringLiteral("number"))->text(), QStringLiteral("1"));
}

// A quantity shows whole in a stepper of each width its pages give it (an
// order's and a take-out order's return, the goods page's number and its
// add-ons, the printer's copies): a little smaller where its box is narrow,
// the stepper wider where even that is not enough, never narrower than asked.
TEST_F(Controls, StepperShowsAWeighedQuantityWhole)
{
    makeFrame(QSize(1440, 810));
    // The last entry has no value and stands for a stepper that is given no width.
    for (const std::optional<double> width : {std::optional<double>(160), std::optional<double>(180),
                                              std::optional<double>(200), std::optional<double>()}) {
        for (const char* number : {"2", "0.856", "1.235", "99.999", "1234.567", "12345.678"}) {
            const std::string where =
                std::string(number) + " at " + (width ? std::to_string(int(*width)) : "any width");
            auto* stepper =
                show(new NumberSettingWidget({}, true, QString::fromLatin1(number), {}, false, width), QSize(800, 200));
            auto* shown = stepper->findChild<CommonTextLabel*>(QStringLiteral("number"));
            ASSERT_NE(shown, nullptr) << where;
            EXPECT_EQ(shown->text(), QString::fromLatin1(number)) << where;
            EXPECT_EQ(textCutIn(shown, 1), "") << where;
            // Inside its key, clear of the minus and the plus.
            const QRect box(shown->mapTo(stepper, QPoint()), shown->size());
            // geometry() is relative to the parent, so the label's box was first mapped into the
            // stepper's coordinates to compare the two.
            EXPECT_TRUE(stepper->numberKey()->geometry().contains(box)) << where;
            // right() is the last column inside a key, so neighbours that just touch pass with one
            // to spare. For the same reason the plus is held against width() - 1.
            EXPECT_LE(stepper->minusKey()->geometry().right(), stepper->numberKey()->geometry().left()) << where;
            EXPECT_LE(stepper->numberKey()->geometry().right(), stepper->plusKey()->geometry().left()) << where;
            EXPECT_LE(stepper->plusKey()->geometry().right(), stepper->width() - 1) << where;
            if (width) {
                // A lower bound alone, since a long number may widen the stepper. The asked width
                // is scaled to the frame before the comparison: at 1440 wide the factor is 3/4, so
                // 160 asks for at least 120.
                EXPECT_GE(stepper->width(), int(std::lround(SizeAdapter::width(*width)))) << where;
            }
        }
    }
}

TEST_F(Controls, ProgressBarChecksItsPercent)
{
    for (double bad : {1.5, -0.1}) {
        // A try block is used here, unlike the EXPECT_THROW below, because the message is checked
        // too. The failure line is reached when the constructor accepts a bad percent.
        try {
            LinearPercentIndicator bar(4, 8, bad, 500);
            ADD_FAILURE() << "made with " << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                QStringLiteral("Percent value must be a double between 0.0 and 1.0, but it's ")));
        }
    }
    LinearPercentIndicator bar(4, 8, 0.5, 520);
    // The numbers fit a track inset by 10 at each end: 520 - 20 = 500, and half of that is 250,
    // starting at 10. At 0 percent the filled part has no width.
    EXPECT_DOUBLE_EQ(bar.progressRect().width(), 250);
    EXPECT_DOUBLE_EQ(bar.progressRect().left(), 10);
    bar.setPercent(0);
    EXPECT_DOUBLE_EQ(bar.progressRect().width(), 0);
    // The range is checked on later changes as well as in the constructor.
    EXPECT_THROW(bar.setPercent(2), std::invalid_argument);
}

TEST_F(Controls, IndicatorTicks)
{
    makeFrame();
    CustomActivityIndicator indicator(9);
    // The tick lies above the centre, where y is negative, hence the minus signs. For radius 9 it
    // runs from 9 out down to 9 / 2.1, about 4.29, and is 9 / 5 = 1.8 wide.
    const QRectF tick = indicator.tickRect();
    EXPECT_DOUBLE_EQ(tick.width(), 1.8);
    EXPECT_DOUBLE_EQ(-tick.top(), 9);
    EXPECT_DOUBLE_EQ(-tick.bottom(), 9 / 2.1);
    // The brightest tick stands just before the active one.
    EXPECT_EQ(CustomActivityIndicator::alphaOf(11, 0.0), 147);
    EXPECT_EQ(CustomActivityIndicator::alphaOf(0, 0.0), 47);
    // A turn has 12 steps, so 3.5 / 12 is halfway through step 3 and tick 3 is active. Tick 2,
    // just before it, is brightest at 147, and tick 1 has faded to 122. At 0.0 the active tick is
    // 0, so the brightest wraps round to 11.
    EXPECT_EQ(CustomActivityIndicator::alphaOf(2, 3.5 / 12), 147);
    EXPECT_EQ(CustomActivityIndicator::alphaOf(1, 3.5 / 12), 122);
    // build() hands over a bare pointer without a parent to free it, so the test owns it.
    std::unique_ptr<CustomActivityIndicator> loading(LoadingIndicator::build());
    EXPECT_DOUBLE_EQ(loading->radius(), 9);
}

// The indicator turns only while it can be seen: hidden, by itself or with
// its list, it keeps no animation running.
TEST_F(Controls, TheIndicatorTurnsOnlyWhileShown)
{
    // The setting outlives this test, so it is switched off again on the last line. The checks in
    // between are EXPECTs, which let a failing step still get there.
    Transitions::setEnabled(true);
    makeFrame();
    // A local holder, not the fixture's: it is a child of the frame, goes with it, and stays
    // hidden until show() is called on it.
    auto* holder = new QWidget(frame.get());
    auto* indicator = new CustomActivityIndicator(9, holder);
    const auto turning = [&] {
        // The search is repeated at each call, so an animation made or replaced after a step is
        // seen too.
        const QList<QAbstractAnimation*> animations = indicator->findChildren<QAbstractAnimation*>();
        return std::any_of(animations.begin(), animations.end(),
                           [](QAbstractAnimation* a) { return a->state() == QAbstractAnimation::Running; });
    };
    EXPECT_FALSE(turning()) << "made but not shown";
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool turns;
    };
    // Each step builds on the one before, so their order matters. When the holder is hidden the
    // indicator itself has not been, so showing the holder again must be enough to set it turning.
    const std::vector<Step> steps = {
        {"shown", [&] { holder->show(); }, true},          {"itself hidden", [&] { indicator->hide(); }, false},
        {"shown again", [&] { indicator->show(); }, true}, {"its list hidden", [&] { holder->hide(); }, false},
        {"its list shown", [&] { holder->show(); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(turning(), step.turns) << step.what;
    }
    // Shown, the head moves on.
    const double start = indicator->animationValue();
    // Waits for any change of the value rather than for a fixed time, so a slow machine does not
    // fail the test.
    EXPECT_TRUE(waitUntil([&] { return indicator->animationValue() != start; })) << "the head moves";
    Transitions::setEnabled(false);
}

TEST_F(Controls, CardLayoutScreenshot)
{
    makeFrame(QSize(1440, 810));
    // The columns are made without a parent; the container takes them in below, before show() puts
    // it in the holder.
    auto* left = new QWidget;
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->addWidget(CommonText::of(QStringLiteral("Cart"), 28, QColor::fromRgba(0xFF333333)));
    leftColumn->addWidget(new DashLine(1, QColor::fromRgba(0x9A979797), 4));
    leftColumn->addWidget(new NumberSettingWidget({}, true, QStringLiteral("3"), {}, true, 220));
    leftColumn->addWidget(new CustomSwitch(true, {}));
    leftColumn->addWidget(
        CardWrapper{.child = CommonText::of(QStringLiteral("A wrapped card"), 24, Qt::black), .margin = 10}.build());
    leftColumn->addStretch(1);
    auto* right = new QWidget;
    auto* rightColumn = new QVBoxLayout(right);
    QList<std::shared_ptr<TagInfo>> tags;
    // Taste 2 starts out selected, so the picture shows both states of a tag.
    for (int i = 0; i < 6; ++i)
        tags.append(std::make_shared<TagInfo>(TagInfo{i, QStringLiteral("Taste %1").arg(i), i == 2}));
    rightColumn->addWidget(new WrapTagsWidget(tags, 1, {}));
    rightColumn->addWidget(CommonWidget::createLeftAndRightChoiceLabel(
        Qt::gray, nullptr, QStringLiteral("Please choose"), QStringLiteral("Gender"), {}, QString()));
    auto* card = new CustomCardWidget(CommonText::of(QStringLiteral("Card"), 24, Qt::black),
                                      {.width = 300, .height = 120, .radius = 10, .color = QColor(0xFFF4F5FA)});
    // The same name is handed to shootShowing below.
    card->setObjectName(QStringLiteral("card"));
    rightColumn->addWidget(card);
    rightColumn->addStretch(1);
    auto* frameWidget = show(new MainPageLeftAndRightContainer(left, right), QSize(1440, 810));
    EXPECT_FALSE(shootShowing(frameWidget, QStringLiteral("card"), QStringLiteral("card_layout")).isNull());
    // The picture is expected in a screenshots folder beside the one the test binary is in.
    EXPECT_TRUE(QFile::exists((testBinDir() + QStringLiteral("/../screenshots/card_layout.png"))));
}

}  // namespace
