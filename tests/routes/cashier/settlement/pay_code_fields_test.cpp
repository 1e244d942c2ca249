// A customer's pay code scanned into a field that is no pay field: the member
// login field and the amount boxes of the settlement screen, and a number
// dialog's amount box. A scanner types the code as digit keys and Enter; the
// code must reach no request and no log line, and the field goes back to its
// text from before the scan.
#include "routes/cashier/settlement/settlement_screen_fixture.h"

#include "routes/cashier/common/dialog/petty_cash_dialog.h"
#include "routes/cashier/settlement/pages/settlement_main_page.h"
#include "routes/cashier/settlement/pages/settle_common_page.h"
#include "routes/cashier/settlement/widget/settle_text_field_controller.h"
#include "utils/log_util.h"
#include "widgets/raw_keyboard_text_field_controller.h"

#include <QApplication>

#include <functional>
#include <string>

namespace {

// One row of the table: a field, how to reach it and how to read it back. The test calls open
// first, then text, types the code and ends with submit; a null submit means the Return key. The
// functions take the base fixture because PayCodeFieldsTest is declared further down and itself
// needs this type.
struct PayCodeField
{
    // Ends up in the test's name, so it must be unique in the table and hold only letters, digits
    // and underscores.
    const char* name;
    const char* code;
    // Opens the field's screen and gives the field its focus; returns the field.
    std::function<QWidget*(SettlementScreenTest&)> open;
    // The field's text.
    std::function<QString(SettlementScreenTest&)> text;
    // Instead of the scanner's Enter after the code: what the cashier does to
    // send it (a scanner set to end codes with nothing).
    std::function<void(SettlementScreenTest&)> submit;
};

// googletest finds this through the argument's type, so a failing row is printed by its name and
// not as raw bytes.
void PrintTo(const PayCodeField& field, std::ostream* out)
{
    *out << field.name;
}

// The using lines make these inherited members public, so that the free functions of the table can
// call them on the fixture they get by reference.
class PayCodeFieldsTest : public SettlementScreenTest, public ::testing::WithParamInterface<PayCodeField>
{
public:
    using SettlementScreenTest::frame;
    using SettlementScreenTest::openWindow;
    using SettlementScreenTest::scripted;
    using SettlementScreenTest::tap;
    using SettlementScreenTest::tapNamed;
    using SettlementScreenTest::useScriptedServer;

    void openSaleOnScripted()
    {
        // Comes before the sale, so the screen already talks to the scripted server while it
        // opens.
        useScriptedServer();
        openSale({line(1, "可乐", "27.5", "1")});
    }
    // Null while the frame holds no settlement page. memberText uses the result unchecked, so the
    // sale has to be open by then.
    _SettlementMainPageState* mainState() const
    {
        auto* page = frame->findChild<SettlementMainPage*>();
        return page ? static_cast<_SettlementMainPageState*>(page->state()) : nullptr;
    }
    _SettleCommonPageState* amountState() const
    {
        auto* page = frame->findChild<SettleCommonPage*>();
        return page ? static_cast<_SettleCommonPageState*>(page->state()) : nullptr;
    }
    // Passes a null field through, so that the test's own ASSERT_NE reports it. Focus that lands
    // on a child of the field counts as well.
    QWidget* focused(QWidget* field)
    {
        if (!field) return nullptr;
        tap(field);
        EXPECT_TRUE(waitUntil([&] { return field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()); }));
        return field;
    }
    QWidget* find(const char* name) const { return shownChild(frame, QString::fromLatin1(name)); }

    // A QCoro task starts running when it is called, so pettyCashField can drop the result and go
    // on while the dialog is still up.
    static QCoro::Task<> showPettyCash() { co_await PettyCashDialog::showForPettyCashService(); }
};

QWidget* memberField(SettlementScreenTest& base)
{
    // The cast holds because these functions are reached only through kFields, whose rows run on
    // PayCodeFieldsTest.
    auto& test = static_cast<PayCodeFieldsTest&>(base);
    test.openSaleOnScripted();
    return test.focused(test.find("memberLoginField"));
}

QString memberText(SettlementScreenTest& base)
{
    return static_cast<PayCodeFieldsTest&>(base).mainState()->memberLoginTextFieldController->text.peek();
}

QWidget* collectionField(SettlementScreenTest& base)
{
    auto& test = static_cast<PayCodeFieldsTest&>(base);
    test.openSaleOnScripted();
    return test.focused(test.find("settleField_str_shoukuan"));
}

QWidget* reductionField(SettlementScreenTest& base)
{
    auto& test = static_cast<PayCodeFieldsTest&>(base);
    test.openSaleOnScripted();
    return test.focused(test.find("settleField_str_jianmian"));
}

QWidget* pettyCashField(SettlementScreenTest& base)
{
    auto& test = static_cast<PayCodeFieldsTest&>(base);
    test.useScriptedServer();
    // With this answer in place, an entry sent by the scan's Enter would succeed and show up as
    // one more request.
    test.scripted.on("POST", "api/es-server/handover/insertPettyCash", ScriptedAnswer::ok(nullptr));
    test.openWindow();
    test.showPettyCash();
    EXPECT_TRUE(waitUntil([&] { return test.find("pettyCashField") != nullptr; }));
    QWidget* field = test.find("pettyCashField");
    if (field) field->setFocus();
    return field;
}

QString pettyCashText(SettlementScreenTest& base)
{
    auto* dialog = static_cast<PayCodeFieldsTest&>(base).frame->findChild<PettyCashDialog*>();
    // If the scan closes the dialog, the comparison with the earlier text fails with a readable
    // value and no null pointer is followed.
    if (!dialog) return QStringLiteral("(the dialog has closed)");
    return static_cast<_PettyCashDialogState*>(dialog->state())->_textFieldController->text.peek();
}

// The codes differ in their first two digits and in length, from 16 digits to 20. Only
// MemberLoginButton has a submit, so there no Enter follows the code and the login button is
// tapped.
const PayCodeField kFields[] = {
    {"MemberLoginEnter", "134567890123456789", memberField, memberText, nullptr},
    {"MemberLoginButton", "28456789012345678901", memberField, memberText,
     [](SettlementScreenTest& test) {
         static_cast<PayCodeFieldsTest&>(test).tapNamed(QStringLiteral("memberLoginButton"));
     }},
    {"CollectionBox", "104567890123456789", collectionField,
     [](SettlementScreenTest& test) {
         return static_cast<PayCodeFieldsTest&>(test).amountState()->collectionTextFieldController->text.peek();
     },
     nullptr},
    {"ReductionBox", "1045678901234567", reductionField,
     [](SettlementScreenTest& test) {
         return static_cast<PayCodeFieldsTest&>(test).amountState()->reduceTextFieldController->text.peek();
     },
     nullptr},
    {"PettyCashBox", "134567890123456789", pettyCashField, pettyCashText, nullptr},
};

}  // namespace

TEST_P(PayCodeFieldsTest, AScannedPayCodeIsDroppedUnsentAndUnlogged)
{
    const PayCodeField& row = GetParam();
    QWidget* field = row.open(*this);
    ASSERT_NE(field, nullptr);
    flushEvents();
    const QString before = row.text(*this);
    // Counted after the screen has opened, so requests made by the opening are not blamed on the
    // scan.
    const std::size_t requestsBefore = scripted.requestCount();

    MLog::Capture log;
    const QString code = QString::fromLatin1(row.code);
    QTest::keyClicks(field, code);
    if (row.submit)
        row.submit(*this);
    else
        QTest::keyClick(field, Qt::Key_Return);
    flushEvents();
    // Anything the keys would have sent has had time to arrive.
    EXPECT_FALSE(
        holdsWithin([&] { return scripted.requestCount() != requestsBefore; }, std::chrono::milliseconds(300)));

    for (const RecordedRequest& request : scripted.requests())
        EXPECT_EQ(request.target.find(row.code) == std::string::npos &&
                      request.body.find(row.code) == std::string::npos,
                  true)
            << request.method << " " << request.target;
    EXPECT_EQ(scripted.requestCount(), requestsBefore);
    EXPECT_FALSE(log.lines().join(u'\n').contains(code)) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(row.text(*this).toStdString(), before.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Fields, PayCodeFieldsTest, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

// Feeds each case key by key to a guard. Eighteen digits starting with 13 are dropped at Enter and
// 14 are not; 24 digits starting with 30 are dropped and 25 are not. In "1345678901.23456789E" the
// point leaves runs of 10 and 8 digits, both too short, and without an Enter nothing is dropped.
TEST(PayCodeGuard, TheDigitsBeforeEnterDecide)
{
    struct Case
    {
        const char* keys;  // "E" Enter, "B" Backspace, "." a point
        bool dropped;
    };
    // Whole runs of digits only: a point, a Backspace or an Enter starts a new run.
    for (const Case& c :
         {Case{"134567890123456789E", true}, Case{"13456789012345E", false}, Case{"13800000000E", false},
          Case{"1345678901.23456789E", false}, Case{"1345678901B23456789E", false}, Case{"3145678901234567890E", false},
          Case{"304567890123456789012345E", true}, Case{"3045678901234567890123456E", false},
          Case{"12E134567890123456789E", true}, Case{"134567890123456789", false}}) {
        // A new guard for each case, since it remembers the digits of the current run between
        // calls.
        PayCodeGuard guard;
        bool dropped = false;
        for (const char key : std::string(c.keys)) {
            RawKey raw = key == 'E'   ? RawKey{QStringLiteral("\r"), QStringLiteral("Enter")}
                         : key == 'B' ? RawKey{QStringLiteral("\b"), QStringLiteral("Backspace")}
                                      : RawKey{QString(QLatin1Char(key)), QString(QLatin1Char(key))};
            // The call stands left of the ||, so the guard still sees every key after one was
            // dropped.
            dropped = guard.dropped(raw, QStringLiteral("7")).has_value() || dropped;
        }
        EXPECT_EQ(dropped, c.dropped) << c.keys;
    }
}
