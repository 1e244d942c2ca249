// What is typed into a window while its loading overlay is up (a barcode
// scanner types a code and Enter without looking): held, and handed once the
// wait ends to the field that has the focus then, or named in a lasting
// message when no field of a page that was there takes it. Taps stay
// swallowed meanwhile.
#include "uikit_fixture.h"

#include "framework/common_loading.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/ui/navigator.h"
#include "framework/ui/overlay_slot.h"
#include "framework/ui/scan_fields.h"
#include "support/event_wait.h"
#include "support/screenshot.h"
#include "support/scanner_wedge.h"
#include "support/window_keys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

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
        // The newest three by their codes, the two before them by their count.
        QString told =
            refusal(QStringLiteral("6920459905180、6921168509256、69288")) + QStringLiteral("（另有2个条码未加入）");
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

// A scanner's keys come a few ms apart: a code may be half typed when the wait
// ends, and a busy window then hands on the rest in one go, before the turn
// on which the held keys would be handed. The held keys go first all the
// same, whether the wait ends quietly or with its own message, and nothing
// typed after them reaches the field in between.
TEST_F(HeldScan, ACodeTypedAcrossTheEndOfAWaitReachesTheFieldWholeAndInOrder)
{
    struct Case
    {
        const char* what;
        std::function<void()> end;
    };
    const std::vector<Case> cases = {
        {"a wait that ends quietly", [] { CommonLoading::dismiss(); }},
        {"a wait that ends with its message", [] { ToastMan::show(QStringLiteral("请求失败")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        codes.clear();
        CommonLoading::show();
        // A whole code, then the first half of the next, key by key.
        scanIntoWindow(frame.get(), QStringLiteral("6925303721367"));
        for (const char key : std::string("698000")) QTest::keyClick(frame->windowHandle(), key);
        pump();
        EXPECT_TRUE(codes.isEmpty());
        const QMetaObject::Connection told = QObject::connect(slot(), &OverlaySlot::loadingEnded, frame.get(), [this] {
            typeAfterThisTurn(frame.get(), QStringLiteral("0003420\n"));
        });
        c.end();
        QObject::disconnect(told);
        ASSERT_TRUE(waitUntil([&] { return codes.size() == 2; })) << codes.join(u',').toStdString();
        pump();
        EXPECT_EQ(codes, (QStringList{QStringLiteral("6925303721367"), QStringLiteral("6980000003420")}));
        EXPECT_TRUE(field->text().isEmpty()) << field->text().toStdString();
        EXPECT_FALSE(slot()->toastText().contains(QStringLiteral("698"))) << slot()->toastText().toStdString();
        slot()->dismiss();
        pump();
    }
}

// A dialog open when the keys came (a member's number being looked up) is no
// place for a scan: once the wait ends with the dialog still there and its
// field focused, the codes are named, and the field keeps what it had, its
// Enter never pressed. A code the wait's end cut in two is named whole: its
// rest, typed after the end, joins it instead of reaching the field.
TEST_F(HeldScan, ADialogOpenBeforeTheKeysCameNeverTakesThem)
{
    struct Case
    {
        const char* what;
        // Typed during the wait, and as it ends.
        QString during;
        QString atTheEnd;
        QString named;
    };
    const QString dish = QStringLiteral("2000000000039");
    const std::vector<Case> cases = {
        {"a code scanned during the wait", dish + QLatin1Char('\n'), {}, dish},
        {"a second code typed across the end of the wait", dish + QStringLiteral("\n692045"),
         QStringLiteral("9905180\n"), dish + trKey(QStringLiteral("str_mcfgf")) + QStringLiteral("6920459905180")},
        {"a code cut in two and a pause", dish + QStringLiteral("\n692045"), QStringLiteral("99"),
         dish + trKey(QStringLiteral("str_mcfgf")) + QStringLiteral("69204599")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* asked = new QLineEdit;
        int submitted = 0;
        QObject::connect(asked, &QLineEdit::returnPressed, [&submitted] { ++submitted; });
        (void)Nav::dialog(asked);
        pump();
        asked->setFocus();
        QTest::keyClicks(asked, QStringLiteral("13700000099"));
        pump();
        ASSERT_EQ(QApplication::focusWidget(), asked);

        CommonLoading::show();
        for (const QChar key : c.during) {
            if (key == QLatin1Char('\n'))
                QTest::keyClick(frame->windowHandle(), Qt::Key_Return);
            else
                QTest::keyClick(frame->windowHandle(), key.toLatin1());
        }
        pump();
        auto ending = std::make_shared<QMetaObject::Connection>();
        *ending = QObject::connect(slot(), &OverlaySlot::loadingEnded, frame.get(), [this, ending, &c] {
            QObject::disconnect(*ending);
            if (!c.atTheEnd.isEmpty()) typeAfterThisTurn(frame.get(), c.atTheEnd);
        });
        ToastMan::show(QStringLiteral("未查询到该会员"));
        const QString told = QStringLiteral("未查询到该会员\n") + refusal(c.named);
        pump();
        // A pause of the scanner ends its code.
        clock.advance(OverlaySlot::codeGapMs);
        ASSERT_TRUE(waitUntil([&] { return slot()->toastText() == told; })) << slot()->toastText().toStdString();
        EXPECT_EQ(asked->text(), QStringLiteral("13700000099"));
        EXPECT_EQ(submitted, 0);
        EXPECT_TRUE(codes.isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), asked);
        // Typing after the code reaches the field again.
        QTest::keyClick(frame->windowHandle(), '7');
        EXPECT_EQ(asked->text(), QStringLiteral("137000000997"));
        slot()->dismiss();
        frame->navigator()->pop();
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

// The field with the focus as the wait ends holds a number (a settlement's
// cash box): a code scanned during the wait is named and never typed into
// it, while what was typed by hand during the wait is handed on as ever.
TEST_F(HeldScan, ACodeHeldIsNeverHandedToAFieldThatRefusesCodes)
{
    ScanFields::mark(
        field, ScanFields::Kind::refusesCodes, [this] { return field->text(); },
        [this](const QString& text) { field->setText(text); });
    CommonLoading::show();
    WindowKeys::typeKeyByKey(frame.get(), QStringLiteral("12"), WindowKeys::kHandMsPerKey);
    CommonLoading::dismiss();
    ASSERT_TRUE(waitUntil([&] { return field->text() == QStringLiteral("12"); }));

    CommonLoading::show();
    scanIntoWindow(frame.get(), QStringLiteral("6925303721367"));
    CommonLoading::dismiss();
    ASSERT_TRUE(waitUntil([&] { return slot()->toastText() == refusal(QStringLiteral("6925303721367")); }))
        << slot()->toastText().toStdString();
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    EXPECT_TRUE(codes.isEmpty());
}
