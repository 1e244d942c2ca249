// The member log-in dialog against the sample back end: phone and card
// numbers, refusals, the archive list over it, log-out, and the close-all rule
// with two and three member dialogs stacked.

#include "routes/member/member_fixture.h"

#include "framework/ui/message_text.h"
#include "routes/member/dialog/member_archives_dialog.h"
#include "routes/member/dialog/member_info_dialog.h"
#include "routes/member/dialog/member_login_dialog.h"
#include "routes/member/handler/member_event_handler.h"
#include "support/heap_use.h"
#include "support/text_fit.h"
#include "support/thread_cpu_timer.h"

#include <QVariantAnimation>

// The settlement fixture's back end, defined once per test program.
SampleBackendProcess* SettlementScreenTest::backend = nullptr;

namespace {

using MemberLoginTest = MemberDialogsTest;

// The text of the log-in input, as the keys left it.
QString loginInputText(QWidget* frame)
{
    // The cast gives null when the input is not shown or is of another type. The marker text then
    // makes a comparison fail with a readable value instead of a crash.
    auto* field = qobject_cast<RawKeyboardBoxWidget*>(shownChild(frame, QStringLiteral("memberLoginInput")));
    return field ? field->display()->text() : QStringLiteral("<no input>");
}

}  // namespace

TEST_F(MemberLoginTest, PhoneOrCardNumberLogsTheMemberInAndClosesTheDialog)
{
    openWindow();
    struct Case
    {
        const char* typed;
        bool onKeypad;
        int64_t memberId;  // 0: not found
    };
    // 11 digits from 13 to 19 are a phone; 12..., ten digits and six digits a card.
    const Case cases[] = {
        {"13800000501", false, 501}, {"12800000501", true, 501}, {"1390000507", false, 507},
        {"880506", true, 506},       {"13812345678", false, 0},
    };
    // One window serves all the cases, so each starts by logging out and clearing the toast;
    // otherwise the waits below could be met by the previous case's result.
    for (const Case& c : cases) {
        member->logout();
        clearToast();
        MemberLoginDialog::show(openerCart());
        // typeKeys sends its keys to whatever widget has the focus, so typing must not begin
        // before the input has it.
        ASSERT_TRUE(waitFocusIn(QStringLiteral("memberLoginInput")));
        if (c.onKeypad)
            padKeys(QStringLiteral("memberLoginKeyBoard"), QString::fromLatin1(c.typed) + QStringLiteral("K"));
        else {
            typeKeys(QString::fromLatin1(c.typed) + QStringLiteral("a.,"));
            EXPECT_EQ(loginInputText(frame), QString::fromLatin1(c.typed)) << "letters and punctuation are ignored";
            pressKey(Qt::Key_Return);
        }
        if (c.memberId == 0) {
            ASSERT_TRUE(waitToast(trKey(QStringLiteral("str_cxhyxxyc")))) << c.typed;
            EXPECT_FALSE(member->isMemberLogin());
            EXPECT_EQ(loginInputText(frame), QString::fromLatin1(c.typed)) << "the entry stays for a correction";
            // A number that is not found leaves the dialog open, so it is closed by hand before
            // the next case opens a new one.
            tapNamed(QStringLiteral("memberCloseButton"));
            ASSERT_TRUE(waitGone(QStringLiteral("memberLoginPanel")));
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return member->isMemberLogin(); })) << c.typed;
        EXPECT_EQ(member->loggedInMember()->id, c.memberId) << c.typed;
        ASSERT_TRUE(waitGone(QStringLiteral("memberLoginPanel"))) << c.typed;
    }
    // The one route left is the page itself, so no dialog of the five cases was left on the stack.
    EXPECT_EQ(routeCount(), 1);
}

TEST_F(MemberLoginTest, EmptyEntryAndRefusedStatusesKeepTheDialogOpen)
{
    openWindow();
    MemberLoginDialog::show(openerCart());
    ASSERT_TRUE(waitShown(QStringLiteral("memberLoginKeyBoard")));
    // Delete on an empty entry changes nothing, and confirming the still empty entry brings the
    // prompt for a number.
    padKeys(QStringLiteral("memberLoginKeyBoard"), QStringLiteral("DK"));
    EXPECT_TRUE(waitToast(trKey(QStringLiteral("str_qsrusjh"))));

    struct Case
    {
        const char* phone;
        const char* statusKey;
    };
    // The third member's status has no text of its own, so the message is expected with an empty
    // string in the status's place.
    const Case cases[] = {{"13800000502", "str_guashi"}, {"13800000504", "str_zuofei"}, {"13800000505", nullptr}};
    for (const Case& c : cases) {
        clearToast();
        // A refused number stays in the input, so eleven deletes remove its eleven digits before
        // the next is typed. In the first round the entry is already empty and they do nothing.
        padKeys(QStringLiteral("memberLoginKeyBoard"),
                QStringLiteral("DDDDDDDDDDD") + QString::fromLatin1(c.phone) + QStringLiteral("K"));
        const QString status = c.statusKey ? trKey(QLatin1String(c.statusKey)) : QString();
        ASSERT_TRUE(waitToast(trArgs(QStringLiteral("str_ghyztywfdl"), {status}))) << c.phone;
        EXPECT_FALSE(member->isMemberLogin());
        EXPECT_TRUE(shown(QStringLiteral("memberLoginPanel")));
    }
}

// A look-up refused with a message of a million characters: the toast shows
// a few lines of it, cut with "…", inside the window, at once and drawn, and
// the window's thread spends little time and memory on it (laid out whole,
// it took seconds of the window's thread and a gigabyte for a picture of the
// toast taller than the window, and nothing was drawn).
TEST_F(MemberLoginTest, AMillionCharacterRefusalShowsAFewLinesAtOnce)
{
    openWindow();
    // The switch takes the length of the refusal message; 0, set near the end of the test, turns
    // the refusal off again.
    control("sample/members/switches", {{"refuseFind", 1000000}});
    MemberLoginDialog::show(openerCart());
    ASSERT_TRUE(waitFocusIn(QStringLiteral("memberLoginInput")));
    typeKeys(QStringLiteral("13800000501"));
    clearToast();
    // The expected start runs past the first sentence into the next one, so it also shows that the
    // text goes on after the first full stop.
    const QString start = QStringLiteral("该会员卡已停用，请联系门店处理。该会员卡已停用");

    // The measurements start after the dialog is open and the number typed, so they cover only the
    // look-up, the toast's layout and its drawing.
    const int64_t heapBefore = heapInUse();
    ThreadCpuTimer cpu;
    pressKey(Qt::Key_Return);
    // The limit is generous so that a slow layout is reported by the time check below, with its
    // figure, and not merely as a wait that ran out.
    ASSERT_TRUE(waitUntil([&] { return toast().startsWith(start); }, std::chrono::seconds(60)));
    QWidget* item = frame->overlay()->itemWidget();
    ASSERT_NE(item, nullptr);
    // Drawn as the window draws it, once faded in (its fade is gone).
    ASSERT_TRUE(waitUntil([&] { return item->findChild<QVariantAnimation*>() == nullptr; }, kWaitLimit, "the fade"));
    const QImage picture =
        shootShowing(frame, QStringLiteral("toast"), QStringLiteral("member_refusal_of_a_million_characters"));
    // Read after the picture is taken, so that the cost of drawing the toast is included in both
    // figures.
    const qint64 cpuMs = cpu.elapsed();
    const int64_t heapGrowth = heapInUse() - heapBefore;

    EXPECT_LT(cpuMs, 800) << "the window's thread, from the key to the toast drawn";
    // 64 shifted left by 20 bits is 64 MiB, or 67,108,864 bytes.
    EXPECT_LT(heapGrowth, int64_t(64) << 20) << "bytes held with the toast shown";
    // From here to the end of the test this string hides the fixture's shown() method of the same
    // name.
    const QString shown = frame->overlay()->shownText();
    // The text as shown, a few lines of the message and "…"; reported by its size and ends.
    const std::string told = std::to_string(shown.size()) + " characters: " + shown.left(100).toStdString() + " ... " +
                             shown.right(40).toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << told;
    // Line breaks are counted, so one is added to get lines: two breaks make three lines.
    EXPECT_LE(shown.count(QLatin1Char('\n')) + 1, kMessageParagraphLines) << told;
    EXPECT_TRUE(shown.startsWith(start)) << told;
    // The extra character allows for the "…" that ends a shortened message.
    EXPECT_LE(toast().size(), kMessageCharacters + 1);
    // Inside the window, far from covering it.
    EXPECT_TRUE(frame->rect().contains(item->geometry()));
    EXPECT_LE(item->height(), frame->height() / 3);
    // The dark panel is on the picture.
    const QColor panel = picture.pixelColor(item->geometry().topLeft() + QPoint(item->width() / 2, 3));
    // The sampled point lies in the middle of the toast's width, 3 pixels below its top edge.
    // Lightness runs from 0 to 255, so a value under 80 means that the dark panel was really
    // painted there.
    EXPECT_LT(panel.lightness(), 80);
    EXPECT_FALSE(member->isMemberLogin());

    // The next look-up answers as ever.
    control("sample/members/switches", {{"refuseFind", 0}});
    // The refused number is still in the input and the input still has the focus, so Enter alone
    // sends the look-up again.
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return member->isMemberLogin(); }));
}

TEST_F(MemberLoginTest, ArchiveListTakesTheKeysAndItsLoginClosesBothDialogs)
{
    openWindow();
    MemberLoginDialog::show(openerCart());
    ASSERT_TRUE(waitFocusIn(QStringLiteral("memberLoginInput")));
    // An unfinished number is left in the input on purpose: the checks below compare against it to
    // see where later keys went.
    typeKeys(QStringLiteral("138"));
    tapNamed(QStringLiteral("memberArchiveButton"));
    ASSERT_TRUE(waitShown(QStringLiteral("memberRow_0")));
    ASSERT_TRUE(waitIdle());
    // Typed while the list is open: not into the log-in input.
    tap(shown(QStringLiteral("memberSearchField"))->findChild<QLineEdit*>());
    typeKeys(QStringLiteral("0501"));
    EXPECT_EQ(loginInputText(frame), QStringLiteral("138"));

    tapNamed(QStringLiteral("memberBackButton"));
    ASSERT_TRUE(waitGone(QStringLiteral("memberArchivesPanel")));
    ASSERT_TRUE(waitFocusIn(QStringLiteral("memberLoginInput")));
    // One digit more turns "138" into "1380", which shows both that the earlier entry was kept and
    // that new keys are appended to it.
    typeKeys(QStringLiteral("0"));
    EXPECT_EQ(loginInputText(frame), QStringLiteral("1380")) << "the log-in input takes keys again";

    tapNamed(QStringLiteral("memberArchiveButton"));
    ASSERT_TRUE(waitShown(QStringLiteral("memberRowLogin")));
    ASSERT_TRUE(waitIdle());
    // The button is looked up inside row 0, which ties the tap to the member whose phone is
    // checked below.
    tap(shown(QStringLiteral("memberRow_0"))->findChild<QWidget*>(QStringLiteral("memberRowLogin")));
    ASSERT_TRUE(waitUntil([&] { return member->isMemberLogin(); }));
    EXPECT_EQ(member->loggedInMember()->phone, "13800000501");
    // The page, the log-in dialog and the archive list make three routes; both dialogs must go,
    // which leaves one.
    ASSERT_TRUE(waitUntil([&] { return routeCount() == 1; }));
}

TEST_F(MemberLoginTest, OneCloseEventClosesEveryStackedMemberDialog)
{
    openWindow();
    // One means the log-in dialog alone, two adds the archive list over it, and three adds the
    // details opened from a row of that list.
    for (int stacked : {1, 2, 3}) {
        MemberLoginDialog::show(openerCart());
        ASSERT_TRUE(waitShown(QStringLiteral("memberLoginPanel")));
        if (stacked >= 2) {
            tapNamed(QStringLiteral("memberArchiveButton"));
            ASSERT_TRUE(waitShown(QStringLiteral("memberRow_0")));
            ASSERT_TRUE(waitIdle());
        }
        if (stacked >= 3) {
            tap(shown(QStringLiteral("memberRow_0")));
            ASSERT_TRUE(waitShown(QStringLiteral("memberInfoPanel")));
            ASSERT_TRUE(waitIdle());
        }
        // The page under the dialogs counts as a route too, so three stacked dialogs make four.
        // Checking this first ensures that the later drop to one really closes them all.
        ASSERT_EQ(routeCount(), 1 + stacked);
        // The close button of the top-most one closes them all.
        QList<QWidget*> closes;
        // Each open dialog has a close button of the same name. Children are found in the order
        // they were added, so the last visible one belongs to the dialog opened last.
        for (QWidget* button : frame->findChildren<QWidget*>(QStringLiteral("memberCloseButton")))
            if (button->isVisible()) closes << button;
        ASSERT_FALSE(closes.isEmpty());
        tap(closes.last());
        ASSERT_TRUE(waitUntil([&] { return routeCount() == 1; })) << stacked << " stacked";
        // Reaching one route is not enough: a close that went on for one step too many would take
        // the page away a moment later. The count must therefore stay at one for 200 ms.
        EXPECT_FALSE(holdsWithin([&] { return routeCount() != 1; }, std::chrono::milliseconds(200)))
            << "the page under the member dialogs stays";
    }
}

TEST_F(MemberLoginTest, DetailsOfTheTillsMemberLogOut)
{
    openWindow();
    // The member is logged in directly, without the dialog; waitFor runs the event loop until the
    // log-in has finished and hands back its result.
    ASSERT_TRUE(QCoro::waitFor(member->loginAsync(QStringLiteral("13800000501"))));
    MemberInfoDialog::show(QStringLiteral("13800000501"), openerCart());
    ASSERT_TRUE(waitShown(QStringLiteral("memberLogoutButton")));
    ASSERT_TRUE(waitIdle());
    // The details were opened for the member already logged in at the till, so they offer log-out
    // and deduction but neither log-in, editing nor a way back to a list.
    EXPECT_FALSE(shown(QStringLiteral("memberBackButton"))) << "opened from a cart page";
    EXPECT_FALSE(shown(QStringLiteral("memberEditButton")));
    EXPECT_FALSE(shown(QStringLiteral("memberLoginButton")));
    EXPECT_TRUE(shown(QStringLiteral("memberDeductionButton")));
    tapNamed(QStringLiteral("memberLogoutButton"));
    // Checked without a wait: the log-out takes effect during the tap itself, while the closing of
    // the dialog is waited for.
    EXPECT_FALSE(member->isMemberLogin());
    ASSERT_TRUE(waitUntil([&] { return routeCount() == 1; }));
}

// A member logged in at a till or a table: the details dialog with all its
// buttons shows every text whole in both languages.
TEST_F(MemberLoginTest, TheDetailsOfALoggedInMemberShowEveryTextWhole)
{
    for (const LocaleCode& language : bothLanguages()) {
        // The window is built again for each language, so that all its texts are created in that
        // language and not switched afterwards.
        reopenIn(language);
        ASSERT_TRUE(QCoro::waitFor(member->loginAsync(QStringLiteral("13800000501"))));
        MemberInfoDialog::show(QStringLiteral("13800000501"), openerCart());
        ASSERT_TRUE(waitShown(QStringLiteral("memberLogoutButton")));
        ASSERT_TRUE(waitIdle());
        // Positions and sizes are compared below, so any running transition must have ended first.
        ASSERT_TRUE(waitUntil([&] { return transitionsDone(); }));
        QWidget* panel = shown(QStringLiteral("memberInfoPanel"));
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(shootShowing(frame, QStringLiteral("memberInfoPanel"),
                                  QStringLiteral("member_details_logged_in_") + language.language)
                         .isNull());
        int texts = 0;
        for (CommonTextLabel* label : panel->findChildren<CommonTextLabel*>()) {
            if (!label->isVisible() || label->text().trimmed().isEmpty()) continue;
            ++texts;
            // An empty result means that nothing is cut. Each label is measured against its own
            // line limit, and a word broken across two lines counts as a failure too.
            EXPECT_EQ(textCutIn(label, label->maxLines()), "") << language.language.toStdString();
            EXPECT_EQ(wordSplitIn(label), "") << language.language.toStdString();
        }
        // Guards the loop above, which would pass without checking anything if no label were
        // found.
        EXPECT_GE(texts, 10);
        // Every button inside the panel, its caption inside it, no button over another.
        QList<QRect> buttons;
        for (const char* button :
             {"memberTimesCardButton", "memberDeductionButton", "memberRechargeButton", "memberLogoutButton"}) {
            QWidget* widget = shown(QLatin1String(button));
            ASSERT_NE(widget, nullptr) << button;
            // Each button's area is converted to the panel's coordinates, so buttons with
            // different parents can be compared with one another.
            const QRect area(widget->mapTo(panel, QPoint()), widget->size());
            EXPECT_TRUE(panel->rect().contains(area)) << button;
            // Comparing with the earlier buttons only is enough: each of the six pairs among the
            // four buttons is checked once.
            for (const QRect& other : buttons) EXPECT_FALSE(area.intersects(other)) << button;
            buttons << area;
            auto* caption = widget->findChild<CommonTextLabel*>();
            ASSERT_NE(caption, nullptr) << button;
            EXPECT_TRUE(widget->rect().contains(QRect(caption->mapTo(widget, QPoint()), caption->size()))) << button;
        }
        // The next round deletes the window, so the member is logged out and the dialogs are
        // closed before it begins.
        member->logout();
        MemberEventHandler::closeAllMemberPage();
        ASSERT_TRUE(waitUntil([&] { return routeCount() == 1; }));
    }
}

TEST_F(MemberLoginTest, Screenshots)
{
    for (const LocaleCode& language : bothLanguages()) {
        reopenIn(language);
        // The language code goes into each picture's name, so the second round does not overwrite
        // the pictures of the first.
        const QString suffix = QLatin1Char('_') + language.language;
        MemberLoginDialog::show(openerCart());
        ASSERT_TRUE(waitFocusIn(QStringLiteral("memberLoginInput")));
        // The number is typed only to fill the input for the picture. Enter is never pressed, so
        // nobody is logged in when the details open below.
        typeKeys(QStringLiteral("13800000501"));
        ASSERT_TRUE(waitUntil([&] { return transitionsDone(); }));
        EXPECT_FALSE(
            shootShowing(frame, QStringLiteral("memberLoginPanel"), QStringLiteral("member_login") + suffix).isNull());
        MemberEventHandler::closeAllMemberPage();
        ASSERT_TRUE(waitUntil([&] { return routeCount() == 1; }));

        MemberInfoDialog::show(QStringLiteral("13800000501"), openerCart());
        ASSERT_TRUE(waitShown(QStringLiteral("memberInfoPanel")));
        // The panel can be shown before its data has arrived; the member's name appearing is the
        // sign that the answer was filled in.
        ASSERT_TRUE(waitUntil([&] { return shownText(QStringLiteral("memberInfoName")) == QStringLiteral("陈静"); }));
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(waitUntil([&] { return transitionsDone(); }));
        EXPECT_FALSE(
            shootShowing(frame, QStringLiteral("memberInfoRows"), QStringLiteral("member_details") + suffix).isNull());
        // Every row shows whole, the creation time and the birthday among them.
        int rows = 0;
        for (QWidget* label : frame->findChildren<QWidget*>(QStringLiteral("memberInfoRowText")))
            if (label->isVisible()) {
                ++rows;
                // A row's text may wrap over up to three lines before it counts as cut.
                EXPECT_EQ(textCutIn(label, 3), "");
            }
        EXPECT_GE(rows, 4);
        MemberEventHandler::closeAllMemberPage();
        ASSERT_TRUE(waitUntil([&] { return routeCount() == 1; }));
    }
}

TEST_F(MemberLoginTest, APayCodeScannedIntoTheDialogNeverLeavesAsALookUp)
{
    openWindow();
    // memberRequests compares whole paths, so it finds a look-up only if this text matches
    // exactly. The last check, which finds one request under the same path, shows that the empty
    // results in the loop do not come from a mismatch.
    const std::string findPrefix = "api/es-server/shop/member/findByPhone//";
    // A scanner types a code as digit keys ended by Enter; the keypad is typed by taps.
    struct Case
    {
        const char* code;
        bool onKeypad;
    };
    // All the codes have 18 digits. The first begins with 13 just as a phone number does, so the
    // leading digits alone cannot tell the two apart. The third case enters that same code by the
    // keypad, which must be refused like a scan.
    const Case cases[] = {{"134567890123456789", false}, {"284567890123456789", false}, {"134567890123456789", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        clearToast();
        MemberLoginDialog::show(openerCart());
        ASSERT_TRUE(waitFocusIn(QStringLiteral("memberLoginInput")));
        if (c.onKeypad) {
            padKeys(QStringLiteral("memberLoginKeyBoard"), QString::fromLatin1(c.code) + QStringLiteral("K"));
        } else {
            typeKeys(QString::fromLatin1(c.code));
            pressKey(Qt::Key_Return);
        }
        ASSERT_TRUE(waitToast(trKey(QStringLiteral("str_fkmbncxhy"))));
        EXPECT_FALSE(member->isMemberLogin());
        // Looked at only after the toast, when the entry has been dealt with. The requests are
        // read from the back end's whole record, so an empty list also covers the rounds before.
        EXPECT_TRUE(memberRequests(findPrefix).empty());
        EXPECT_TRUE(shown(QStringLiteral("memberLoginPanel")));
        tapNamed(QStringLiteral("memberCloseButton"));
        ASSERT_TRUE(waitGone(QStringLiteral("memberLoginPanel")));
    }
    // A member's number is still looked up.
    MemberLoginDialog::show(openerCart());
    ASSERT_TRUE(waitFocusIn(QStringLiteral("memberLoginInput")));
    typeKeys(QStringLiteral("13800000501"));
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return member->isMemberLogin(); }));
    // Exactly one request, for the number just typed: none of the three codes was sent as a
    // look-up.
    EXPECT_EQ(memberRequests(findPrefix).size(), 1u);
}
