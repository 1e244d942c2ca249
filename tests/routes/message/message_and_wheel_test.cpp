// The message centre tab, the date wheel on its own, and the profile paths of
// the sample back end.

#include "routes/user/profile/profile_fixture.h"

#include "http/http_manager.h"
#include "routes/message/message_center_page.h"
#include "routes/message/message_list_page.h"
#include "routes/user/profile/user_gender_page.h"
#include "support/await_task.h"
#include "support/sample_backend_process.h"
#include "widgets/common_text.h"
#include "widgets/date_wheel_picker.h"

// ---- message centre -------------------------------------------------------------------

TEST_F(ProfileFixture, TheMessageTabShowsItsTitleAndRequestsNothing)
{
    const std::pair<LocaleCode, QString> cases[] = {
        {LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")), QStringLiteral("消息")},
        {LocaleCode(QStringLiteral("en"), QStringLiteral("US")), QStringLiteral("news")},
    };
    for (const auto& [locale, title] : cases) {
        Translations::setLocale(locale);
        AppFrameOptions options;
        options.home = [] { return new MessageCenterPage; };
        options.locale = locale;
        openWindow(options);
        ASSERT_TRUE(waitUntil([this] { return find<CommonTextLabel>(QStringLiteral("messageTitle")) != nullptr; }));
        EXPECT_EQ(find<CommonTextLabel>(QStringLiteral("messageTitle"))->text(), title);
        ASSERT_NE(find(QStringLiteral("messageTitleLine")), nullptr);
        // The right pane holds nothing.
        QWidget* detail = find(QStringLiteral("messageDetailPane"));
        ASSERT_NE(detail, nullptr);
        EXPECT_TRUE(detail->findChildren<QWidget*>().isEmpty());
        // The list pane is the left of the two, and its title sits at its top.
        QWidget* list = frame->findChild<MessageListPage*>();
        ASSERT_NE(list, nullptr);
        EXPECT_LT(list->mapTo(frame, QPoint()).x(), detail->mapTo(frame, QPoint()).x());
        if (title == QStringLiteral("消息")) {
            EXPECT_FALSE(shootShowing(frame, QStringLiteral("messageDetailPane"), QStringLiteral("message_center_page"))
                             .isNull());
        }
        waitForAnswers();
        EXPECT_EQ(server.requestCount(), 0u);
        EXPECT_TRUE(overlay.toasts.isEmpty());
        closeWindow();
    }
}

// ---- the date wheel -------------------------------------------------------------------

class DateWheelTest : public ::testing::Test
{
protected:
    static DateWheelPicker::Options options(QDate current, QString format = QStringLiteral("yyyy年|MM月|d日"))
    {
        DateWheelPicker::Options o;
        o.minDate = QDate(1900, 1, 1);
        o.maxDate = QDate(2026, 6, 10);
        o.current = current;
        o.format = std::move(format);
        return o;
    }
};

TEST_F(DateWheelTest, OffersNoDateOutsideItsRange)
{
    DateWheelPicker wheel(options(QDate(2026, 6, 10)));
    EXPECT_EQ(wheel.values(DateWheelPicker::Year).first(), 1900);
    EXPECT_EQ(wheel.values(DateWheelPicker::Year).last(), 2026);
    // In the last year and month the wheel stops at today.
    EXPECT_EQ(wheel.values(DateWheelPicker::Month).last(), 6);
    EXPECT_EQ(wheel.values(DateWheelPicker::Day).last(), 10);

    struct Case
    {
        QDate start;
        int column;
        int rows;
        QDate after;
    };
    const Case cases[] = {
        // Turning past an end stops there.
        {QDate(2020, 8, 31), 0, 50, QDate(2026, 6, 10)},
        {QDate(1950, 1, 1), 0, -500, QDate(1900, 1, 1)},
        {QDate(1900, 1, 1), 2, -1, QDate(1900, 1, 1)},
        {QDate(2026, 6, 10), 2, 1, QDate(2026, 6, 10)},
        // A day that the new month lacks becomes its last day.
        {QDate(2001, 1, 31), 1, 1, QDate(2001, 2, 28)},
        {QDate(2000, 3, 31), 1, -1, QDate(2000, 2, 29)},
        {QDate(2024, 2, 29), 0, 1, QDate(2025, 2, 28)},
        // The last year offers only the months up to today's.
        {QDate(2025, 11, 20), 0, 1, QDate(2026, 6, 10)},
    };
    for (const Case& check : cases) {
        DateWheelPicker turning(options(check.start));
        turning.turn(check.column, check.rows);
        EXPECT_EQ(turning.date(), check.after) << check.start.toString(Qt::ISODate).toStdString();
    }
    // Starting dates outside the range are brought in.
    EXPECT_EQ(DateWheelPicker(options(QDate(1800, 5, 5))).date(), QDate(1900, 1, 1));
    EXPECT_EQ(DateWheelPicker(options(QDate(2030, 1, 1))).date(), QDate(2026, 6, 10));
}

TEST_F(DateWheelTest, LabelsItsColumnsByTheDateFormat)
{
    DateWheelPicker chinese(options(QDate(1990, 5, 7)));
    ASSERT_EQ(chinese.columnCount(), 3);
    EXPECT_EQ(chinese.label(DateWheelPicker::Year, 1990), QStringLiteral("1990年"));
    EXPECT_EQ(chinese.label(DateWheelPicker::Month, 5), QStringLiteral("05月"));
    EXPECT_EQ(chinese.label(DateWheelPicker::Day, 7), QStringLiteral("7日"));

    DateWheelPicker english(options(QDate(1990, 5, 7), QStringLiteral("YYYY | MM/DD")));
    ASSERT_EQ(english.columnCount(), 3);
    EXPECT_EQ(english.columnField(0), DateWheelPicker::Year);
    EXPECT_EQ(english.columnField(2), DateWheelPicker::Day);
    EXPECT_EQ(english.label(DateWheelPicker::Year, 1990), QStringLiteral("1990"));
    EXPECT_EQ(english.label(DateWheelPicker::Month, 5), QStringLiteral("05"));
    EXPECT_EQ(english.label(DateWheelPicker::Day, 7), QStringLiteral("07"));

    // A format that misses a field still gives a usable wheel.
    DateWheelPicker broken(options(QDate(1990, 5, 7), QStringLiteral("yyyy")));
    EXPECT_EQ(broken.columnCount(), 3);
    EXPECT_EQ(broken.label(DateWheelPicker::Month, 5), QStringLiteral("05"));
}

TEST_F(DateWheelTest, ReportsEachChangeOnce)
{
    QList<QDate> reported;
    DateWheelPicker::Options o = options(QDate(2000, 1, 1));
    o.onChanged = [&](const QDate& date) { reported.append(date); };
    DateWheelPicker wheel(o);
    wheel.turn(1, 2);
    wheel.turn(1, -20);  // stops at January: one change
    wheel.turn(1, -1);   // already at January: none
    wheel.setDate(QDate(2000, 1, 1));
    EXPECT_EQ(reported, (QList<QDate>{QDate(2000, 3, 1), QDate(2000, 1, 1)}));
}

TEST_F(DateWheelTest, TurnsByTheKeyboardInTheColumnLastTouched)
{
    DateWheelPicker wheel(options(QDate(2000, 1, 15)));
    wheel.resize(600, 560);
    QTest::keyClick(&wheel, Qt::Key_Down);  // the first column at the start
    EXPECT_EQ(wheel.date(), QDate(2001, 1, 15));
    QTest::keyClick(&wheel, Qt::Key_Right);
    QTest::keyClick(&wheel, Qt::Key_Right);
    QTest::keyClick(&wheel, Qt::Key_Right);  // stays on the last column
    QTest::keyClick(&wheel, Qt::Key_PageDown);
    EXPECT_EQ(wheel.date(), QDate(2001, 1, 20));
    // A tap on the middle row of the month column makes it the keyboard's.
    wheel.show();
    tap(&wheel, QPoint(wheel.columnRect(1).center().x(), wheel.chosenRowRect().center().y()));
    EXPECT_EQ(wheel.date(), QDate(2001, 1, 20));
    QTest::keyClick(&wheel, Qt::Key_Up);  // January is the first month: no change
    QTest::keyClick(&wheel, Qt::Key_Down);
    EXPECT_EQ(wheel.date(), QDate(2001, 2, 20));
}

// ---- the sample back end ----------------------------------------------------------------

TEST_F(ProfileFixture, TheSampleBackEndKeepsAProfileChange)
{
    SampleBackendProcess backend;
    HttpManager::instance().init(backend.baseUrl());
    SpUtil::putString(QStringLiteral("accessToken"), SampleBackendProcess::tokenOf(1001));
    HttpManager::instance().setCookies();
    const auto load = [] {
        jsonmap::Json params = jsonmap::Json::object();
        params["userId"] = 1001;
        auto request = HttpManager::instance().getAsync<AccountInfoModel>(
            QString(), QStringLiteral("api/es-server/employee/accountInfo"), params);
        return awaitTask(std::move(request));
    };
    const AccountInfoModel before = load();
    EXPECT_EQ(before.username, std::optional<std::string>(kPhone));
    EXPECT_FALSE(before.sex.has_value());

    holdAccount(before);
    openInPane([] { return new UserGenderPage; });
    tapNamed(QStringLiteral("genderChipFemale"));
    ASSERT_TRUE(waitUntil([this] { return overlay.showing == QStringLiteral("修改成功"); }));
    const AccountInfoModel after = load();
    EXPECT_EQ(after.sex, std::optional<int64_t>(2));
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.username, before.username);
}
