// The two raw-keyboard fields on a real window: key events as a keyboard or a
// scanner sends them, focus by tap, and what the debug log may see.
#include "widgets/raw_keyboard_text_field.h"
#include "support/finger.h"
#include "utils/log_util.h"
#include "widgets/common_raw_keyboard_text_field.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A shown, active window holding the field under test and a button that can
// take the focus away from it.
struct FieldWindow
{
    QWidget window;
    // The layout belongs to the window from the start; the button has no parent until add() puts
    // it into the layout.
    QVBoxLayout* layout = new QVBoxLayout(&window);
    QPushButton* other = new QPushButton(QStringLiteral("other"));

    // Hands the field to the window through the layout and returns it typed as it came, so a
    // fixture can create and keep it in one expression.
    template <typename F>
    F* add(F* field)
    {
        layout->addWidget(field);
        layout->addWidget(other);
        window.resize(600, 300);
        window.show();
        window.activateWindow();
        // Qt reports a focus widget only while one of the application's windows is active, and the
        // key helpers below send to that widget.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Lets events still queued from showing and activating run before a test looks at the
        // focus.
        QCoreApplication::processEvents();
        return field;
    }
};

// Sends each character as a key-down/key-up pair to the focused widget, as a
// scanner does.
void typeKeys(const QString& keys)
{
    // The focus widget is asked for again at each character, so keys follow a focus that moves
    // midway. Characters must be Latin-1, since toLatin1() turns others into 0.
    for (const QChar c : keys) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}
void pressKey(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

class ScannerField : public ::testing::Test
{
protected:
    FieldWindow ui;
    TextFieldController controller;
    QStringList entered;
    int keyCallbacks = 0;
    RawKeyboardTextField* field = nullptr;

    // The Enter callback stores the text and then resets it, so the next burst starts from
    // nothing; an Enter without text would be stored as an empty string.
    void SetUp() override
    {
        controller.initFocus();
        controller.keyCallback = [this] { ++keyCallbacks; };
        field = ui.add(new RawKeyboardTextField(&controller, [this] {
            entered << controller.text.value_or(QString());
            controller.text.reset();
        }));
    }
};

TEST_F(ScannerField, TakesTheFocusWhenShownAndCollectsADigitBurstUpToEnter)
{
    ASSERT_TRUE(controller.hasFocus.peek());
    // The letter reaches the key callback but not the text: "12a34" is entered as "1234" while
    // counting five keys.
    typeKeys(QStringLiteral("12a34"));
    pressKey(Qt::Key_Return);
    typeKeys(QStringLiteral("6901234567892"));
    pressKey(Qt::Key_Enter);  // the keypad's Enter
    EXPECT_EQ(entered, (QStringList{QStringLiteral("1234"), QStringLiteral("6901234567892")}));
    EXPECT_EQ(keyCallbacks, 5 + 1 + 13 + 1) << "every key-down, letters and Enter included";
}

TEST_F(ScannerField, BackspaceRemovesOneAndKeyUpsChangeNothing)
{
    typeKeys(QStringLiteral("123"));
    pressKey(Qt::Key_Backspace);
    // A release without its press: if releases typed too, the text would end as "125".
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_5);
    EXPECT_EQ(controller.text, QStringLiteral("12"));
    EXPECT_EQ(field->display()->text(), QStringLiteral("12"));
}

TEST_F(ScannerField, DisabledFieldIgnoresEveryKey)
{
    typeKeys(QStringLiteral("12"));
    controller.enabled = false;
    typeKeys(QStringLiteral("34"));
    pressKey(Qt::Key_Backspace);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(controller.text, QStringLiteral("12"));
    EXPECT_TRUE(entered.isEmpty());
    // Only the "1" and "2" typed before disabling count; a disabled field does not even run the
    // key callback.
    EXPECT_EQ(keyCallbacks, 2);
}

TEST_F(ScannerField, HasFocusFollowsTheFocusAndATapTakesItBack)
{
    ui.other->setFocus();
    EXPECT_FALSE(controller.hasFocus.peek());
    tap(field);
    EXPECT_TRUE(controller.hasFocus.peek());
}

TEST_F(ScannerField, LogNeverHoldsTheScannedDigits)
{
    // The capture has to stand before the first key, or the lines of the early keys would be
    // missed.
    MLog::Capture log;
    // Lengths 1 to 4 show up in the log; the digits 6 to 9 must not.
    typeKeys(QStringLiteral("9876"));
    pressKey(Qt::Key_Backspace);
    pressKey(Qt::Key_Return);
    // With no lines at all the loop below would pass without having checked anything.
    ASSERT_FALSE(log.lines().isEmpty());
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("[6-9]")))) << line.toStdString();
    }
}

class NumberField : public ::testing::Test
{
protected:
    FieldWindow ui;
    // Two digits after the point and five before it, as the limits test below shows.
    RawKeyboardTextFieldController controller{2, 5, QStringLiteral("price")};
    int changes = 0;
    int enters = 0;
    QList<bool> focusChanges;
    CommonRawKeyboardTextField* field = nullptr;

    // Called by each test instead of SetUp, because the Enter action goes in with the options when
    // the field is built. Without it, enterKeyCallback stays empty.
    void make(bool withEnter)
    {
        controller.initFocus();
        controller.textChangedCallback = [this] { ++changes; };
        controller.focusChangedCallback = [this](bool focus) { focusChanges << focus; };
        CommonRawKeyboardTextFieldOptions options;
        options.look.hintText = QStringLiteral("hint");
        if (withEnter) options.enterKeyCallback = [this] { ++enters; };
        field = ui.add(new CommonRawKeyboardTextField(&controller, options));
    }
};

TEST_F(NumberField, LimitsIntegerDigitsDecimalsAndPoints)
{
    make(true);
    ASSERT_TRUE(controller.hasFocus.peek()) << "the field takes the focus when first shown";
    // The inner display holds the focus, not the field around it, so typed keys arrive there.
    ASSERT_EQ(QApplication::focusWidget(), field->display());
    // 1 to 5 fill the integer part and 6 is dropped; the point, 7 and 8 are taken, and 9 is one
    // decimal too many.
    typeKeys(QStringLiteral("123456.789"));
    EXPECT_EQ(controller.text.peek(), QStringLiteral("12345.78"));
    typeKeys(QStringLiteral("."));
    EXPECT_EQ(controller.text.peek(), QStringLiteral("12345.78"));
    // Removes the 8, the 7 and the point.
    for (int i = 0; i < 3; ++i) pressKey(Qt::Key_Backspace);
    EXPECT_EQ(controller.text.peek(), QStringLiteral("12345"));
    EXPECT_EQ(field->display()->text(), QStringLiteral("12345"));
    EXPECT_EQ(field->display()->cursorPosition(), 5) << "caret after the last character";
    pressKey(Qt::Key_Return);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(controller.text.peek(), QStringLiteral("12345"));
    // Five digits, the point, two decimals and three Backspaces make 11; the refused 6, 9 and
    // second point, and Enter, add none.
    EXPECT_EQ(changes, 5 + 1 + 2 + 3);
}

TEST_F(NumberField, OwnerWrittenTextIsShownAndObeysTheSameRules)
{
    make(false);
    controller.text.set(QStringLiteral("3.50"));
    EXPECT_EQ(field->display()->text(), QStringLiteral("3.50"));
    // "3.50" already has its two decimals, so the limit also holds for text the field did not type
    // itself.
    typeKeys(QStringLiteral("9"));
    EXPECT_EQ(controller.text.peek(), QStringLiteral("3.50"));
    // Neither the owner's own write nor a refused key runs the change callback.
    EXPECT_EQ(changes, 0);
    pressKey(Qt::Key_Return);  // no Enter action: nothing
    controller.text.set(QString());
    pressKey(Qt::Key_Backspace);
    EXPECT_EQ(changes, 0) << "Backspace on an empty text runs no callback";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
    EXPECT_EQ(changes, 1) << "a key without character counts as a digit that adds nothing";
    EXPECT_EQ(controller.text.peek(), QString());
}

TEST_F(NumberField, FocusMovesAwayAndComesBackByTap)
{
    make(false);
    // Drops what showing the field recorded, so that the first entry is the loss of focus to the
    // button.
    focusChanges.clear();
    ui.other->setFocus();
    EXPECT_FALSE(controller.hasFocus.peek());
    tap(field->display());
    EXPECT_TRUE(controller.hasFocus.peek());
    EXPECT_EQ(QApplication::focusWidget(), field->display());
    ASSERT_FALSE(focusChanges.isEmpty());
    EXPECT_FALSE(focusChanges.first());
    EXPECT_TRUE(focusChanges.last());
    // Shows that the tap brought back working key input, not just the focus flag.
    typeKeys(QStringLiteral("7"));
    EXPECT_EQ(controller.text.peek(), QStringLiteral("7"));
}

}  // namespace
