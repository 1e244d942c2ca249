// What is typed into a window while its loading overlay is up (a barcode
// scanner types a code and Enter without looking): held, and handed once the
// wait ends to the field that has the focus then, or named in a lasting
// message when no field of a page that was there takes it. Taps stay
// swallowed meanwhile.
#include "uikit_fixture.h"

#include "framework/common_loading.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/navigator.h"
#include "framework/ui/overlay_slot.h"
#include "support/event_wait.h"
#include "support/screenshot.h"
#include "support/scanner_wedge.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

class HeldScan : public UiKitTest
{
protected:
    // A home page with a scanner field (each Enter takes its code and empties
    // it) and a button counting taps; the window has the keyboard.
    void SetUp() override
    {
        UiKitTest::SetUp();
        makeFrame(QSize(1440, 810), [this] {
            auto* page = new QWidget;
            auto* layout = new QVBoxLayout(page);
            field = new QLineEdit;
            button = new QPushButton(QStringLiteral("pay"));
            button->setMinimumHeight(400);
            layout->addWidget(field);
            layout->addWidget(button);
            QObject::connect(field, &QLineEdit::returnPressed, [this] {
                codes << field->text();
                field->clear();
                if (onCode) onCode();
            });
            QObject::connect(button, &QPushButton::clicked, [this] { ++taps; });
            return page;
        });
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        field->setFocus();
        pump();
        ASSERT_EQ(QApplication::focusWidget(), field);
    }
    OverlaySlot* slot() const { return frame->overlay(); }
    QString refusal(const QString& codes) const { return trArgs(QStringLiteral("str_jzsmwjr"), {codes}); }

    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
    QStringList codes;
    int taps = 0;
    std::function<void()> onCode;
};

TEST_F(HeldScan, CodesScannedDuringAWaitAreTakenInOrderWhenItEndsAndTapsStaySwallowed)
{
    CommonLoading::show();
    scanIntoWindow(frame.get(), QStringLiteral("6925303721367"));
    scanIntoWindow(frame.get(), QStringLiteral("6920459905180"));
    tapAtOnce(button);
    pump();
    EXPECT_TRUE(codes.isEmpty());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(taps, 0);

    // The first code starts a wait of its own: the second waits for its end.
    onCode = [] { CommonLoading::show(); };
    CommonLoading::dismiss();
    ASSERT_TRUE(waitUntil([&] { return !codes.isEmpty(); }));
    pump();
    EXPECT_EQ(codes, QStringList{QStringLiteral("6925303721367")});
    EXPECT_EQ(slot()->kind(), OverlaySlot::Kind::loading);
    onCode = {};
    CommonLoading::dismiss();
    ASSERT_TRUE(waitUntil([&] { return codes.size() == 2; }));
    EXPECT_EQ(codes, (QStringList{QStringLiteral("6925303721367"), QStringLiteral("6920459905180")}));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(slot()->kind(), OverlaySlot::Kind::none);

    // Keys that are no typing act at once; after the wait, typing goes straight on.
    scanIntoWindow(frame.get(), QStringLiteral("69300017"));
    EXPECT_EQ(codes.size(), 3);
}

TEST_F(HeldScan, CodesNoFieldTakesAreNamedInAMessageThatStaysUntilATap)
{
    struct Case
    {
        const char* what;
        // What the end of the wait brings, before the held keys are handed.
        std::function<void()> atTheEnd;
        // What the message names beside the refusal (the wait's own message first).
        QString before;
    };
    const std::vector<Case> cases = {
        {"the focus on a button", [this] { button->setFocus(); }, {}},
        {"a page opened over the field",
         [this] {
             auto* page = new QLineEdit;
             page->setObjectName(QStringLiteral("otherPage"));
             (void)frame->navigator()->push(page);
             pump();
             page->setFocus();
         },
         {}},
        {"a wait that ends with its own message", [this] { button->setFocus(); }, QStringLiteral("请求失败")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        codes.clear();
        CommonLoading::show();
        for (const char* code : {"6921168558032", "6925303721367", "6920459905180", "6921168509256"})
            scanIntoWindow(frame.get(), QString::fromLatin1(code));
        // Half a code, its Enter not yet typed.
        for (const char key : std::string("69288")) QTest::keyClick(frame->windowHandle(), key);
        pump();
        c.atTheEnd();
        if (c.before.isEmpty())
            CommonLoading::dismiss();
        else
            ToastMan::show(c.before);
        QString told = refusal(QStringLiteral("6920459905180、6921168509256、69288"));
        if (!c.before.isEmpty()) told = c.before + QLatin1Char('\n') + told;
        ASSERT_TRUE(waitUntil([&] { return slot()->toastText() == told; })) << slot()->toastText().toStdString();
        EXPECT_TRUE(codes.isEmpty());
        EXPECT_TRUE(field->text().isEmpty());
        if (auto* other = frame->findChild<QLineEdit*>(QStringLiteral("otherPage"))) {
            EXPECT_TRUE(other->text().isEmpty());
        }
        // Long after a toast's time it is still there, until a tap anywhere,
        // which reaches the page.
        clock.advance(OverlaySlot::toastDurationMs * 5);
        pump();
        EXPECT_EQ(slot()->toastText(), told);
        const int tapsBefore = taps;
        if (frame->navigator()->depth() > 1) {
            tapAtOnce(frame.get(), QPoint(5, 5));
        } else {
            tapAtOnce(button);
            EXPECT_EQ(taps, tapsBefore + 1);
        }
        pump();
        EXPECT_EQ(slot()->kind(), OverlaySlot::Kind::none);
        if (frame->navigator()->depth() > 1) frame->navigator()->pop();
        pump();
        field->setFocus();
        pump();
    }
}

// A password typed as the wait holds the window goes to its box as before:
// held, it could be named in the message.
TEST_F(HeldScan, APasswordBoxKeepsItsKeysAndNoMessageNamesThem)
{
    field->setEchoMode(QLineEdit::Password);
    CommonLoading::show();
    scanIntoWindow(frame.get(), QStringLiteral("secret42"));
    button->setFocus();
    CommonLoading::dismiss();
    pump();
    EXPECT_EQ(codes, QStringList{QStringLiteral("secret42")});
    EXPECT_FALSE(slot()->toastText().contains(QStringLiteral("secret42")));
    EXPECT_NE(slot()->kind(), OverlaySlot::Kind::toast);
}

// The message in both languages, three long codes named, whole inside the window.
TEST_F(HeldScan, TheMessageNamesTheCodesInBothLanguages)
{
    for (const char* language : {"zh", "en"}) {
        SCOPED_TRACE(language);
        Translations::setLocale(
            LocaleCode{QString::fromLatin1(language), QString::fromLatin1(strcmp(language, "zh") == 0 ? "CN" : "US")});
        CommonLoading::show();
        for (const char* code : {"220000101250712345", "220000200750212345", "220000300100012345"})
            scanIntoWindow(frame.get(), QString::fromLatin1(code));
        button->setFocus();
        CommonLoading::dismiss();
        const QString told = refusal(QStringLiteral("220000101250712345") + trKey(QStringLiteral("str_mcfgf")) +
                                     QStringLiteral("220000200750212345") + trKey(QStringLiteral("str_mcfgf")) +
                                     QStringLiteral("220000300100012345"));
        ASSERT_TRUE(waitUntil([&] { return slot()->toastText() == told; })) << slot()->toastText().toStdString();
        QWidget* toast = slot()->itemWidget();
        ASSERT_NE(toast, nullptr);
        EXPECT_TRUE(frame->rect().contains(toast->geometry()));
        EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("toast"),
                                  QStringLiteral("held_scan_refused_%1").arg(QString::fromLatin1(language)))
                         .isNull());
        tapAtOnce(button);
        pump();
        field->setFocus();
        pump();
    }
}

}  // namespace
