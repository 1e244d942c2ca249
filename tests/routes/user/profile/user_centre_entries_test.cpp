// The profile pages as the user centre opens them in the program: its menu
// replaces the right pane's page, the page takes the account the centre loaded,
// and a saved change makes the centre load the account again.

#include "routes/user/profile/profile_fixture.h"
#include "routes/user/user_paths.h"

#include "framework/ui/nav.h"
#include "routes/user/profile/head_portrait_page.h"
#include "routes/user/profile/user_birthday_page.h"
#include "routes/user/profile/user_gender_page.h"
#include "routes/user/user_center_page.h"
#include "widgets/custom_click_widget.h"
#include "widgets/date_wheel_picker.h"

// Drives the user centre in its window against scripted answers for the account request and the
// profile update. The test opens the centre, waits until the controller holds the loaded account,
// then taps menu rows and reads from the pane's top route which page took over. Account requests
// are counted on the server, so a reload after a saved change shows up as a second one. The
// controller sits in the dependency container, so it is removed there on the way out and the next
// test begins without an account.
class UserCentreEntriesTest : public ProfileFixture
{
protected:
    void SetUp() override
    {
        ProfileFixture::SetUp();
        SpUtil::putInt(QStringLiteral("userId"), 1001);
        server.on("GET", user_paths::kAccountInfo, ScriptedAnswer::ok(expectedBody(sampleAccount())));
        server.on("PATCH", profile_paths::kUpdate, ScriptedAnswer::ok());
    }
    void TearDown() override
    {
        ProfileFixture::TearDown();
        Di::remove<UserCenterController>({}, true);
    }

    // Rows share one object name, so a row is told apart by its accessible name, and hidden ones
    // are skipped. FAIL leaves only this helper; the test itself runs on to its next wait.
    void tapMenu(const QString& label)
    {
        for (auto* item : frame->findChildren<CustomClickWidget*>(QStringLiteral("menuItem")))
            if (item->isVisible() && item->accessibleName() == label) {
                tap(item);
                pump();
                return;
            }
        FAIL() << "no menu row " << label.toStdString();
    }
    // Null while the pane's navigator is not registered or has no route, which lets a wait poll it
    // from the start.
    QWidget* rightPage() const
    {
        Navigator* pane = Nav::byId(UserCenterPage::kNavigatorId);
        Route* top = pane ? pane->topRoute() : nullptr;
        return top ? top->page() : nullptr;
    }
    size_t loads() const { return requestsTo(user_paths::kAccountInfo).size(); }
};

TEST_F(UserCentreEntriesTest, TheMenuOpensEachProfilePageWithTheLoadedAccount)
{
    AppFrameOptions options;
    options.home = [] { return new UserCenterPage(); };
    options.locale = LocaleCode(QStringLiteral("zh"), QStringLiteral("CN"));
    openWindow(options);
    ASSERT_TRUE(waitUntil([this] { return loads() == 1; }));
    // A request that reached the server may not be answered yet, so this waits for the account
    // itself before a page needs it.
    ASSERT_TRUE(waitUntil([] {
        auto* controller = Di::find<UserCenterController>();
        return controller && controller->accountInfo.peek().has_value();
    }));

    tapMenu(QStringLiteral("头像"));
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<HeadPortraitPage*>(rightPage()) != nullptr; }));
    tapMenu(QStringLiteral("生日"));
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<UserBirthdayPage*>(rightPage()) != nullptr; }));
    ASSERT_TRUE(waitUntil([this] { return find<DateWheelPicker>(QStringLiteral("birthdayWheel")) != nullptr; }));
    EXPECT_EQ(find<DateWheelPicker>(QStringLiteral("birthdayWheel"))->date(), QDate(1990, 5, 17));
    tapMenu(QStringLiteral("性别"));
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<UserGenderPage*>(rightPage()) != nullptr; }));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("genderChipFemale")) != nullptr; }));
    EXPECT_TRUE(find(QStringLiteral("genderChipFemale"))->property("selected").toBool());
    EXPECT_FALSE(
        shootShowing(frame, QStringLiteral("genderChipFemale"), QStringLiteral("profile_gender_in_user_centre"))
            .isNull());

    // A saved change makes the centre load the account again.
    tapNamed(QStringLiteral("genderChipMale"));
    // The first load came from opening the centre, so the second can only follow the save.
    ASSERT_TRUE(waitUntil([this] { return loads() == 2; }));
    EXPECT_EQ(requestsTo(profile_paths::kUpdate).size(), 1u);
    EXPECT_EQ(requestsTo(profile_paths::kUpdate).front().jsonBody().at("sex"), 1);
}
