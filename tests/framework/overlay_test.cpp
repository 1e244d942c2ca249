// The window's one overlay slot: toasts and the loading overlay.
#include "uikit_fixture.h"

#include "framework/common_loading.h"
#include "framework/common_loading_proxy.h"
#include "framework/toast_man.h"
#include "framework/ui/overlay_slot.h"
#include "support/event_wait.h"
#include "support/qt_warning_catcher.h"

#include <QDialog>
#include <QPaintEvent>
#include <QPushButton>
#include <QWindow>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

class Overlay : public UiKitTest
{
protected:
    // A window whose home page is one big button counting taps.
    void SetUp() override
    {
        UiKitTest::SetUp();
        makeFrame(QSize(1440, 810), [this] {
            button = new QPushButton(QStringLiteral("pay"));
            QObject::connect(button, &QPushButton::clicked, [this] { ++taps; });
            return button;
        });
    }
    OverlaySlot::Kind kind() const { return frame->overlay()->kind(); }
    // A tap through the window, which finds the widget under it. At once,
    // spinner or not: these taps are meant for the overlay, which the
    // finger's `tap` would wait out.
    void tapWindow(QPoint at) { tapAtOnce(frame.get(), at); }
    void tapButton() { tapWindow(frame->rect().center()); }

    QPushButton* button = nullptr;
    int taps = 0;
};

TEST_F(Overlay, LoadingSwallowsEveryTapAndAToastLetsThemThrough)
{
    tapButton();
    EXPECT_EQ(taps, 1);
    CommonLoading::show();
    tapButton();
    // Far from the panel in the middle, too.
    tapWindow(QPoint(5, 5));
    tapWindow(QPoint(frame->width() - 5, frame->height() - 5));
    EXPECT_EQ(taps, 1);
    ToastMan::show(QStringLiteral("saved"));
    EXPECT_EQ(kind(), OverlaySlot::Kind::toast);
    tapButton();
    EXPECT_EQ(taps, 2);
}

TEST_F(Overlay, AToastLastsTwoSecondsAndTheNewestWins)
{
    ToastMan::show(QStringLiteral("first"));
    clock.advance(1500);
    ToastMan::show(QStringLiteral("second"));
    clock.advance(1999);
    EXPECT_EQ(kind(), OverlaySlot::Kind::toast);
    EXPECT_EQ(frame->overlay()->toastText(), QStringLiteral("second"));
    clock.advance(1);
    EXPECT_EQ(kind(), OverlaySlot::Kind::none);
}

TEST_F(Overlay, OneSlotForToastAndLoading)
{
    // A toast shown over the loading overlay removes it at once; a later hide
    // of the loading leaves the toast its full two seconds.
    CommonLoading::show();
    ToastMan::show(QStringLiteral("failed"));
    EXPECT_EQ(kind(), OverlaySlot::Kind::toast);
    CommonLoading::dismiss();
    EXPECT_EQ(kind(), OverlaySlot::Kind::toast);
    clock.advance(1999);
    EXPECT_EQ(frame->overlay()->toastText(), QStringLiteral("failed"));
    clock.advance(1);
    EXPECT_EQ(kind(), OverlaySlot::Kind::none);
    // Hiding first and then toasting leaves the toast its two seconds.
    CommonLoading::show();
    CommonLoading::dismiss();
    ToastMan::show(QStringLiteral("failed"));
    clock.advance(1999);
    EXPECT_EQ(kind(), OverlaySlot::Kind::toast);
    // Loading replaces a toast, and the toast's timer no longer matters.
    CommonLoading::show();
    clock.advance(5000);
    EXPECT_EQ(kind(), OverlaySlot::Kind::loading);
}

// What the window shows of the slot: its items among the window's children.
int shownItems(QWidget* window)
{
    int shown = 0;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString name = child->objectName();
        if ((name == QStringLiteral("toast") || name == QStringLiteral("loading")) && child->isVisible()) ++shown;
    }
    return shown;
}

TEST_F(Overlay, FadesShowOneItemDrawnOnceInsideTheWindow)
{
    // With the fades running, a dismissed item fading out is removed as soon
    // as another item shows, and painting an item while it fades is clean.
    Transitions::setEnabled(true);
    QtWarningCatcher warnings;
    CommonLoading::show();
    (void)frame->grab();
    CommonLoading::dismiss();
    ToastMan::show(QStringLiteral("failed"));
    EXPECT_EQ(shownItems(frame.get()), 1);
    (void)frame->grab();
    CommonLoading::show();
    EXPECT_EQ(shownItems(frame.get()), 1);
    const QImage picture = frame->grab().toImage();
    // The panel is drawn in the centre only: the bottom-right corner stays the page.
    const QWidget* item = frame->overlay()->itemWidget();
    ASSERT_NE(item, nullptr);
    EXPECT_LE((item->geometry().center() - frame->rect().center()).manhattanLength(), 2);
    EXPECT_EQ(picture.pixelColor(picture.width() - 5, picture.height() - 5),
              button->grab().toImage().pixelColor(button->width() - 5, button->height() - 5));
    pump();
    Transitions::setEnabled(false);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.report();
}

// The loading overlay takes the taps of the whole window, but its showing, a
// turn of its spinner, a step of its fades and its going draw its panel again,
// not the page under it.
TEST_F(Overlay, SpinnerAndFadesRepaintThePanelNotThePageUnderIt)
{
    Transitions::setEnabled(true);
    // A widget of the page in a corner, far from the panel in the middle.
    auto* corner = new QWidget(button);
    corner->setGeometry(10, 10, 120, 60);
    corner->show();
    PaintCounter cornerPaints(corner);
    ASSERT_TRUE(waitUntil([&] { return cornerPaints.paints > 0; }, kWaitLimit, "the page painted"));
    flushEvents();

    struct Phase
    {
        const char* what;
        std::function<void()> start;
    };
    const std::vector<Phase> phases = {
        {"fading in and turning", [] { CommonLoading::show(); }},
        {"fading out", [] { CommonLoading::dismiss(); }},
    };
    for (const Phase& phase : phases) {
        QWidget* item = frame->overlay()->itemWidget();
        if (!item) item = frame->findChild<QWidget*>(QStringLiteral("loading"));
        const int before = cornerPaints.paints;
        phase.start();
        if (!item) item = frame->overlay()->itemWidget();
        ASSERT_NE(item, nullptr) << phase.what;
        PaintCounter itemPaints(item);
        ASSERT_TRUE(waitUntil([&] { return itemPaints.paints >= 4; }, kWaitLimit, phase.what));
        EXPECT_EQ(cornerPaints.paints, before) << phase.what;
    }
    const int before = cornerPaints.paints;
    ASSERT_TRUE(waitUntil([&] { return frame->overlay()->idle(); }, kWaitLimit, "the overlay gone"));
    pump();
    flushEvents();
    EXPECT_EQ(cornerPaints.paints, before) << "going";
    tapButton();
    EXPECT_EQ(taps, 1) << "the page takes taps again";
    Transitions::setEnabled(false);
}

// The loading overlay takes what the window receives, and only that: a dialog
// window of its own above it keeps its taps, and a press the overlay took has
// its release taken too, while a press the page had keeps its release.
TEST_F(Overlay, LoadingTakesTheWindowsTapsNotThoseOfADialogAboveIt)
{
    auto* dialog = new QDialog(frame.get());
    auto* ok = new QPushButton(QStringLiteral("ok"), dialog);
    ok->setGeometry(0, 0, 200, 80);
    dialog->resize(200, 80);
    int oks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
    dialog->show();
    ASSERT_TRUE(waitUntil([&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); }, kWaitLimit,
                          "the dialog shown"));
    CommonLoading::show();
    tapAtOnce(dialog, QPoint(100, 40));
    EXPECT_EQ(oks, 1);
    tapButton();
    EXPECT_EQ(taps, 0);
    delete dialog;

    const QPoint centre = frame->rect().center();
    // Pressed under the overlay, released after it went: no tap.
    QTest::mousePress(frame->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    CommonLoading::dismiss();
    pump();
    QTest::mouseRelease(frame->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(button->isDown());
    // Pressed before the overlay, released under it: the page's tap.
    QTest::mousePress(frame->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    CommonLoading::show();
    QTest::mouseRelease(frame->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(taps, 1);
    CommonLoading::dismiss();
    pump();
    tapButton();
    EXPECT_EQ(taps, 2);
}

// A press the overlay took whose release went to a modal window opened in
// between (the main window never saw it): the page's next taps are whole.
TEST_F(Overlay, APressReleasedInAModalWindowEatsNoLaterTap)
{
    const QPoint centre = frame->rect().center();
    CommonLoading::show();
    QTest::mousePress(frame->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    auto* dialog = new QDialog(frame.get());
    dialog->setModal(true);
    dialog->resize(200, 80);
    dialog->show();
    ASSERT_TRUE(waitUntil([&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); }, kWaitLimit,
                          "the dialog shown"));
    QTest::mouseRelease(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    delete dialog;
    CommonLoading::dismiss();
    pump();

    tapButton();
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(button->isDown()) << "its release reached the page";
    tapButton();
    EXPECT_EQ(taps, 2);
}

TEST_F(Overlay, EmptyToastIsADarkPanelInTheMiddle)
{
    ToastMan::show(std::nullopt);
    QWidget* panel = frame->overlay()->itemWidget();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry().center().y(), frame->rect().center().y());
    ToastMan::show(QStringLiteral("top"));
    EXPECT_LT(frame->overlay()->itemWidget()->geometry().center().y(), frame->height() / 3);
}

TEST_F(Overlay, ErrorMessagesAndProxies)
{
    ToastMan::showErrorMessage(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_EQ(frame->overlay()->toastText(), QStringLiteral("请求失败"));
    int shown = 0;
    CommonLoadingProxy proxy([&] { ++shown; }, {});
    proxy.showLoading();
    proxy.hideLoading();  // no hide action: nothing happens
    EXPECT_EQ(shown, 1);
    CommonLoadingProxy empty;
    empty.showLoading();
    empty.hideLoading();
}

}  // namespace
