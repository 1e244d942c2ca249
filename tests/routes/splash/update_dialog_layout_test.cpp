// The update dialog as the cashier sees it over the splash page: a centred
// card of the window's scale, whatever size the window had when it opened.
#include "routes/splash/start_fixture.h"

#include "framework/translations.h"
#include "framework/ui/overlay_slot.h"
#include "routes/setting/upgrade/dialog/app_update_dialog.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include "support/test_paths.h"

namespace {

// Parameterised test that opens a forced update dialog over the running app and measures it in the
// shown window. Each case gives a window size and a locale. The dialog is requested first and the
// window sized afterwards, so the card has to follow the later size. Its geometry is checked
// against the window width, then the notes and the missing close icon, and a screenshot is saved.
struct LayoutCase
{
    QSize window;
    LocaleCode locale;
};

class UpdateDialogLayout : public StartTest, public ::testing::WithParamInterface<LayoutCase>
{
protected:
    void TearDown() override
    {
        StartTest::TearDown();
        // The locale is shared by the whole process, so without this an English case would leave
        // its language to the tests that follow.
        Translations::setLocale(LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")});
    }
};

TEST_P(UpdateDialogLayout, ACentredCardOfTheWindowsScale)
{
    const LayoutCase c = GetParam();
    Installed<AppUpdateLinks>::install(AppUpdateDialog::links());
    // The root exists before the window takes its size, as at start-up.
    const App app;
    frame.reset(app.build());
    Translations::setLocale(c.locale);
    AppUpgradeHandler handler(true, std::nullopt, [](bool) {});
    AppVersionInfo info;
    info.versionNo = "3";
    info.versionName = "V1.0.2";
    info.isForce = true;
    // Two breaks make three notes, one fewer than the labels counted below.
    info.content = "Faster start-up<br>Receipts print the shop's logo<br>Petty cash may be zero";
    handler.appVersionInfo = info;
    handler.showUpgradeDialog();
    frame->resize(c.window);
    frame->show();
    pumpEvents(6);

    Route* top = frame->navigator()->topRoute();
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->settings().name, "AppUpdateDialog");
    auto* card = top->page()->findChild<QWidget*>("updateCard");
    ASSERT_NE(card, nullptr);
    // The width alone gives the scale: 1440 / 1920 = 0.75, and 810 / 1080 is the same, so both
    // sizes keep one shape.
    const double factor = c.window.width() / 1920.0;
    // Mapped into the frame's coordinates, because the card's own position is relative to its
    // parent and could not be compared with the window's middle.
    const QRect box(card->mapTo(frame.get(), QPoint(0, 0)), card->size());
    EXPECT_NEAR(box.width(), AppUpdateDialog::kCardWidth * factor, 2);
    EXPECT_LT(box.height(), c.window.height() * 0.8);
    EXPECT_NEAR(box.center().x(), c.window.width() / 2, 2);
    EXPECT_NEAR(box.center().y(), c.window.height() / 2, 2);
    // The notes are as large as the design says, and every line is on the card.
    auto* notes = top->page()->findChild<QWidget*>("releaseNotes");
    ASSERT_NE(notes, nullptr);
    const auto labels = notes->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 4);
    for (QLabel* label : labels) {
        // At 0.75 the size is 16.5, cut to 16, so 15 pixels still pass; at full scale the limit is
        // 21.
        EXPECT_GE(label->font().pixelSize(), int(22 * factor) - 1) << label->text().toStdString();
        EXPECT_TRUE(label->isVisible());
        // A label squeezed by the layout to its font size or less would cut its text.
        EXPECT_GT(label->height(), label->font().pixelSize());
    }
    // A forced update: no way out of the dialog.
    EXPECT_EQ(top->page()->findChild<QWidget*>("closeIcon"), nullptr);

    const QString folder = (testBinDir() + QStringLiteral("/../screenshots"));
    // Saving an image does not create missing folders.
    QDir().mkpath(folder);
    frame->grab().save(folder + QStringLiteral("/update_dialog_%1x%2_%3.png")
                                    .arg(c.window.width())
                                    .arg(c.window.height())
                                    .arg(c.locale.language));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, UpdateDialogLayout,
    ::testing::Values(LayoutCase{QSize(1920, 1080), {QStringLiteral("zh"), QStringLiteral("CN")}},
                      LayoutCase{QSize(1440, 810), {QStringLiteral("zh"), QStringLiteral("CN")}},
                      LayoutCase{QSize(1920, 1080), {QStringLiteral("en"), QStringLiteral("US")}},
                      LayoutCase{QSize(1440, 810), {QStringLiteral("en"), QStringLiteral("US")}}),
    [](const auto& info) {
        // Gives names such as w1440_en. They must be unique within the suite, so a new case that
        // differs only in height or country needs more in its name.
        return QStringLiteral("w%1_%2").arg(info.param.window.width()).arg(info.param.locale.language).toStdString();
    });

}  // namespace
