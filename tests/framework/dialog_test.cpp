// Centred dialogs, the alert, the list sheet and the dialog helpers.
#include "uikit_fixture.h"

#include "framework/ui/nav.h"
#include "widgets/base_center_dialog.h"
#include "widgets/common_confirm_dialog.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/show_alert_dialog.h"
#include "widgets/show_sheet_dialog.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A dialog with a fixed panel and one button closing it with a value.
class SampleDialog : public BaseCenterDialog
{
public:
    explicit SampleDialog(std::optional<bool> closeOnOutsideTap) : BaseCenterDialog(closeOnOutsideTap) {}
    struct State : BaseCenterDialogState
    {
        QWidget* buildChildWidget() override
        {
            auto* box = new QWidget;
            box->setFixedSize(400, 300);
            auto* layout = new QVBoxLayout(box);
            auto* ok = new CustomClickWidget(new QLabel(QStringLiteral("ok")),
                                             {.height = 60, .onTapCallback = [this] { closeDialog(QVariant(7)); }});
            ok->setObjectName(QStringLiteral("ok"));
            layout->addWidget(ok);
            return box;
        }
    };
    BaseCenterDialogState* buildState() override { return new State; }
};

class Dialogs : public UiKitTest
{
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        makeFrame(QSize(1440, 810), [] { return new QLabel(QStringLiteral("home")); });
    }
    // A finger's tap at a point of the window: the window finds what lies there.
    void tapWindowAt(QPoint at)
    {
        tap(frame.get(), at);
        pump();
    }
    int depth() const { return Nav::root()->depth(); }
};

TEST_F(Dialogs, OutsideTapAnswersNothingOrIsIgnoredWhenForbidden)
{
    struct Case
    {
        std::optional<bool> flag;
        bool closes;
    };
    for (const Case c : {Case{std::nullopt, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.flag ? (*c.flag ? "true" : "false") : "absent");
        auto* dialog = new SampleDialog(c.flag);
        auto answer = watchRoute(GetDialog::show(dialog));
        pump();
        ASSERT_EQ(depth(), 2);
        // On the panel: never closes.
        const QPoint panelCentre = dialog->panel()->mapTo(frame.get(), dialog->panel()->rect().center());
        tapWindowAt(panelCentre + QPoint(0, 100));
        EXPECT_EQ(depth(), 2);
        // Outside the panel, on the dimmed area.
        tapWindowAt(QPoint(20, 20));
        EXPECT_EQ(depth(), c.closes ? 1 : 2);
        EXPECT_EQ(answer->done, c.closes);
        if (c.closes) {
            EXPECT_FALSE(answer->value.isValid());
        } else {
            tap(dialog->findChild<QWidget*>(QStringLiteral("ok")));
            pump();
            EXPECT_EQ(depth(), 1);
            ASSERT_TRUE(answer->done);
            EXPECT_EQ(answer->value, QVariant(7));
        }
    }
}

// While a dialog zooms in, the screen shows a picture of it over the
// barrier: a tap then (a cashier's second tap on the key that opened it)
// reaches no barrier, so a dialog that refuses outside taps, such as the
// payment success dialog, stays open, and so does one that takes them.
TEST_F(Dialogs, ATapWhileADialogZoomsInLeavesItOpen)
{
    Transitions::setEnabled(true);
    struct Restore
    {
        ~Restore() { Transitions::setEnabled(false); }
    } restore;
    for (const std::optional<bool> flag : {std::optional<bool>(false), std::optional<bool>()}) {
        SCOPED_TRACE(flag ? "refuses outside taps" : "takes outside taps");
        auto* dialog = new SampleDialog(flag);
        DialogOptions zoom;
        zoom.transition = RouteTransition::zoom;
        zoom.durationMs = 1500;
        auto answer = watchRoute(Nav::dialog(dialog, zoom));
        pump();
        ASSERT_EQ(depth(), 2);
        ASSERT_FALSE(dialog->isVisible()) << "the zoom has already ended";
        tap(frame.get(), QPoint(20, 20));
        tap(frame.get(), QPoint(720, 405));
        pump();
        EXPECT_EQ(depth(), 2);
        EXPECT_FALSE(answer->done);
        // Once it stands, its panel and the dimmed area answer as always.
        ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
        tap(frame.get(), QPoint(20, 20));
        pump();
        EXPECT_EQ(depth(), flag ? 2 : 1);
        if (depth() == 2) {
            tap(dialog->findChild<QWidget*>(QStringLiteral("ok")));
            pump();
            EXPECT_EQ(depth(), 1);
            EXPECT_EQ(answer->value, QVariant(7));
        }
        ASSERT_TRUE(answer->done);
    }
}

TEST_F(Dialogs, ConfirmReportsTheFirstButtonWithThePressedText)
{
    QList<int> pressed;
    auto* dialog = new CommonConfirmDialog(QString(), QStringLiteral("Delete it?"),
                                           {QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("No")},
                                           [&pressed](int index) { pressed.append(index); });
    auto answer = watchRoute(Nav::dialog(dialog));
    pump();
    auto* title = dialog->findChild<CommonTextLabel*>(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("提示"));
    EXPECT_EQ(dialog->panel()->width(), qRound(500 * 0.75));
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("button2"), QStringLiteral("confirm_dialog")).isNull());

    tap(dialog->findChild<QWidget*>(QStringLiteral("button2")));
    pump();
    EXPECT_EQ(pressed, QList<int>{0});
    EXPECT_EQ(depth(), 1);
    EXPECT_TRUE(answer->done);
    EXPECT_FALSE(answer->value.isValid());
}

TEST_F(Dialogs, AlertClosesWithItsIndexAndOnlyAllowedOutsideTaps)
{
    struct Case
    {
        std::optional<bool> flag;
        bool closes;
    };
    for (const Case c : {Case{std::nullopt, false}, Case{false, false}, Case{true, true}}) {
        int callbacks = 0;
        auto* alert = new ShowAlertDialog(
            QStringLiteral("Printer offline"), {QStringLiteral("Cancel"), QStringLiteral("Retry")},
            [&callbacks](int) { ++callbacks; }, c.flag);
        auto answer = watchRoute(CommonDialogHandler::showCommonConfirmDialog(frame.get(), alert));
        pump();
        tapWindowAt(QPoint(10, 10));
        EXPECT_EQ(depth(), c.closes ? 1 : 2);
        EXPECT_EQ(callbacks, 0);
        if (c.closes) {
            EXPECT_EQ(answer->value, QVariant(0));
            continue;
        }
        tap(alert->findChild<QWidget*>(QStringLiteral("button1")));
        pump();
        EXPECT_EQ(depth(), 1);
        EXPECT_EQ(answer->value, QVariant(1));
        EXPECT_EQ(callbacks, 1);
    }
}

TEST_F(Dialogs, SheetItemsCancelAndTheDimmedArea)
{
    QList<int> chosen;
    QStringList items;
    for (int i = 0; i < 30; ++i) items << QStringLiteral("item %1").arg(i % 20);
    CommonDialogHandler::showBottomSheetDialog(
        frame.get(), [&chosen](int i) { chosen.append(i); }, items, QStringLiteral("Choose"));
    pump();
    auto* sheet = qobject_cast<ShowSheetDialog*>(Nav::root()->topRoute()->page());
    ASSERT_NE(sheet, nullptr);
    // More items than half the window: the list scrolls, cancel stays on screen.
    EXPECT_LE(sheet->itemList()->height(), 810 / 2);
    auto* cancel = sheet->findChild<QWidget*>(QStringLiteral("cancel"));
    EXPECT_LE(cancel->mapTo(frame.get(), QPoint(0, cancel->height())).y(), 810);
    // The cashier scrolls the list to an item below its fold, then taps it.
    auto* item = sheet->findChild<QWidget*>(QStringLiteral("item25"));
    ASSERT_NE(item, nullptr);
    qobject_cast<QScrollArea*>(sheet->itemList())->ensureWidgetVisible(item);
    pump();
    tap(item);
    pump();
    EXPECT_EQ(chosen, QList<int>{5});
    EXPECT_EQ(depth(), 1);

    CommonDialogHandler::showBottomSheetDialog(
        frame.get(), [&chosen](int i) { chosen.append(i); }, items);
    pump();
    tapWindowAt(QPoint(10, 10));
    EXPECT_EQ(depth(), 1);
    CommonDialogHandler::showBottomSheetDialog(
        frame.get(), [&chosen](int i) { chosen.append(i); }, items);
    pump();
    tap(Nav::root()->topRoute()->page()->findChild<QWidget*>(QStringLiteral("cancel")));
    pump();
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(chosen, QList<int>{5});
}

}  // namespace
