/*
 * Lets the user pick a birthday on a date wheel and saves it to the account. The stored text is
 * parsed by readBirthday and clamped into birthDayDateTime, which the wheel starts from and then
 * keeps up to date as it turns. The confirm button runs submit, which reads that field and not the
 * wheel. Dates run from kFirstDate to today, and today comes from the program's Clock.
 */
#include "routes/user/profile/user_birthday_page.h"

#include <QDateTime>
#include <QVBoxLayout>

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "framework/clock.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/user/controller/user_center_controller.h"
#include "routes/user/profile/profile_section_widget.h"
#include "routes/user/service/user_info_modify_service.h"
#include "utils/log_util.h"
#include "widgets/date_wheel_picker.h"

#include <algorithm>
#include <cmath>

const QDate UserBirthdayPage::kFirstDate(1900, 1, 1);

BaseWidgetState* UserBirthdayPage::getState()
{
    return new _UserBirthdayPageState();
}

QDate UserBirthdayPage::today()
{
    // The conversion uses local time, so the day changes at local midnight and not at midnight
    // UTC.
    return QDateTime::fromMSecsSinceEpoch(Clock::instance().nowMs()).date();
}

// Accepts a date alone or one followed by a time: "1990-05-06" and "1990-05-06T08:00:00" both give
// 6 May 1990. "1990-5-6" is refused as shorter than 10 characters, "1990-05-061" because its
// eleventh character is neither "T" nor a space, and "1990-02-30" because there is no such day.
std::optional<QDate> UserBirthdayPage::readBirthday(const std::optional<std::string>& text)
{
    if (!text) return std::nullopt;
    const QString value = QString::fromStdString(*text).trimmed();
    if (value.size() < 10) return std::nullopt;
    if (value.size() > 10 && value.at(10) != QLatin1Char('T') && value.at(10) != QLatin1Char(' ')) return std::nullopt;
    const QDate date = QDate::fromString(value.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) return std::nullopt;
    return date;
}

void _UserBirthdayPageState::initState()
{
    BaseTitlePageState::initState();
    account = UserCenterController::findAccount();
    const QDate today = UserBirthdayPage::today();
    // A missing account, a missing birthday and an unreadable one all end up as today. A stored
    // 1850-01-01 would be raised to 1900-01-01. std::clamp requires that the first date is not
    // after today.
    const std::optional<QDate> stored = account ? UserBirthdayPage::readBirthday(account->birthday) : std::nullopt;
    // Kept within the wheel's range, so that the date sent is the one shown.
    birthDayDateTime = std::clamp(stored.value_or(today), UserBirthdayPage::kFirstDate, today);
}

QString _UserBirthdayPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_xiugaishengri"));
}

QWidget* _UserBirthdayPageState::buildContentWidget(QWidget*)
{
    DateWheelPicker::Options options;
    options.minDate = UserBirthdayPage::kFirstDate;
    options.maxDate = UserBirthdayPage::today();
    options.current = birthDayDateTime;
    options.format = trKey(QStringLiteral("str_nianyuerii"));
    options.accent = QColor::fromRgba(ProfileSection::kAccent);
    // Only the state follows the wheel; the wheel already shows the date.
    options.onChanged =
        whileAlive(this, [](_UserBirthdayPageState* self, const QDate& date) { self->birthDayDateTime = date; });
    auto* wheel = new DateWheelPicker(options);
    wheel->setObjectName(QStringLiteral("birthdayWheel"));

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    const int side = int(std::lround(SizeAdapter::width(40)));
    layout->setContentsMargins(side, 0, side, 0);
    layout->addWidget(wheel);

    auto* confirm = ProfileSection::accentButton(trKey(QStringLiteral("str_queding")), 400, 64,
                                                 whileAlive(this, &_UserBirthdayPageState::submit));
    confirm->setObjectName(QStringLiteral("birthdayConfirmButton"));
    return ProfileSection::body(content, confirm);
}

void _UserBirthdayPageState::submit()
{
    if (!account) {
        ToastMan::show(trKey(QStringLiteral("str_hqyhxxsb")));
        return;
    }
    // The same ten-character form that readBirthday accepts, so a saved value can be read back
    // when the page next opens.
    const QString birthday = birthDayDateTime.toString(QStringLiteral("yyyy-MM-dd"));
    MLog::d(QStringLiteral("修改生日 ") + birthday);
    // The callback captures nothing from the page, so it can run after the page has closed.
    const UserInfoModifyService service(*account, loadingProxy(), [] {
        ToastMan::show(trKey(QStringLiteral("str_xiugaichenggong")));
        EventManager::post(UserInfoChangedEvent{});
    });
    service.modifyUserInfo(service.createModifyParam({.birthday = birthday.toStdString()}));
}
