// The account pages in English: hints show whole, buttons hold their whole
// captions. The boxes are sized for the shorter Chinese texts.
#include "routes/account/login_fixture.h"

#include "app_window.h"
#include "routes/account/forget_password/forget_password_page.h"
#include "routes/account/register/register_page.h"
#include "routes/account/shop/shop_list_page.h"
#include "widgets/common_edit_text_widget.h"
#include "widgets/common_text.h"

#include <QLineEdit>

using namespace account_paths;

namespace {

// Switches the program to English and measures whether the texts fit the boxes they are given.
// openInEnglish() opens a window, changes the locale and only then pushes the page under test,
// after which the tests compare font or size-hint widths with the real widget widths. The pages
// must be visible and laid out before measuring, which is why the helper waits and flushes events.
// The locale outlives a test, so TearDown() sets it back to Chinese for the tests that follow.
class EnglishTexts : public AccountFixture
{
protected:
    void TearDown() override
    {
        Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
        AccountFixture::TearDown();
    }

    // The caller constructs the page before the locale changes here, but it is pushed and shown
    // after the change.
    void openInEnglish(QWidget* page)
    {
        openWindow([] { return new QLabel(QStringLiteral("home")); });
        Translations::setLocale(LocaleCode(QStringLiteral("en"), QStringLiteral("US")));
        (void)frame->navigator()->push(page);
        EXPECT_TRUE(waitUntil([&] { return page->isVisible(); }, kWaitLimit, "the page shown"));
        flushEvents();
    }

    // Every empty field of the page shows its hint without cutting it.
    void expectWholeHints(const char* page)
    {
        // Counts the measured fields, so a page on which no field qualifies fails instead of
        // passing unmeasured.
        int checked = 0;
        for (auto* field : frame->findChildren<CommonEditTextWidget*>()) {
            QLineEdit* editor = field->editor();
            // A hidden field may have no layout yet, and a field with text in it does not draw its
            // hint.
            if (!field->isVisible() || !editor->text().isEmpty() || editor->placeholderText().isEmpty()) continue;
            const QMargins margins = editor->textMargins();
            // The width left for text: a contents width of 300 with margins of 10 on both sides
            // leaves 280, and a hint of 281 pixels would fail.
            const int room = editor->contentsRect().width() - margins.left() - margins.right();
            EXPECT_LE(QFontMetrics(editor->font()).horizontalAdvance(editor->placeholderText()), room)
                << page << ": " << editor->placeholderText().toStdString();
            ++checked;
        }
        EXPECT_GT(checked, 0) << page;
    }
};

TEST_F(EnglishTexts, LoginHintsShowWhole)
{
    openInEnglish(new LoginPage());
    expectWholeHints("login");
}

// The parameter picks the page: true for registration, false for password reset.
class EnglishCodePages : public EnglishTexts, public ::testing::WithParamInterface<bool>
{};

TEST_P(EnglishCodePages, ShowTheirHintsAndTheWholeCodeButton)
{
    // The cast gives both branches one common type, as the two page classes do not convert to each
    // other.
    openInEnglish(GetParam() ? static_cast<QWidget*>(new RegisterPage()) : new ForgetPasswordPage());
    expectWholeHints("code page");
    QWidget* button = find(QStringLiteral("verifyCodeButton"));
    // A missing button gives a null caption, so the one assertion below covers both.
    auto* caption = button ? button->findChild<CommonTextLabel*>(QStringLiteral("verifyCodeCaption")) : nullptr;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Obtain verification code"));
    EXPECT_LE(caption->sizeHint().width(), button->width());
}

// Bool() yields false and true, so each test of the suite runs once per page.
INSTANTIATE_TEST_SUITE_P(RegisterAndReset, EnglishCodePages, ::testing::Bool());

TEST_F(EnglishTexts, TheShopListsCreateButtonHoldsPictureAndText)
{
    // Both lists are scripted before the page opens. One shop and no invitations is enough to
    // bring up the page with its create button.
    server.on("GET", kShops, ScriptedAnswer::ok(OJson::array({shop(101, 100, 0, "文三路店")})));
    server.on("GET", kInvitations, ScriptedAnswer::ok(OJson::array()));
    openInEnglish(new ShopListPage());
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("createShopButton")) != nullptr; }));
    QWidget* create = find(QStringLiteral("createShopButton"));
    ASSERT_NE(create, nullptr);
    auto* caption = create->findChild<CommonTextLabel*>(QStringLiteral("createShopCaption"));
    ASSERT_NE(caption, nullptr);
    // trimmed() leaves room for spaces around the caption, while the last check compares the text
    // with them.
    EXPECT_EQ(caption->text().trimmed(), QStringLiteral("Opening a store"));
    // The button's size hint covers its whole content, so this catches a squeezed picture as well
    // as a cut text.
    EXPECT_GE(create->width(), create->sizeHint().width());
    // The caption shows whole, on one line.
    EXPECT_EQ(caption->shownLines(caption->width()), QStringList{caption->text()});
}

}  // namespace
