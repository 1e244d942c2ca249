// The security pages hide the on-screen keyboard whenever less than all of
// the page can be seen.

#include "routes/user/user_security_fixture.h"

#include "routes/user/modify_password/widget/security_form_widgets.h"

TEST(KeyboardVisibilityWatchTest, ReportsAPageHiddenOrClippedButNotOneInFullSight)
{
    QWidget window;
    window.resize(400, 300);
    auto* page = new QWidget(&window);
    page->setGeometry(0, 0, 400, 300);
    int reports = 0;
    new KeyboardVisibilityWatch(page, [&] { ++reports; });
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 0);

    // Smaller, still whole in sight.
    page->resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 0);

    // Partly outside the window.
    page->setGeometry(200, 0, 400, 300);
    QCoreApplication::processEvents();
    EXPECT_GE(reports, 1);

    reports = 0;
    page->setGeometry(0, 0, 400, 300);
    page->hide();
    EXPECT_EQ(reports, 1);
}

TEST_F(UserSecurityFixture, PageCoveredByAnotherOnItsStackIsReported)
{
    int reports = 0;
    QPointer<QWidget> first;
    openUserCentre([&] {
        auto* page = new QLabel(QStringLiteral("first"));
        first = page;
        new KeyboardVisibilityWatch(page, [&] { ++reports; });
        return page;
    });
    ASSERT_TRUE(first);
    reports = 0;
    (void)pane()->push(new QLabel(QStringLiteral("second")));
    waitUntil([&] { return reports >= 1; });
    EXPECT_GE(reports, 1);
}
