// The petty-cash dialog: what the keypad and the field accept, the checks
// before sending, and that it stays open until a submission succeeds.

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include "routes/main/main_page_fixture.h"
#include "routes/cashier/common/dialog/petty_cash_dialog.h"
#include "widgets/number_key_board_widget.h"
#include "widgets/raw_keyboard_text_field_controller.h"

using namespace mainpage_paths;

namespace {
// Tests the petty-cash dialog over a window with a single label as its home, without opening the
// main page. SetUp builds the frame, opens the dialog through a coroutine and waits until its
// panel and keypad are on the screen. The coroutine stores the dialog's return value in the shared
// result, so an empty optional means that the dialog has not returned yet. The tests press keys,
// read the field's text from the dialog's state and count the requests that reached the submission
// path.
class PettyCashDialogTest : public MainPageFixture
{
protected:
    void SetUp() override
    {
        // Comes first: it opens the preferences and takes the recording overlay away, so that the
        // frame's own overlay slot can take its place.
        MainPageFixture::SetUp();
        server.on("POST", kInsertPettyCash, ScriptedAnswer::ok(nullptr));
        AppFrameOptions options;
        options.home = [] { return new QLabel(QStringLiteral("till")); };
        // Stored in the base fixture's member, whose TearDown deletes it.
        frame = new AppFrame(options);
        frame->resize(1440, 810);
        frame->show();
        result = std::make_shared<std::optional<bool>>();
        open(result);
        ASSERT_TRUE(waitUntil([&] { return panel() != nullptr; }));
        keyboard = find<NumberKeyBoardWidget>(QStringLiteral("pettyCashKeyBoard"));
        ASSERT_NE(keyboard, nullptr);
    }

    // Static, with the pointer taken by value: the coroutine owns its share of the result, so it
    // may outlive the test object when a test ends with the dialog still open.
    static QCoro::Task<> awaitDialog(std::shared_ptr<std::optional<bool>> into)
    {
        *into = co_await PettyCashDialog::showForPettyCashService();
    }
    // The task is dropped on purpose. A QCoro task starts running when it is called and goes on
    // without its handle, so the test can work on the open dialog.
    void open(std::shared_ptr<std::optional<bool>> into) { awaitDialog(std::move(into)); }

    QWidget* panel() const { return find(QStringLiteral("pettyCashPanel")); }
    _PettyCashDialogState* state() const
    {
        auto* dialog = frame->findChild<PettyCashDialog*>();
        return dialog ? static_cast<_PettyCashDialogState*>(dialog->state()) : nullptr;
    }
    // Needs an open dialog, as state() gives null without one.
    QString fieldText() const { return state()->_textFieldController->text.peek(); }
    void press(const QString& keys)
    {
        // Each character must be the label of a key. OK and DEL have longer labels and are tapped
        // on their own.
        for (const QChar key : keys) tap(keyboard->keyButton(QString(key)));
    }
    void confirm() { tap(keyboard->keyButton(QStringLiteral("OK"))); }

    std::shared_ptr<std::optional<bool>> result;
    NumberKeyBoardWidget* keyboard = nullptr;
};
}  // namespace

TEST_F(PettyCashDialogTest, AnEmptyFieldIsRefusedWithoutARequest)
{
    confirm();
    EXPECT_EQ(frame->overlay()->toastText(), trKey(QStringLiteral("str_qsrbyje")));
    // The amount is checked before anything is sent, so the back end sees no request.
    EXPECT_EQ(requestsTo(kInsertPettyCash), 0u);
    EXPECT_NE(panel(), nullptr);
}

TEST_F(PettyCashDialogTest, TheKeypadKeepsToSevenDigitsAndTwoDecimals)
{
    // The eighth digit is dropped and the first seven stay.
    press(QStringLiteral("12345678"));
    EXPECT_EQ(fieldText(), QStringLiteral("1234567"));
    tap(keyboard->keyButton(QStringLiteral("DEL")));
    EXPECT_EQ(fieldText(), QStringLiteral("123456"));
    for (int i = 0; i < 6; ++i) tap(keyboard->keyButton(QStringLiteral("DEL")));
    EXPECT_EQ(fieldText(), QString());
    // The point on the empty field is ignored, "12" and the next point are taken, then "34" fills
    // the two decimals and the 5 is dropped, leaving "12.34".
    press(QStringLiteral(".12.345"));
    EXPECT_EQ(fieldText(), QStringLiteral("12.34"));
}

TEST_F(PettyCashDialogTest, TypedKeysShowOnTheKeypadSide)
{
    // The physical keyboard types into the field; the keypad continues from there.
    QWidget* field = find(QStringLiteral("pettyCashField"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("80"));
    EXPECT_EQ(fieldText(), QStringLiteral("80"));
    // Keypad input is added to the typed "80", so both ways of typing work on one text.
    press(QStringLiteral(".5"));
    EXPECT_EQ(fieldText(), QStringLiteral("80.5"));
}

TEST_F(PettyCashDialogTest, ZeroIsAcceptedAndSentAndClosesWithTrue)
{
    SpUtil::putString(QStringLiteral("deviceId"), QStringLiteral("0123456789abcdef01234567"));
    // Zero is a valid amount, unlike the empty field.
    press(QStringLiteral("0"));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ(*result, true);
    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.queryValue("pettyCash"), "0.0");
    // The base64 form of the device id: 24 characters become 32, without padding.
    EXPECT_EQ(request.queryValue("macNo"), "MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3");
    // The amount and the device id travel in the query, not in the body.
    EXPECT_TRUE(request.body.empty());
    waitForAnswers();
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(frame->overlay()->toastText(), trKey(QStringLiteral("str_byjtjcg")));
}

TEST_F(PettyCashDialogTest, AFailedSubmissionKeepsTheDialogAndTheAmount)
{
    // The envelope carries an error code with a message, and that message is what the toast must
    // show.
    server.on("POST", kInsertPettyCash, ScriptedAnswer::envelope(500, nullptr, "班次未开启"));
    press(QStringLiteral("300"));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return frame->overlay()->toastText() == QStringLiteral("班次未开启"); }));
    EXPECT_NE(panel(), nullptr);
    EXPECT_EQ(fieldText(), QStringLiteral("300"));
    EXPECT_FALSE(result->has_value());

    // Corrected and sent again, it goes through.
    server.on("POST", kInsertPettyCash, ScriptedAnswer::ok(nullptr));
    // The field still holds "300", so the second attempt needs no typing.
    confirm();
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ(requestsTo(kInsertPettyCash), 2u);
}

TEST_F(PettyCashDialogTest, TheFieldKeepsTheKeyboardWhateverIsTapped)
{
    // Keys of the real keyboard go where the window's focus is, as a person's would.
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    // QApplication::focusWidget() gives null while no window of the program is active, so the key
    // checks below need this.
    ASSERT_TRUE(waitUntil([&] { return frame->isActiveWindow(); }, kWaitLimit, "the window active"));
    QWidget* field = find(QStringLiteral("pettyCashField"));
    ASSERT_NE(field, nullptr);
    // Sends the key to whatever has the focus, after checking that this is the field or a child of
    // it. A failed ASSERT in here leaves the lambda, not the test.
    const auto typeKey = [&](Qt::Key key) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused == field || field->isAncestorOf(focused)) << focused->metaObject()->className();
        QTest::keyClick(focused, key);
        flushEvents();
    };
    ASSERT_TRUE(waitUntil([&] { return field->isAncestorOf(QApplication::focusWidget()) || field->hasFocus(); }));
    // A tap on a keypad button could take the focus away; the "2" typed next shows that it stays
    // with the field.
    press(QStringLiteral("1"));
    typeKey(Qt::Key_2);
    EXPECT_EQ(fieldText(), QStringLiteral("12"));

    // A refused amount: Backspace and Enter work on at once, without a click on the field.
    server.on("POST", kInsertPettyCash, ScriptedAnswer::envelope(500, nullptr, "班次未开启"));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return frame->overlay()->toastText() == QStringLiteral("班次未开启"); }));
    typeKey(Qt::Key_Backspace);
    EXPECT_EQ(fieldText(), QStringLiteral("1"));
    // Enter submits like the OK key: this is the second request after the refused one.
    typeKey(Qt::Key_Enter);
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kInsertPettyCash) == 2u; }));
}

TEST_F(PettyCashDialogTest, ATapOutsideThePanelDoesNothing)
{
    ::tap(frame, QPoint(5, 5));
    ::tap(frame, QPoint(1430, 800));
    // Both taps, near opposite corners of the 1440 x 810 window, are handled before the panel is
    // checked.
    flushEvents();
    EXPECT_NE(panel(), nullptr);
    EXPECT_FALSE(result->has_value());
}

TEST_F(PettyCashDialogTest, Screenshot)
{
    press(QStringLiteral("500"));
    // Asks for an image that shows the keypad and checks that one was made.
    EXPECT_FALSE(
        shootShowing(frame, QStringLiteral("pettyCashKeyBoard"), QStringLiteral("petty_cash_dialog")).isNull());
}
