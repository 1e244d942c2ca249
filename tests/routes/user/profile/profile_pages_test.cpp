// The profile pages of the user centre and the change service they save
// through, against the scripted back end.

#include "routes/user/profile/profile_fixture.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include "eventbus/event_bus.h"
#include "support/finger.h"
#include "eventbus/event_bus_bean.h"
#include "routes/user/profile/head_portrait_page.h"
#include "routes/user/profile/user_birthday_page.h"
#include "routes/user/profile/user_gender_page.h"
#include "routes/user/service/user_info_modify_service.h"
#include "widgets/common_choose_image_handler.h"
#include "widgets/date_wheel_picker.h"
#include "widgets/network_image_widget.h"

using namespace profile_paths;

namespace {

// Counts the UserInfoChangedEvent posts that reach a listener.
struct ChangedEvents
{
    // The listener captures this object's address, so the counter has to stay where it was built;
    // a copy's count wouldn't move.
    ChangedEvents()
        : subscription(EventManager::on<UserInfoChangedEvent>([this](const UserInfoChangedEvent&) { ++count; }))
    {
    }
    // Declared before the subscription, so the count is set before the listener is registered and
    // outlives the subscription on destruction.
    int count = 0;
    EventSubscription subscription;
};

}  // namespace

// ---- the change service -----------------------------------------------------------

TEST_F(ProfileFixture, TheServiceSendsTheWholeChangeableAccountWithOneValueReplaced)
{
    server.on("PATCH", kUpdate, ScriptedAnswer::ok());
    AccountInfoModel account = sampleAccount();
    account.headImageUrl.reset();  // a missing value travels as null
    account.birthday.reset();

    // The change goes to the service, and expected makes the same edit on a copy of the account,
    // from which the wanted body is built.
    struct Case
    {
        const char* what;
        UserInfoModifyService::Change change;
        std::function<void(AccountInfoModel&)> expected;
    };
    // The last row changes nothing and must still send a request, with the account as it stands.
    const Case cases[] = {
        {"birthday", {.birthday = "2001-03-03"}, [](AccountInfoModel& a) { a.birthday = "2001-03-03"; }},
        {"portrait",
         {.headImageUrl = "http://img/new.png"},
         [](AccountInfoModel& a) { a.headImageUrl = "http://img/new.png"; }},
        {"gender", {.sex = 1}, [](AccountInfoModel& a) { a.sex = 1; }},
        {"nothing", {}, [](AccountInfoModel&) {}},
    };
    for (const Case& check : cases) {
        // The server outlives the rows, so without this the count of one request would fail from
        // the second row on.
        server.clearRequests();
        int shown = 0, hidden = 0, succeeded = 0, failed = 0;
        // The callbacks hold references to this row's counters, so the row must not end before the
        // answer has run them.
        const UserInfoModifyService service(
            account, CommonLoadingProxy([&] { ++shown; }, [&] { ++hidden; }), [&] { ++succeeded; }, [&] { ++failed; });
        service.modifyUserInfo(service.createModifyParam(check.change));
        // Checked before any waiting: the overlay goes up during the call itself, not when the
        // answer comes.
        EXPECT_EQ(shown, 1) << check.what;
        // Either outcome ends the wait, so a refused change fails on the next line at once instead
        // of running into the time limit.
        ASSERT_TRUE(waitUntil([&] { return succeeded + failed > 0; })) << check.what;
        EXPECT_EQ(succeeded, 1) << check.what;
        EXPECT_EQ(hidden, 1) << check.what;

        // The copy starts from the account with its two nulls. For the gender row the wanted body
        // has sex 1 while portrait and birthday stay null.
        AccountInfoModel changed = account;
        check.expected(changed);
        const auto sent = requestsTo(kUpdate);
        ASSERT_EQ(sent.size(), 1u) << check.what;
        EXPECT_EQ(sent.front().method, "PATCH");
        // Key order and nulls as sent, not only the values.
        EXPECT_EQ(sent.front().jsonBody().dump(), expectedBody(changed).dump()) << check.what;
    }
}

TEST_F(ProfileFixture, ARefusedChangeShowsTheBackEndsMessageAfterHidingTheOverlay)
{
    server.on("PATCH", kUpdate, ScriptedAnswer::envelope(1402, nullptr, "参数错误"));
    // No window is opened in this test, so the recorder is installed by hand; closeWindow in
    // TearDown removes it again.
    OverlayPresenter::install(&overlay);
    std::vector<std::string> steps;
    const UserInfoModifyService service(
        sampleAccount(),
        CommonLoadingProxy([&] { steps.push_back("show"); },
                           [&] {
                               steps.push_back("hide");
                               // The recorder's dismiss also clears the toast on screen, so a
                               // message shown before this step would be lost.
                               overlay.dismiss();
                           }),
        [&] { steps.push_back("success"); }, [&] { steps.push_back("failure"); });
    service.modifyUserInfo(service.createModifyParam({.sex = 1}));
    // Three steps are the full run: show, hide and one outcome. Looking earlier could find the
    // list half filled.
    ASSERT_TRUE(waitUntil([&] { return steps.size() >= 3; }));
    EXPECT_EQ(steps, (std::vector<std::string>{"show", "hide", "failure"}));
    // The toast came after the hide, so it is still on screen.
    EXPECT_EQ(overlay.showing, QStringLiteral("参数错误"));
}

// ---- birthday -------------------------------------------------------------------------

TEST(UserBirthdayReading, TakesOnlyAnIsoDate)
{
    // An invalid QDate stands for "no reading". A time after a space or a T is dropped, but
    // another trailing character, a month without its leading zero or a month 13 refuses the text.
    const std::pair<std::optional<std::string>, QDate> cases[] = {
        {"1990-05-17", QDate(1990, 5, 17)},
        {"1990-05-17 00:00:00", QDate(1990, 5, 17)},
        {"1990-05-17T08:00:00Z", QDate(1990, 5, 17)},
        {std::nullopt, QDate()},
        {"", QDate()},
        {"17/05/1990", QDate()},
        {"1990-13-40", QDate()},
        {"1990-5-17", QDate()},
        {"1990-05-17x", QDate()},
        {"生日", QDate()},
    };
    // Two invalid dates compare equal, so value_or(QDate()) lets refused and accepted texts share
    // one comparison.
    for (const auto& [text, date] : cases)
        EXPECT_EQ(UserBirthdayPage::readBirthday(text).value_or(QDate()), date) << text.value_or("null");
}

TEST_F(ProfileFixture, TheWheelOpensOnTheStoredBirthdayOrOnToday)
{
    struct Case
    {
        std::optional<std::string> stored;
        QDate opens;
    };
    // The wheel runs from 1 January 1900 to the injected today, 10 June 2026. A date in 2030
    // therefore opens on 10 June 2026, and one from 1899 on the first day of 1900.
    const Case cases[] = {
        {"1990-05-17", QDate(1990, 5, 17)},
        {std::nullopt, today()},
        {"", today()},
        {"not a date", today()},
        // Outside the wheel: shown and kept at its nearest end.
        {"1899-12-31", QDate(1900, 1, 1)},
        {"2030-01-01", today()},
    };
    for (const Case& check : cases) {
        AccountInfoModel account = sampleAccount();
        account.birthday = check.stored;
        holdAccount(account);
        openInPane([] { return new UserBirthdayPage; });
        auto* wheel = find<DateWheelPicker>(QStringLiteral("birthdayWheel"));
        ASSERT_NE(wheel, nullptr);
        EXPECT_EQ(wheel->date(), check.opens) << check.stored.value_or("null");
        // The page's own date must match the wheel's, so a stored date outside the range is moved
        // in the state that gets saved and not only in the drawing.
        EXPECT_EQ(stateOf<_UserBirthdayPageState>(QStringLiteral("UserBirthdayPage"))->birthDayDateTime, check.opens);
        EXPECT_EQ(wheel->minimumDate(), QDate(1900, 1, 1));
        EXPECT_EQ(wheel->maximumDate(), today());
        // Each row needs a fresh window and account; the next openInPane overwrites the frame
        // pointer without deleting the old window.
        closeWindow();
    }
}

TEST_F(ProfileFixture, SavingTheThirdOfMarch2001SendsItWithTheRestUnchanged)
{
    server.on("PATCH", kUpdate, ScriptedAnswer::ok());
    holdAccount(sampleAccount());
    // The listener must exist before the change is saved, as the wait further down ends on its
    // count.
    ChangedEvents events;
    openInPane([] { return new UserBirthdayPage; });
    auto* wheel = find<DateWheelPicker>(QStringLiteral("birthdayWheel"));
    ASSERT_NE(wheel, nullptr);
    EXPECT_FALSE(
        shootShowing(frame, QStringLiteral("birthdayWheel"), QStringLiteral("profile_birthday_page")).isNull());

    // Turned by hand: the year by the mouse wheel, the month by a tap on the
    // row two below the middle, the day by a drag upwards.
    const QRect year = wheel->columnRect(0);
    // The turn is aimed at the middle of the year column on the chosen row, so the column under
    // the pointer decides what changes.
    const QPoint yearPoint(year.center().x(), wheel->chosenRowRect().center().y());
    // One notch of -120 moves one year later, so 11 notches take 1990 to 2001 and leave 17 May
    // alone.
    for (int notch = 0; notch < 11; ++notch) {
        QWheelEvent turn(yearPoint, wheel->mapToGlobal(yearPoint), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(wheel, &turn);
    }
    EXPECT_EQ(wheel->date(), QDate(2001, 5, 17));
    const int row = wheel->rowHeightPx();
    // Rows above the middle hold earlier months. Two rows up from May is March: 5 - 2 = 3.
    const QPoint monthUp(wheel->columnRect(1).center().x(), wheel->chosenRowRect().center().y() - 2 * row);
    tap(wheel, monthUp);
    EXPECT_EQ(wheel->date(), QDate(2001, 3, 17));
    // Negative rows drag upwards to later values, positive ones downwards to earlier values. The
    // points are read from the wheel at each call.
    const auto drag = [wheel](int column, int rows) {
        const QPoint from(wheel->columnRect(column).center().x(), wheel->chosenRowRect().center().y());
        fingerDrag(wheel, from, from + QPoint(0, rows * wheel->rowHeightPx()), 4);
    };
    // Dragged up by 14 rows: later days, up to the month's last.
    drag(2, -14);
    // 17 + 14 = 31, which March has, so the drag ends exactly on the month's last day.
    EXPECT_EQ(wheel->date(), QDate(2001, 3, 31));
    // Dragging down 28 rows goes back from the 31st: 31 - 28 = 3.
    drag(2, 28);
    EXPECT_EQ(wheel->date(), QDate(2001, 3, 3));
    EXPECT_TRUE(server.requests().empty()) << "turning the wheel only sets the date";

    tapNamed(QStringLiteral("birthdayConfirmButton"));
    // The event comes only after the back end has accepted the change, so the request can be read
    // once it has been counted.
    ASSERT_TRUE(waitUntil([&] { return events.count == 1; }));
    AccountInfoModel expected = sampleAccount();
    expected.birthday = "2001-03-03";
    const auto sent = requestsTo(kUpdate);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().jsonBody().dump(), expectedBody(expected).dump());
    EXPECT_EQ(overlay.loadingShown, 1);
    // The success toast is the last thing on the slot, so no later dismiss has taken it away.
    EXPECT_EQ(overlay.showing, QStringLiteral("修改成功"));
}

TEST_F(ProfileFixture, ARefusedBirthdayKeepsTheChosenDateOnTheWheel)
{
    server.on("PATCH", kUpdate, ScriptedAnswer::envelope(1402, nullptr, "生日格式不正确"));
    holdAccount(sampleAccount());
    ChangedEvents events;
    openInPane([] { return new UserBirthdayPage; });
    auto* wheel = find<DateWheelPicker>(QStringLiteral("birthdayWheel"));
    ASSERT_NE(wheel, nullptr);
    // Three rows on in column 0, the year: 1990 + 3 = 1993, with month and day as stored.
    wheel->turn(0, 3);
    tapNamed(QStringLiteral("birthdayConfirmButton"));
    ASSERT_TRUE(waitUntil([&] { return overlay.showing.has_value(); }));
    EXPECT_EQ(overlay.showing, QStringLiteral("生日格式不正确"));
    pump();
    // The wheel is looked up again after the refusal, because a rebuilt page may hold a new widget
    // and the earlier pointer would then dangle.
    EXPECT_EQ(find<DateWheelPicker>(QStringLiteral("birthdayWheel"))->date(), QDate(1993, 5, 17));
    // A wrongly posted event could still be on its way, so the zero count is read only after the
    // answers have run.
    waitForAnswers();
    EXPECT_EQ(events.count, 0);
}

// ---- gender ---------------------------------------------------------------------------

TEST_F(ProfileFixture, ARefusedGenderChangeTakesTheStoredGenderBack)
{
    // The refusal is held until the tapped chip has been seen selected.
    HeldAnswer refusal(server, "PATCH", kUpdate, ScriptedAnswer::envelope(1500, nullptr, "暂不允许修改性别"));
    holdAccount(sampleAccount());  // female
    ChangedEvents events;
    openInPane([] { return new UserGenderPage; });
    // The sample account stores sex 2, which selects the female chip.
    EXPECT_TRUE(find(QStringLiteral("genderChipFemale"))->property("selected").toBool());
    EXPECT_FALSE(
        shootShowing(frame, QStringLiteral("genderChipFemale"), QStringLiteral("profile_gender_page")).isNull());

    tapNamed(QStringLiteral("genderChipMale"));
    // The tapped chip is selected while the change is under way.
    EXPECT_EQ(stateOf<_UserGenderPageState>(QStringLiteral("UserGenderPage"))->selectedGender, 1);
    // Until this point the change has no answer, so the selection seen above comes from the tap
    // and not from the back end.
    refusal.release();
    ASSERT_TRUE(waitUntil([&] { return overlay.showing.has_value(); }));
    EXPECT_EQ(overlay.showing, QStringLiteral("暂不允许修改性别"));
    pump();
    const auto sent = requestsTo(kUpdate);
    ASSERT_EQ(sent.size(), 1u);
    // The request did carry the tapped value, so the chip that returns below was restored after
    // the refusal.
    EXPECT_EQ(sent.front().jsonBody().at("sex"), 1);
    EXPECT_TRUE(find(QStringLiteral("genderChipFemale"))->property("selected").toBool());
    EXPECT_FALSE(find(QStringLiteral("genderChipMale"))->property("selected").toBool());
    waitForAnswers();
    EXPECT_EQ(events.count, 0);
}

TEST_F(ProfileFixture, TappingTheSelectedGenderSendsItAgain)
{
    server.on("PATCH", kUpdate, ScriptedAnswer::ok());
    holdAccount(sampleAccount());  // female
    ChangedEvents events;
    openInPane([] { return new UserGenderPage; });
    // The chip already selected isn't filtered out: the tap goes through the same save as a real
    // change.
    tapNamed(QStringLiteral("genderChipFemale"));
    ASSERT_TRUE(waitUntil([&] { return events.count == 1; }));
    const auto sent = requestsTo(kUpdate);
    ASSERT_EQ(sent.size(), 1u);
    // With the same gender put in, the body equals the stored account in every field.
    EXPECT_EQ(sent.front().jsonBody().dump(), expectedBody(sampleAccount()).dump());
    EXPECT_EQ(overlay.showing, QStringLiteral("修改成功"));
    EXPECT_TRUE(find(QStringLiteral("genderChipFemale"))->property("selected").toBool());
}

TEST_F(ProfileFixture, AnAccountWithoutGenderSelectsNoChip)
{
    AccountInfoModel account = sampleAccount();
    // A missing gender is neither 1 nor 2, so the page must not fall back on one of the chips.
    account.sex.reset();
    holdAccount(account);
    openInPane([] { return new UserGenderPage; });
    EXPECT_FALSE(find(QStringLiteral("genderChipMale"))->property("selected").toBool());
    EXPECT_FALSE(find(QStringLiteral("genderChipFemale"))->property("selected").toBool());
}

// ---- no account -------------------------------------------------------------------------

TEST_F(ProfileFixture, WithoutAnAccountEveryPageRefusesAndSendsNothing)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("me.png"));
    // The file only has to exist as a readable PNG; its pixels aren't compared with anything.
    QImage(8, 8, QImage::Format_ARGB32).save(picture);
    // The upload would succeed, so the portrait row can fail only for want of an account.
    server.on("POST", kUpload, ScriptedAnswer::ok("http://img/me.png"));

    // One page without an account: make builds it in the pane, and act does what would normally
    // start its change.
    struct Case
    {
        const char* page;
        std::function<QWidget*()> make;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"birthday", [] { return new UserBirthdayPage; },
         [this] { tapNamed(QStringLiteral("birthdayConfirmButton")); }},
        {"gender", [] { return new UserGenderPage; }, [this] { tapNamed(QStringLiteral("genderChipMale")); }},
        {"portrait", [] { return new HeadPortraitPage; },
         [&, this] {
             tapNamed(QStringLiteral("choosePictureButton"));
             QFileDialog* selector = CommonChooseImageHandler::openSelector();
             ASSERT_NE(selector, nullptr);
             selector->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(picture);
             // The call goes through the base class, yet accept is virtual, so the file dialog's
             // own version still runs and takes the typed name.
             static_cast<QDialog*>(selector)->accept();
             ASSERT_TRUE(waitUntil([this] { return !overlay.toasts.isEmpty(); }));
         }},
    };
    for (const Case& check : cases) {
        // The controller is registered but holds no account, as after a first load that failed.
        holdAccount(std::nullopt);
        ChangedEvents events;
        openInPane(check.make);
        check.act();
        ASSERT_TRUE(waitUntil([this] { return !overlay.toasts.isEmpty(); })) << check.page;
        // One toast and no second: the failure is reported once, and no success or back-end
        // message follows it.
        EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("获取用户信息失败")}) << check.page;
        EXPECT_EQ(overlay.showing, QStringLiteral("获取用户信息失败")) << check.page;
        waitForAnswers();
        // The check is on the change request alone, whichever page was opened.
        EXPECT_TRUE(requestsTo(kUpdate).empty()) << check.page;
        EXPECT_EQ(events.count, 0) << check.page;
        // This also empties the recorded toasts; otherwise the next row's wait would end at once
        // on the old message.
        closeWindow();
    }
}

// ---- portrait -------------------------------------------------------------------------------

class PortraitTest : public ProfileFixture
{
protected:
    // An empty name cancels the selector; any other is typed in and accepted. The selector must be
    // open after the tap, otherwise the helper stops with a failure and the test goes on.
    void choose(const QString& file)
    {
        tapNamed(QStringLiteral("choosePictureButton"));
        QFileDialog* selector = CommonChooseImageHandler::openSelector();
        ASSERT_NE(selector, nullptr);
        if (file.isEmpty()) {
            selector->reject();
        } else {
            // Typed as a person would: the selector's folder view fills in later.
            auto* name = selector->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(file);
            static_cast<QDialog*>(selector)->accept();  // the file dialog keeps its own accept protected
        }
        // What the closed selector sets off gets a turn of the event loop before the caller looks.
        pump();
    }

    // Declared before the path below, whose initialiser asks this directory for a file name. Each
    // test gets its own fixture object and so its own directory.
    QTemporaryDir dir;
    // Only a path: a test that chooses the picture has to save an image there first.
    QString picture = dir.filePath(QStringLiteral("me.png"));
};

TEST_F(PortraitTest, ChoosingNoFileSendsAndShowsNothing)
{
    holdAccount(sampleAccount());
    openInPane([] { return new HeadPortraitPage; });
    EXPECT_FALSE(
        shootShowing(frame, QStringLiteral("choosePictureButton"), QStringLiteral("profile_portrait_page")).isNull());
    choose(QString());
    // A request sent by mistake would arrive later than the cancel, so the test waits before it
    // checks that there is none.
    waitForAnswers();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(overlay.toasts.isEmpty());
    EXPECT_EQ(overlay.loadingShown, 0);
}

TEST_F(PortraitTest, AnUploadedPictureBecomesThePortrait)
{
    QImage(8, 8, QImage::Format_ARGB32).save(picture);
    // The address points at the scripted server itself, so a page that goes on to fetch the new
    // portrait stays on loopback.
    const std::string stored = server.url(QStringLiteral("portrait/new.png")).toStdString();
    server.on("POST", kUpload, ScriptedAnswer::ok(stored));
    server.on("PATCH", kUpdate, ScriptedAnswer::ok());
    holdAccount(sampleAccount());
    ChangedEvents events;
    openInPane([] { return new HeadPortraitPage; });

    choose(picture);
    // The event ends a chain of two requests, the upload and then the change, so both are recorded
    // once it has been counted.
    ASSERT_TRUE(waitUntil([&] { return events.count == 1; }));
    pump();
    const auto uploads = requestsTo(kUpload);
    ASSERT_EQ(uploads.size(), 1u);
    // The picture travels as the form part named "file"; the change request that follows carries
    // only its address.
    ASSERT_NE(uploads.front().part("file"), nullptr);
    AccountInfoModel expected = sampleAccount();
    // The address from the upload's answer is the one value replaced in the account that is sent.
    expected.headImageUrl = stored;
    const auto sent = requestsTo(kUpdate);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().jsonBody().dump(), expectedBody(expected).dump());
    EXPECT_EQ(overlay.showing, QStringLiteral("修改成功"));
    EXPECT_FALSE(overlay.loading);
    EXPECT_EQ(stateOf<_HeadPortraitPageState>(QStringLiteral("HeadPortraitPage"))->headImageUrl,
              QString::fromStdString(stored));
}

TEST_F(PortraitTest, AFailedUploadKeepsItsToastAndChangesNothing)
{
    QImage(8, 8, QImage::Format_ARGB32).save(picture);
    server.on("POST", kUpload, ScriptedAnswer::envelope(1601, nullptr, "图片太大"));
    holdAccount(sampleAccount());
    ChangedEvents events;
    openInPane([] { return new HeadPortraitPage; });

    choose(picture);
    ASSERT_TRUE(waitUntil([&] { return !overlay.toasts.isEmpty(); }));
    pump();
    // The recorder's dismiss would have cleared this message, so finding it here means the overlay
    // was taken away without touching the toast.
    EXPECT_EQ(overlay.showing, QStringLiteral("图片太大"));
    EXPECT_FALSE(overlay.loading);
    waitForAnswers();
    // The chain stops at the failed upload: without a new address there is nothing to change.
    EXPECT_TRUE(requestsTo(kUpdate).empty());
    EXPECT_EQ(events.count, 0);
    // The page still holds the address from the account, which sampleAccount sets, so reading the
    // optional is valid here.
    EXPECT_EQ(stateOf<_HeadPortraitPageState>(QStringLiteral("HeadPortraitPage"))->headImageUrl,
              QString::fromStdString(*sampleAccount().headImageUrl));
}

TEST_F(PortraitTest, ARefusedChangeKeepsThePreviousPortrait)
{
    QImage(8, 8, QImage::Format_ARGB32).save(picture);
    server.on("POST", kUpload, ScriptedAnswer::ok("http://img/new.png"));
    server.on("PATCH", kUpdate, ScriptedAnswer::envelope(1402, nullptr, "头像修改失败"));
    holdAccount(sampleAccount());
    openInPane([] { return new HeadPortraitPage; });
    choose(picture);
    // The wait is for this very message, since the upload before it succeeds and only the change
    // is refused.
    ASSERT_TRUE(waitUntil([&] { return overlay.showing == QStringLiteral("头像修改失败"); }));
    pump();
    // The upload had already returned a new address, so the page must take it over only once the
    // change is accepted.
    EXPECT_EQ(stateOf<_HeadPortraitPageState>(QStringLiteral("HeadPortraitPage"))->headImageUrl,
              QString::fromStdString(*sampleAccount().headImageUrl));
}

// ---- session and rebuilds -------------------------------------------------------------------

TEST_F(ProfileFixture, ASessionDeclaredInvalidRunsNeitherAction)
{
    // Code -1 ends the session and posts UnauthorizedEvent, where the other codes scripted here
    // only refuse the change.
    server.on("PATCH", kUpdate, ScriptedAnswer::envelope(-1, nullptr, "登录已失效，请重新登录"));
    int unauthorized = 0;
    EventSubscription ended = EventManager::on<UnauthorizedEvent>([&](const UnauthorizedEvent&) { ++unauthorized; });
    holdAccount(sampleAccount());
    ChangedEvents events;
    openInPane([] { return new UserGenderPage; });
    tapNamed(QStringLiteral("genderChipMale"));
    ASSERT_TRUE(waitUntil([&] { return unauthorized == 1; }));
    pump();
    // The session's end has its own message and opens the log-in page; the
    // page only takes its overlay away.
    EXPECT_TRUE(overlay.toasts.isEmpty()) << overlay.toasts.join(QStringLiteral("|")).toStdString();
    EXPECT_FALSE(overlay.loading);
    EXPECT_EQ(overlay.loadingShown, 1);
    EXPECT_EQ(events.count, 0);
    // The failure action would have put the stored 2 back. The tapped 1 still standing shows that
    // it didn't run.
    EXPECT_EQ(stateOf<_UserGenderPageState>(QStringLiteral("UserGenderPage"))->selectedGender, 1);
}

TEST_F(ProfileFixture, AResizedBirthdayPageKeepsTheTurnedDate)
{
    holdAccount(sampleAccount());
    openInPane([] { return new UserBirthdayPage; });
    // Two rows back in column 1, the month: 5 - 2 = 3. The turned date is held by the page and
    // hasn't been saved.
    find<DateWheelPicker>(QStringLiteral("birthdayWheel"))->turn(1, -2);
    frame->resize(1920, 1080);
    // A row height of 80 marks the layout for the new window size. The wheel may be absent while
    // the page is rebuilt, so null counts as not yet.
    ASSERT_TRUE(waitUntil([this] {
        auto* wheel = find<DateWheelPicker>(QStringLiteral("birthdayWheel"));
        return wheel && wheel->rowHeightPx() == 80;
    }));
    // The stored birthday is in May, so a wheel built anew from the account would show 1990-05-17
    // here.
    EXPECT_EQ(find<DateWheelPicker>(QStringLiteral("birthdayWheel"))->date(), QDate(1990, 3, 17));
}

TEST_F(ProfileFixture, TheEnglishBirthdayPageReadsYearMonthAndDay)
{
    holdAccount(sampleAccount());
    // The language is set before the page is built and given to the window as well; TearDown puts
    // Chinese back for the next test.
    Translations::setLocale(LocaleCode(QStringLiteral("en"), QStringLiteral("US")));
    openInPane([] { return new UserBirthdayPage; }, LocaleCode(QStringLiteral("en"), QStringLiteral("US")));
    auto* wheel = find<DateWheelPicker>(QStringLiteral("birthdayWheel"));
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->columnField(0), DateWheelPicker::Year);
    EXPECT_EQ(wheel->columnField(1), DateWheelPicker::Month);
    EXPECT_EQ(wheel->columnField(2), DateWheelPicker::Day);
    // The day's label is the bare number in English, with no unit after it.
    EXPECT_EQ(wheel->label(DateWheelPicker::Day, 17), QStringLiteral("17"));
    EXPECT_FALSE(
        shootShowing(frame, QStringLiteral("birthdayWheel"), QStringLiteral("profile_birthday_page_en")).isNull());
}
