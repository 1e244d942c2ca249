// The remark input: the limit, the counter and the three ways to close it.
#include "widgets/widgets_fixture.h"
#include "widgets/common_text_input_component.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Opens the input as a route and keeps what the route hands back, so a test can tell whether it
// has closed and with which value.
class RemarkInput : public KitWindowTest
{
protected:
    _CommonTextInputComponentState* open(std::optional<QString> text)
    {
        result = awaitRoute(CommonTextInputComponent::open(std::move(text), QStringLiteral("请输入备注内容"), 100));
        pump();
        auto* page = topPage<CommonTextInputComponent>();
        // Null when the input is not the top page; the first test asserts on this before using the
        // state.
        return page ? static_cast<_CommonTextInputComponentState*>(page->state()) : nullptr;
    }
    QPushButton* buttonOf(_CommonTextInputComponentState* state, const QString& key)
    {
        // Buttons are found by their translated caption, so the tests hold in whatever language is
        // loaded. Null if no caption matches.
        for (auto* b : state->widget()->findChildren<QPushButton*>())
            if (b->text() == Translations::text(key)) return b;
        return nullptr;
    }
    // Replaced by each open(), so it belongs to the latest input.
    std::shared_ptr<Awaited> result;
};

TEST_F(RemarkInput, PastingMoreThanTheLimitKeepsTheFirstHundred)
{
    auto* state = open(std::nullopt);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->counter()->text(), QStringLiteral("100"));
    const QString pasted = QString(150, QLatin1Char('x'));
    state->editor()->insertPlainText(pasted);
    // Of 150 characters the first 100 stay, the cursor stands after the last of them, and the
    // counter shows the 0 that are left.
    EXPECT_EQ(state->editor()->toPlainText(), pasted.left(100));
    EXPECT_EQ(state->editor()->textCursor().position(), 100);
    EXPECT_EQ(state->counter()->text(), QStringLiteral("0"));

    tap(buttonOf(state, QStringLiteral("str_wancheng")));
    pump();
    ASSERT_TRUE(result->done);
    ASSERT_TRUE(result->value.canConvert<TextInputResult>());
    EXPECT_EQ(result->value.value<TextInputResult>().text, pasted.left(100));
}

TEST_F(RemarkInput, ClearThenDoneGivesAnEmptyResultAndCancelGivesNone)
{
    auto* state = open(QStringLiteral("少辣"));
    // The counter shows what is left: 100 less the two characters given.
    EXPECT_EQ(state->counter()->text(), QStringLiteral("98"));
    tap(buttonOf(state, QStringLiteral("str_qingkong")));
    EXPECT_EQ(state->counter()->text(), QStringLiteral("100"));
    tap(buttonOf(state, QStringLiteral("str_wancheng")));
    pump();
    ASSERT_TRUE(result->done);
    EXPECT_EQ(result->value.value<TextInputResult>().text, QString());

    state = open(QStringLiteral("少辣"));
    tap(buttonOf(state, QStringLiteral("str_cancel")));
    pump();
    ASSERT_TRUE(result->done);
    // Cancelling yields an invalid value, while finishing with a cleared box yields a result whose
    // text is empty, so a caller can tell the two apart.
    EXPECT_FALSE(result->value.isValid());
}

TEST_F(RemarkInput, LongInitialTextCountsZeroUntilTheFirstChangeCutsIt)
{
    auto* state = open(QString(120, QLatin1Char('y')));
    // 120 characters are 20 over the limit, but the counter stops at 0 and does not go negative.
    // The text itself is not cut on opening.
    EXPECT_EQ(state->counter()->text(), QStringLiteral("0"));
    EXPECT_EQ(state->editor()->toPlainText().size(), 120);
    state->editor()->insertPlainText(QStringLiteral("z"));
    // One more character makes 121, and that change cuts the text to 100.
    EXPECT_EQ(state->editor()->toPlainText().size(), 100);
}

TEST_F(RemarkInput, TapOnTheDimmedAreaClosesWithoutResult)
{
    auto* state = open(std::nullopt);
    tap(state->widget(), QPoint(960, 1000));
    pump();
    ASSERT_TRUE(result->done);
    EXPECT_FALSE(result->value.isValid());
}

}  // namespace
