/*
 * Reads the account's stored gender, draws the two chips from it and turns a tap into an immediate
 * update request. initState() fills account and selectedGender, and the build methods only read
 * the selection. onGenderTapped() changes it inside setState() and hands the earlier value to
 * submit(). A refused request puts that value back through setState(), while a successful one
 * posts UserInfoChangedEvent.
 */
#include "routes/user/profile/user_gender_page.h"

#include <QHBoxLayout>

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/user/controller/user_center_controller.h"
#include "routes/user/profile/profile_section_widget.h"
#include "routes/user/service/user_info_modify_service.h"
#include "utils/log_util.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

#include <cmath>

namespace {
constexpr double kChipWidth = 120;
constexpr double kChipHeight = 56;
constexpr QRgb kChipBorder = 0xFFDCDFE6;
}  // namespace

BaseWidgetState* UserGenderPage::getState()
{
    return new _UserGenderPageState();
}

void _UserGenderPageState::initState()
{
    BaseTitlePageState::initState();
    account = UserCenterController::findAccount();
    // Both the account and its sex value may be missing; selectedGender then stays empty. A stored
    // value other than 1 or 2 is kept, but matches neither chip.
    if (account && account->sex) selectedGender = int(*account->sex);
}

QString _UserGenderPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_xiugaixingbie"));
}

QWidget* _UserGenderPageState::buildChip(int gender, const QString& text)
{
    // An empty optional never equals an int, so with no gender set both chips are drawn
    // unselected.
    const bool selected = selectedGender == gender;
    auto* label = new CommonTextLabel(
        text, CommonTextStyle::setStyle(26, selected ? Qt::white : QColor::fromRgba(ProfileSection::kTextDark)), 1,
        true, Qt::AlignCenter);
    CustomClickOptions options;
    options.width = kChipWidth;
    options.height = kChipHeight;
    // Half the height, 28 of 56, rounds the short ends into full half circles.
    options.radius = kChipHeight / 2;
    options.backgroundColor = selected ? QColor::fromRgba(ProfileSection::kAccent) : QColor(Qt::white);
    options.highlightColor = selected ? QColor::fromRgba(ProfileSection::kAccentPressed) : QColor::fromRgba(0xFFF2F3F5);
    options.borderColor = selected ? QColor::fromRgba(ProfileSection::kAccent) : QColor::fromRgba(kChipBorder);
    options.borderWidth = 1;
    options.alignment = Qt::AlignCenter;
    // The gender is captured by value, so each chip reports its own number. The guard matters
    // because the callback works on the page state, which must still exist when the tap arrives.
    options.onTapCallback = whileAlive(this, [gender](_UserGenderPageState* self) { self->onGenderTapped(gender); });
    auto* chip = new CustomClickWidget(label, options);
    // Anything but kMale takes the female name, which holds because buildContentWidget() passes
    // only kMale and kFemale.
    chip->setObjectName(gender == UserGenderPage::kMale ? QStringLiteral("genderChipMale")
                                                        : QStringLiteral("genderChipFemale"));
    chip->setProperty("selected", selected);
    chip->setAccessibleName(text);
    return chip;
}

QWidget* _UserGenderPageState::buildContentWidget(QWidget*)
{
    auto* content = new QWidget;
    // Scaled sizes are rounded to whole numbers because Qt widgets and layouts take integer
    // pixels.
    content->setFixedHeight(int(std::lround(SizeAdapter::width(120))));
    auto* row = new QHBoxLayout(content);
    const int side = int(std::lround(SizeAdapter::width(32)));
    row->setContentsMargins(side, 0, side, 0);
    row->setSpacing(int(std::lround(SizeAdapter::width(24))));
    auto* label = new CommonTextLabel(trKey(QStringLiteral("str_xinbie")),
                                      CommonTextStyle::setStyle(28, QColor::fromRgba(ProfileSection::kTextDark)), 1,
                                      true, Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(label, 0, Qt::AlignVCenter);
    // The stretch takes up the spare width, so the label stays left and both chips sit at the
    // right.
    row->addStretch(1);
    row->addWidget(buildChip(UserGenderPage::kMale, trKey(QStringLiteral("str_lan"))), 0, Qt::AlignVCenter);
    row->addWidget(buildChip(UserGenderPage::kFemale, trKey(QStringLiteral("str_nv"))), 0, Qt::AlignVCenter);
    return ProfileSection::body(content);
}

void _UserGenderPageState::onGenderTapped(int gender)
{
    // Copy the old choice before setState() overwrites it. Going from 1 to 2 passes 1 to submit(),
    // and a refusal selects 1 again; a first choice passes an empty value, so a refusal clears
    // both chips.
    const std::optional<int> previous = selectedGender;
    setState([&] { selectedGender = gender; });
    submit(previous);
}

void _UserGenderPageState::submit(std::optional<int> previous)
{
    if (!selectedGender) {
        ToastMan::show(trKey(QStringLiteral("str_qxzxb")));
        return;
    }
    if (!account) {
        ToastMan::show(trKey(QStringLiteral("str_hqyhxxsb")));
        return;
    }
    MLog::d(QStringLiteral("修改性别 ") + QString::number(*selectedGender));
    // The service is a local and ends with this method, while the request goes on with copies of
    // the two actions. The success action touches nothing of the page and needs no guard; the
    // failure action changes the page state and therefore has one.
    const UserInfoModifyService service(
        *account, loadingProxy(),
        [] {
            ToastMan::show(trKey(QStringLiteral("str_xiugaichenggong")));
            EventManager::post(UserInfoChangedEvent{});
        },
        whileAlive(this, [previous](_UserGenderPageState* self) {
            self->setState([&] { self->selectedGender = previous; });
        }));
    // Only sex is set in the change, so the other values go out as they stand in account.
    service.modifyUserInfo(service.createModifyParam({.sex = *selectedGender}));
}
