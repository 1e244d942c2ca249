// Points deduction limited by the cart of the screen that opened the member
// dialogs, and the archive list's search and paging.

#include "routes/member/member_fixture.h"

#include "widgets/smart_refresh_list_widget.h"
#include "framework/translations.h"
#include "routes/member/dialog/member_archives_dialog.h"
#include "routes/member/dialog/member_point_deduction_dialog.h"
#include "utils/log_util.h"

namespace {

using MemberDeductionTest = MemberDialogsTest;
using MemberArchivesTest = MemberDialogsTest;

const std::string kMemberList = "api/es-server/shop/member/list";

}  // namespace

TEST_F(MemberDeductionTest, TheOpenersCartLimitsTheDeduction)
{
    openWindow();
    ASSERT_TRUE(QCoro::waitFor(member->loginAsync(QStringLiteral("13800000501"))));  // 120 points
    // The retail cart is empty: only the opener's cart may count.
    ASSERT_TRUE(cart->isEmpty());
    const auto open = [&] {
        (void)GetDialog::show(new MemberPointDeductionDialog(openerCart()));
        ASSERT_TRUE(waitShown(QStringLiteral("deductionKeyBoard")));
    };

    // 100 points are worth 1.00: one cent over the cart is refused, equal passes.
    openerPaid = Amount::fromText(QStringLiteral("0.99"));
    open();
    padKeys(QStringLiteral("deductionKeyBoard"), QStringLiteral("K"));
    EXPECT_TRUE(waitToast(trKey(QStringLiteral("str_qsrdhjf")))) << "confirm before a query";
    typeKeys(QStringLiteral("100"));
    tapNamed(QStringLiteral("deductionQueryButton"));
    ASSERT_TRUE(waitToast(trKey(QStringLiteral("str_chaxunchengong"))));
    // The amount row is drawn again on the next turn of the event loop.
    EXPECT_TRUE(waitUntil([&] { return shownText(QStringLiteral("deductionAmount")) == QStringLiteral("1.00"); }));
    padKeys(QStringLiteral("deductionKeyBoard"), QStringLiteral("K"));
    EXPECT_TRUE(waitToast(trKey(QStringLiteral("str_dkjebncgspze"))));
    EXPECT_TRUE(member->deductionAmount.peek().isZero());

    openerPaid = Amount::fromText(QStringLiteral("1.00"));
    // The field edited after the query: the pair of the query is written.
    padKeys(QStringLiteral("deductionKeyBoard"), QStringLiteral("DD"));
    padKeys(QStringLiteral("deductionKeyBoard"), QStringLiteral("5K"));
    ASSERT_TRUE(waitGone(QStringLiteral("deductionKeyBoard")));
    EXPECT_EQ(member->deductionPoints, 100);
    EXPECT_EQ(member->deductionAmount.peek(), Amount::fromText(QStringLiteral("1")));
}

TEST_F(MemberDeductionTest, QueryRefusalsAndOddAnswers)
{
    openWindow();
    ASSERT_TRUE(QCoro::waitFor(member->loginAsync(QStringLiteral("13800000501"))));
    (void)GetDialog::show(new MemberPointDeductionDialog(openerCart()));
    ASSERT_TRUE(waitShown(QStringLiteral("deductionKeyBoard")));

    tapNamed(QStringLiteral("deductionQueryButton"));
    EXPECT_TRUE(waitToast(trKey(QStringLiteral("str_qsrdhjf")))) << "an empty field sends nothing";
    typeKeys(QStringLiteral("121"));
    tapNamed(QStringLiteral("deductionQueryButton"));
    EXPECT_TRUE(waitToast(trKey(QStringLiteral("str_jfyebz")))) << "more than the member's 120 points";

    // Points the back end values at 0, or at a text that is not a number.
    for (const char* points : {"50", "60"}) {
        padKeys(QStringLiteral("deductionKeyBoard"), QStringLiteral("DDD") + QString::fromLatin1(points));
        clearToast();
        tapNamed(QStringLiteral("deductionQueryButton"));
        ASSERT_TRUE(waitToast(trKey(QStringLiteral("str_chaxunchengong")))) << points;
        clearToast();
        padKeys(QStringLiteral("deductionKeyBoard"), QStringLiteral("K"));
        EXPECT_TRUE(waitToast(trKey(QStringLiteral("str_dkjebxdyl")))) << points;
        EXPECT_FALSE(member->deductionPoints) << points;
    }
    // A sixth digit is refused, by the keyboard and by the keypad.
    padKeys(QStringLiteral("deductionKeyBoard"), QStringLiteral("DD12345"));
    typeKeys(QStringLiteral("6"));
    padKeys(QStringLiteral("deductionKeyBoard"), QStringLiteral("7"));
    auto* field = qobject_cast<RawKeyboardBoxWidget*>(shown(QStringLiteral("deductionPointField")));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->display()->text(), QStringLiteral("12345"));
}

TEST_F(MemberArchivesTest, OpeningSearchingAndPaging)
{
    openWindow();
    (void)GetDialog::show(new MemberArchivesDialog(openerCart()));
    ASSERT_TRUE(waitShown(QStringLiteral("memberRow_0")));
    ASSERT_TRUE(waitIdle());
    auto sent = memberRequests(kMemberList);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["query"]["page"], "1");
    EXPECT_EQ(sent[0]["query"]["size"], "20");
    EXPECT_EQ(sent[0]["query"]["shopId"], "101");
    EXPECT_EQ(sent[0]["query"]["key"], "");

    // The row texts: a missing point shows 0, a missing balance 0.00, 5 as 5.00,
    // gender "0" or none shows nothing.
    const auto cellTexts = [&](int row) {
        QStringList texts;
        for (auto* label : shown(QStringLiteral("memberRow_%1").arg(row))->findChildren<CommonTextLabel*>())
            texts << label->text();
        return texts;
    };
    EXPECT_EQ(cellTexts(0).mid(0, 6),
              QStringList({QStringLiteral("13800000501"), QStringLiteral("陈静"), trKey(QStringLiteral("str_nv")),
                           QStringLiteral("1990-05-28"), QStringLiteral("120"), QStringLiteral("100.00")}));
    EXPECT_EQ(cellTexts(2).mid(4, 2), QStringList({QStringLiteral("0"), QStringLiteral("0.00")}));
    EXPECT_EQ(cellTexts(3)[2], QString());
    EXPECT_EQ(cellTexts(4)[2], QString());
    EXPECT_EQ(cellTexts(5)[5], QStringLiteral("5.00"));

    // Pull up twice: pages 2 and 3 (46 members), then the end.
    for (int page = 2; page <= 3; ++page) {
        // The list is rebuilt with each page.
        auto* list = static_cast<SmartRefreshListWidget*>(shown(QStringLiteral("memberArchiveList")));
        ASSERT_NE(list, nullptr);
        list->pullUp();
        ASSERT_TRUE(waitUntil([&] { return memberRequests(kMemberList).size() == size_t(page); }));
        ASSERT_TRUE(waitShown(QStringLiteral("memberRow_%1").arg(page == 2 ? 39 : 45)));
    }
    EXPECT_EQ(memberRequests(kMemberList).back()["query"]["page"], "3");

    // Quick typing sends one request, a second after the last key, from page 1.
    tap(shown(QStringLiteral("memberSearchField"))->findChild<QLineEdit*>());
    typeKeys(QStringLiteral("13900000045"));
    EXPECT_EQ(shown(QStringLiteral("memberSearchField"))->findChild<QLineEdit*>()->text(),
              QStringLiteral("13900000045"));
    EXPECT_EQ(clock.pendingCount(), 1) << "one search waits";
    clock.advance(999);
    flushEvents();
    EXPECT_EQ(memberRequests(kMemberList).size(), 3u);
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return memberRequests(kMemberList).size() == 4u; }));
    sent = memberRequests(kMemberList);
    EXPECT_EQ(sent.back()["query"]["page"], "1");
    EXPECT_EQ(sent.back()["query"]["key"], "13900000045");
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("memberRow_1")) == nullptr; }));
    ASSERT_TRUE(waitShown(QStringLiteral("memberRow_0")));
    EXPECT_EQ(cellTexts(0)[0], QStringLiteral("13900000045"));
}

// The search field is typed or scanned like the log-in's: a customer's pay
// code leaves neither as a search nor into the debug log; a phone number is
// still searched.
TEST_F(MemberArchivesTest, APayCodeInTheSearchIsNeitherSentNorLogged)
{
    openWindow();
    (void)GetDialog::show(new MemberArchivesDialog(openerCart()));
    ASSERT_TRUE(waitShown(QStringLiteral("memberRow_0")));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(memberRequests(kMemberList).size(), 1u);
    // Types into the search (the list rebuilds it) and lets its second of quiet pass.
    const auto search = [&](const QString& text) {
        QWidget* box = shown(QStringLiteral("memberSearchField"));
        ASSERT_NE(box, nullptr);
        auto* field = box->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        field->clear();
        tap(field);
        typeKeys(text);
        clock.advance(MemberArchivesDialog::kSearchDebounceMs);
        flushEvents();
    };

    MLog::Capture log;
    for (const char* code : {"134567890123456789", "284567890123456789"}) {
        SCOPED_TRACE(code);
        clearToast();
        search(QString::fromLatin1(code));
        ASSERT_TRUE(waitToast(trKey(QStringLiteral("str_fkmbncxhy"))));
        EXPECT_EQ(memberRequests(kMemberList).size(), 1u);
        EXPECT_FALSE(log.lines().join(u'\n').contains(QLatin1String(code))) << log.lines().join(u'\n').toStdString();
    }

    search(QStringLiteral("13900000045"));
    ASSERT_TRUE(waitUntil([&] { return memberRequests(kMemberList).size() == 2u; }));
    EXPECT_EQ(memberRequests(kMemberList).back()["query"]["key"], "13900000045");
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("memberRow_1")) == nullptr; }));
    ASSERT_TRUE(waitShown(QStringLiteral("memberRow_0")));
}
