// The typed-text box: clear button, password eye, change and submit actions.
#include "support/finger.h"
#include "utils/log_util.h"
#include "widgets/common_edit_text_widget.h"
#include "widgets/focus_node.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Puts a real box in a shown window and records its callbacks. The window owns the layout and,
// through it, the box and the button, so the raw pointers are never deleted here.
class EditText : public ::testing::Test
{
protected:
    QWidget window;
    QPushButton* other = nullptr;
    TextEditingController controller;
    CommonEditTextWidget* box = nullptr;
    QStringList changed;
    QStringList submitted;
    // Changes and clean clicks share one list, so a test can check their order.
    QStringList events;

    // Call it once per test, after the other options are set: it fills in the callbacks itself,
    // over any already there, and gives the window its only layout.
    void make(CommonEditTextWidgetOptions options)
    {
        options.onChanged = [this](const QString& t) {
            changed << t;
            events << QStringLiteral("changed:") + t;
        };
        options.onSubmitted = [this](const QString& t) { submitted << t; };
        options.cleanButtonClicked = [this] { events << QStringLiteral("clean"); };
        auto* layout = new QVBoxLayout(&window);
        box = new CommonEditTextWidget(&controller, 60, QColor(0xFFE0E0E0), QMarginsF(24, 0, 24, 0), options);
        layout->addWidget(box);
        // Somewhere for the focus to go when a test takes it from the box.
        other = new QPushButton(QStringLiteral("other"));
        layout->addWidget(other);
        window.resize(500, 200);
        window.show();
        window.activateWindow();
        // A widget has keyboard focus only while its window is active, so the focus checks need
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(EditText, ClearButtonShowsOnlyWithFocusAndTypedText)
{
    CommonEditTextWidgetOptions options;
    options.showRemoveIcon = true;
    make(options);
    // Text set through the controller reaches the editor but is not treated as typed: no onChanged
    // and no clear button, even with focus.
    controller.setText(QStringLiteral("written"));
    EXPECT_EQ(box->editor()->text(), QStringLiteral("written"));
    box->focusNode()->requestFocus();
    EXPECT_FALSE(box->clearButton()->isVisible()) << "a text written by the creator does not count";
    EXPECT_TRUE(changed.isEmpty());

    QTest::keyClicks(box->editor(), QStringLiteral("ab"));
    EXPECT_TRUE(box->clearButton()->isVisible());
    EXPECT_EQ(controller.text(), QStringLiteral("writtenab"));
    other->setFocus();
    EXPECT_FALSE(box->clearButton()->isVisible());
    // The button returns without another key press, so the box remembers across a loss of focus
    // that its text was typed.
    box->focusNode()->requestFocus();
    ASSERT_TRUE(box->clearButton()->isVisible());

    events.clear();
    tap(box->clearButton());
    EXPECT_EQ(controller.text(), QString());
    EXPECT_EQ(box->editor()->text(), QString());
    // The change to an empty text is reported first, then the click itself.
    EXPECT_EQ(events, (QStringList{QStringLiteral("changed:"), QStringLiteral("clean")}));
    EXPECT_FALSE(box->clearButton()->isVisible());
}

// A typed text the creator empties (a password dropped when its page is left)
// leaves no clear button over the empty box, and reports nothing.
TEST_F(EditText, ATypedTextTheCreatorEmptiesLeavesNoClearButton)
{
    CommonEditTextWidgetOptions options;
    options.showRemoveIcon = true;
    options.isPassword = true;
    make(options);
    box->focusNode()->requestFocus();
    QTest::keyClicks(box->editor(), QStringLiteral("s3cret"));
    ASSERT_TRUE(box->clearButton()->isVisible());
    events.clear();

    // Emptying through the controller fires neither callback, whereas a tap on the clear button
    // fires both.
    controller.clear();
    EXPECT_EQ(box->editor()->text(), QString());
    EXPECT_FALSE(box->clearButton()->isVisible());
    EXPECT_TRUE(events.isEmpty());

    // Typed again: the button is back for the new text.
    QTest::keyClicks(box->editor(), QStringLiteral("x"));
    EXPECT_TRUE(box->clearButton()->isVisible());
}

TEST_F(EditText, PasswordEyeShowsAndHidesTheText)
{
    CommonEditTextWidgetOptions options;
    options.isPassword = true;
    make(options);
    EXPECT_EQ(box->editor()->echoMode(), QLineEdit::Password);
    ASSERT_TRUE(box->eyeButton()->isVisible());
    // Each tap switches between the two echo modes, so the second one hides the text again.
    tap(box->eyeButton());
    EXPECT_EQ(box->editor()->echoMode(), QLineEdit::Normal);
    tap(box->eyeButton());
    EXPECT_EQ(box->editor()->echoMode(), QLineEdit::Password);
}

TEST_F(EditText, PasswordWithoutEyeStaysHidden)
{
    CommonEditTextWidgetOptions options;
    options.isPassword = true;
    options.showPasswordViewButton = false;
    make(options);
    EXPECT_FALSE(box->eyeButton()->isVisible());
    // Without the eye there is no way to reveal the text, but it must still be masked.
    EXPECT_EQ(box->editor()->echoMode(), QLineEdit::Password);
}

TEST_F(EditText, EnterSubmitsAndTheLogNeverSeesTheText)
{
    CommonEditTextWidgetOptions options;
    options.autofocus = true;
    make(options);
    EXPECT_TRUE(box->focusNode()->hasFocus()) << "autofocus";
    // Capturing starts before the first key, so lines logged during typing are checked as well as
    // those logged on submit.
    MLog::Capture log;
    QTest::keyClicks(box->editor(), QStringLiteral("s3cret"));
    QTest::keyClick(box->editor(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{QStringLiteral("s3cret")});
    EXPECT_EQ(box->editor()->text(), QStringLiteral("s3cret")) << "no line break";
    // With no lines at all the loop below would pass without having checked anything.
    ASSERT_FALSE(log.lines().isEmpty());
    // Two characters are enough to search for: they also catch a line that holds a partly typed
    // text such as "s3c".
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QLatin1String("s3"))) << line.toStdString();
}

}  // namespace
