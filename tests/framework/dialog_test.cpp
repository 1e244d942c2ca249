// Centred dialogs, the alert, the list sheet and the dialog helpers, and a
// dialog's answer taken before the taps that came behind it.
#include "uikit_fixture.h"

#include "framework/common_loading.h"
#include "framework/ui/nav.h"
#include "framework/ui/overlay_slot.h"
#include "framework/ui/rebuild_host.h"
#include "widgets/base_center_dialog.h"
#include "widgets/common_confirm_dialog.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/show_alert_dialog.h"
#include "widgets/show_sheet_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <vector>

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

// A dialog's answer reaches the page that asked before any tap that came
// after it. A busy window hands on the tap that closes the dialog and the
// cashier's next tap (the page's confirm) in one go: the confirm acts on the
// page as the answer left it, whichever way the page awaits the answer, and
// an answer that starts a wait has the tap behind it swallowed by the wait.
// The page: a figure a dialog sets, and a confirm that sends the figure as
// it stands when tapped.
struct AskingPage
{
    QPointer<QWidget> widget;
    QPointer<QPushButton> confirm;
    int figure = 1;
    std::vector<int> sent;
};

QCoro::Task<> askAwaiting(AskingPage* page)
{
    const QVariant answer = co_await GetDialog::show(new SampleDialog(false));
    if (answer.isValid()) page->figure = answer.toInt();
}

QCoro::Task<int> askedFigure()
{
    const QVariant answer = co_await GetDialog::show(new SampleDialog(false));
    co_return answer.isValid() ? answer.toInt() : 0;
}

QCoro::Task<> askThroughAStep(AskingPage* page)
{
    const int figure = co_await askedFigure();
    if (figure != 0) page->figure = figure;
}

class AnswerOrder : public UiKitTest
{
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        makeFrame(QSize(1440, 810), [this] {
            auto* widget = new QWidget;
            auto* layout = new QVBoxLayout(widget);
            auto* confirm = new QPushButton(QStringLiteral("确认"));
            confirm->setMinimumHeight(300);
            layout->addWidget(confirm);
            QObject::connect(confirm, &QPushButton::clicked, [this] { page.sent.push_back(page.figure); });
            page.widget = widget;
            page.confirm = confirm;
            return widget;
        });
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    QWidget* answerButton() const { return frame->findChild<QWidget*>(QStringLiteral("ok")); }

    AskingPage page;
};

TEST_F(AnswerOrder, TheConfirmTappedBehindADialogsAnswerSendsWhatTheAnswerSet)
{
    struct Case
    {
        const char* what;
        std::function<void()> ask;
        // The answer starts a wait: the confirm meets it and sends nothing.
        bool waits = false;
    };
    const std::vector<Case> cases = {
        {"a continuation bound to the page",
         [this] {
             QCoro::connect(routeResult(GetDialog::show(new SampleDialog(false))), page.widget.data(),
                            [this](const QVariant& answer) {
                                if (answer.isValid()) page.figure = answer.toInt();
                            });
         }},
        {"a flow that awaits the dialog", [this] { askAwaiting(&page); }},
        {"a flow that awaits a step that awaits the dialog", [this] { askThroughAStep(&page); }},
        {"an answer that starts a wait",
         [this] {
             QCoro::connect(routeResult(GetDialog::show(new SampleDialog(false))), page.widget.data(),
                            [this](const QVariant& answer) {
                                if (!answer.isValid()) return;
                                page.figure = answer.toInt();
                                CommonLoading::show();
                            });
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page.figure = 1;
        page.sent.clear();
        c.ask();
        pump();
        ASSERT_NE(answerButton(), nullptr);
        tapsInOneTurn({answerButton(), page.confirm.data()});
        pump();
        EXPECT_EQ(page.figure, 7);
        EXPECT_EQ(page.sent, c.waits ? std::vector<int>{} : std::vector<int>{7});
        EXPECT_EQ(frame->navigator()->depth(), 1);
        if (c.waits) {
            EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::loading);
            CommonLoading::dismiss();
            pump();
        }
        // With the window free, the same two taps one after the other.
        page.sent.clear();
        page.figure = 1;
        c.ask();
        pump();
        tap(answerButton());
        pump();
        if (c.waits) {
            CommonLoading::dismiss();
            pump();
        }
        tap(page.confirm);
        pump();
        EXPECT_EQ(page.sent, std::vector<int>{7});
    }
}

// A page whose confirm the answer changes: it rebuilds from what the answer
// set, which hides the confirm, disables it or puts another in its place.
// The confirm tapped in the same turn as the dialog's answer meets the page as
// the answer left it, never the confirm it replaced.
class RebuiltByTheAnswer : public UiKitTest
{
protected:
    enum class Confirm { shown, hidden, disabled, replaced };
    void SetUp() override
    {
        UiKitTest::SetUp();
        makeFrame(QSize(1440, 810), [this] {
            auto* widget = new QWidget;
            auto* layout = new QVBoxLayout(widget);
            layout->addWidget(new Obx([this] {
                auto* region = new QWidget;
                auto* column = new QVBoxLayout(region);
                const Confirm look = confirm.value();
                auto* button =
                    new QPushButton(look == Confirm::replaced ? QStringLiteral("另一个") : QStringLiteral("确认"));
                button->setObjectName(QStringLiteral("confirm"));
                button->setMinimumHeight(300);
                button->setVisible(look != Confirm::hidden);
                button->setEnabled(look != Confirm::disabled);
                const int value = look == Confirm::replaced ? 2 : 1;
                QObject::connect(button, &QPushButton::clicked, [this, value] { sent.push_back(value); });
                column->addWidget(button);
                return region;
            }));
            return widget;
        });
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    QWidget* answerButton() const { return frame->findChild<QWidget*>(QStringLiteral("ok")); }
    QWidget* confirmButton() const { return shownChild(frame.get(), QStringLiteral("confirm")); }

    Rx<Confirm> confirm{Confirm::shown};
    std::vector<int> sent;
};

TEST_F(RebuiltByTheAnswer, TheConfirmTappedBehindTheAnswerIsTheOneItLeft)
{
    struct Case
    {
        const char* what;
        Confirm after;
        std::vector<int> sent;
    };
    const std::vector<Case> cases = {
        {"the answer hides the confirm", Confirm::hidden, {}},
        {"the answer disables it", Confirm::disabled, {}},
        {"the answer puts another in its place", Confirm::replaced, {2}},
        {"the answer leaves it", Confirm::shown, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        confirm.set(Confirm::shown);
        sent.clear();
        pump();
        QCoro::connect(routeResult(GetDialog::show(new SampleDialog(false))), frame.get(),
                       [this, after = c.after](const QVariant& answer) {
                           if (answer.isValid()) confirm.set(after);
                       });
        pump();
        ASSERT_NE(answerButton(), nullptr);
        ASSERT_NE(confirmButton(), nullptr);
        tapsInOneTurn({answerButton(), confirmButton()});
        pump();
        EXPECT_EQ(frame->navigator()->depth(), 1);
        EXPECT_EQ(sent, c.sent);
    }
}

}  // namespace
