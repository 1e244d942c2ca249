/*
 * Couples a menu column to a nested page stack and keeps the two in step through currentIndex. A
 * tap on a page entry runs openEntryPage, which moves the selection, has entryPage make the page
 * and puts it on the stack by navigator id. The back office and the cash drawer move the selection
 * and then call a service, leaving the stack as it is. The account details in the rows come from
 * userCenterController, which initState sets before the first query. Unbinding stands outside the
 * selection: it asks in a dialog and acts on the answer.
 */
#include "routes/user/user_center_page.h"

#include <qcoro/qcorotask.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/global.h"
#include "eventbus/event_bus_bean.h"
#include "framework/dependency_container.h"
#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "models/account_model.h"
#include "routes/setting/ticket_printer/service/ticket_printer_service.h"
#include "routes/user/controller/user_center_controller.h"
#include "routes/user/modify_password/modify_password_page.h"
#include "routes/user/modify_phone/modify_phone_number_step_one_page.h"
#include "routes/user/profile/head_portrait_page.h"
#include "routes/user/profile/user_birthday_page.h"
#include "routes/user/profile/user_gender_page.h"
#include "routes/user/service/back_stage_service.h"
#include "routes/user/service/common_logout_and_unbind_service.h"
#include "routes/user/workbench/work_bench_page.h"
#include "utils/sp_util.h"
#include "utils/string_util.h"
#include "widgets/asset_image.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/main_page_left_and_right_container.h"
#include "widgets/menu_row.h"
#include "widgets/nested_route_navigator.h"
#include "widgets/network_image_widget.h"
#include "widgets/show_alert_dialog.h"

namespace {

// The QColor constructor for a QRgb ignores the alpha byte, so these colours are opaque whatever
// their first two hex digits are.
const QColor kText(0xFF333333);
const QColor kDetail(0xFF999999);
const QColor kUnbindRed(0xFFFF5B3C);

// Keeps "no value" apart from "empty value": a missing text gives nullopt, while an empty one
// comes back as an empty QString, which buildMenuItemWidget drops later.
std::optional<QString> optionalText(const JText& text)
{
    if (!text) return std::nullopt;
    return QString::fromStdString(*text);
}

// Gives no text when the account or its sex is missing, so the row shows its label alone. A sex of
// 1 takes the first key; another stored number, 0 included, takes the second.
std::optional<QString> genderText(const std::optional<AccountInfoModel>& account)
{
    if (!account || !account->sex) return std::nullopt;
    return trKey(*account->sex == 1 ? QStringLiteral("str_lan") : QStringLiteral("str_nv"));
}

}  // namespace

BaseWidgetState* UserCenterPage::getState()
{
    return new _UserCenterPageState();
}

void _UserCenterPageState::initState()
{
    BaseKeepAliveWithNoTitlePageState::initState();
    // Belongs to the session's route: it leaves with the main page at log-out.
    userCenterController = Di::put(new UserCenterController());
    // Subscribed after the controller is set, because the handler goes straight to it through
    // queryUserInfo.
    subscription = EventManager::on<UserInfoChangedEvent>(
        whileAlive(this, [](_UserCenterPageState* self, const UserInfoChangedEvent&) { self->queryUserInfo(); }));
}

void _UserCenterPageState::onBuildFinish()
{
    BaseKeepAliveWithNoTitlePageState::onBuildFinish();
    queryUserInfo();
}

void _UserCenterPageState::dispose()
{
    // Cancelled before the base class tears down, so that no event starts a query on a
    // half-disposed state.
    subscription.cancel();
    BaseKeepAliveWithNoTitlePageState::dispose();
}

// The QPointer turns null when the controller is destroyed, so a late event or a late first frame
// ends here without a request.
void _UserCenterPageState::queryUserInfo()
{
    if (userCenterController) userCenterController->queryUserInfo();
}

QWidget* _UserCenterPageState::buildContentWidget()
{
    // The stack's first page has to match the initial currentIndex of 0 (workBench), or the menu
    // would mark an entry whose page is not shown. The id must be the one openEntryPage gives to
    // Nav::offAll, since that is how the replacement finds this stack.
    auto* right = NestedRouteNavigator::build([] { return new WorkBenchPage(); }, UserCenterPage::kNavigatorId);
    return new MainPageLeftAndRightContainer(buildMenu(), right);
}

QWidget* _UserCenterPageState::buildMenu()
{
    // One copy of the account for the whole menu, so all rows show the same state. Without a
    // controller or a loaded account it is empty, and the rows are still built, just without
    // details.
    const std::optional<AccountInfoModel> account =
        userCenterController ? userCenterController->accountInfo.value() : std::nullopt;

    auto* pane = new QWidget();
    pane->setObjectName(QStringLiteral("userCenterMenu"));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* title = CommonText::of(trKey(QStringLiteral("str_gerenzhongxin")), 30, kText,
                                 CommonTextOptions{.fontWeight = 500, .textAlign = Qt::AlignCenter});
    title->setFixedHeight(qRound(SizeAdapter::width(80)));
    column->addWidget(title);

    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    // The pane's white card shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The content follows the viewport's width, so the labels wrap inside it; with the horizontal
    // bar off, anything wider would be out of reach.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* items = new QWidget();
    items->setAutoFillBackground(false);
    auto* list = new QVBoxLayout(items);
    const int inset = qRound(SizeAdapter::width(20));
    list->setContentsMargins(inset, 0, inset, 0);
    list->setSpacing(0);

    // Makes the tap handler of a page entry. The number is captured by value because the handler
    // outlives this method: open(birthday) carries 5 and later selects 5 and builds the page for
    // 5.
    const auto open = [this](int entry) {
        return whileAlive(this, [entry](_UserCenterPageState* self) {
            self->openEntryPage(entry, [entry] { return entryPage(entry); });
        });
    };

    const std::optional<QString> portrait = account ? optionalText(account->headImageUrl) : std::nullopt;
    std::optional<QString> phone = account ? optionalText(account->username) : std::nullopt;
    // Formatting needs an actual number, so an absent one stays absent and its row gets no detail.
    if (phone) phone = StringUtil::formatPhoneNumber(*phone);

    list->addWidget(buildMenuItemWidget(QStringLiteral("images/icon_user_center_hand_over.png"), open(workBench),
                                        currentIndex == workBench, trKey(QStringLiteral("str_gongzuotai"))));
    // Uses selectEntry rather than openEntryPage: there is no page to show, and a second tap must
    // open the back office again, which the same-entry check there would prevent. The right pane
    // keeps its page, but currentIndex is now 1, so a following tap on the work bench (0) builds a
    // new one even if one is still showing.
    list->addWidget(buildMenuItemWidget(QStringLiteral("images/icon_user_center_to_back_stage.png"),
                                        whileAlive(this,
                                                   [](_UserCenterPageState* self) {
                                                       self->selectEntry(backStage);
                                                       BackStageService::openBackStage();
                                                   }),
                                        currentIndex == backStage, trKey(QStringLiteral("str_houtai"))));
    // Like the back office, this acts on every tap, even when the entry is already selected, so
    // the drawer can be opened twice in a row.
    list->addWidget(buildMenuItemWidget(QStringLiteral("images/icon_user_center_open_box.png"),
                                        whileAlive(this,
                                                   [](_UserCenterPageState* self) {
                                                       self->selectEntry(moneyBox);
                                                       // Not awaited: the drawer reports its own problems.
                                                       OpenMoneyBoxService::open();
                                                   }),
                                        currentIndex == moneyBox, trKey(QStringLiteral("str_tanqianxiang"))));
    list->addWidget(buildMenuItemWidget(QStringLiteral("images/icon_user_center_head_portrait.png"), open(headPortrait),
                                        currentIndex == headPortrait, trKey(QStringLiteral("str_touxiang")), portrait));
    // The nullopt fills the picture's place so that the birthday lands in the text parameter; the
    // two rows below do the same.
    list->addWidget(buildMenuItemWidget(QStringLiteral("images/icon_user_center_birthday.png"), open(birthday),
                                        currentIndex == birthday, trKey(QStringLiteral("str_shenri")), std::nullopt,
                                        account ? optionalText(account->birthday) : std::nullopt));
    list->addWidget(buildMenuItemWidget(QStringLiteral("images/icon_user_center_gender.png"), open(gender),
                                        currentIndex == gender, trKey(QStringLiteral("str_xinbie")), std::nullopt,
                                        genderText(account)));
    list->addWidget(buildMenuItemWidget(QStringLiteral("images/icon_user_center_phone_number.png"), open(phoneNumber),
                                        currentIndex == phoneNumber, trKey(QStringLiteral("str_shoujihao")),
                                        std::nullopt, phone));
    list->addWidget(buildMenuItemWidget(QStringLiteral("images/icon_user_center_modify_pwd.png"), open(modifyPassword),
                                        currentIndex == modifyPassword, trKey(QStringLiteral("str_xiugaimima"))));
    list->addSpacing(qRound(SizeAdapter::width(130)));

    auto* unbindText = CommonText::of(trKey(QStringLiteral("str_jiechubangding")), 26, kUnbindRed,
                                      CommonTextOptions{.textAlign = Qt::AlignCenter});
    CustomClickOptions unbindOptions;
    unbindOptions.height = 64;
    unbindOptions.radius = 6;
    unbindOptions.borderColor = kUnbindRed;
    unbindOptions.borderWidth = 1;
    unbindOptions.alignment = Qt::AlignCenter;
    unbindOptions.onTapCallback = whileAlive(this, &_UserCenterPageState::unBind);
    auto* unbind = new CustomClickWidget(unbindText, unbindOptions);
    unbind->setObjectName(QStringLiteral("unbindButton"));
    list->addWidget(unbind);
    list->addSpacing(qRound(SizeAdapter::width(20)));
    // Takes up spare height below the button, so that on a tall screen the rows stay together at
    // the top instead of spreading out.
    list->addStretch(1);

    // Done once the layout is filled, as Qt wants a widget's layout in place before setWidget. The
    // scroll area owns the content from here on.
    scroll->setWidget(items);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    return pane;
}

// Builds one row from left to right: icon, label, then the optional text and the optional picture.
// The two options are tested separately, so a row may have both, and an empty string counts as
// absent for either.
QWidget* _UserCenterPageState::buildMenuItemWidget(const QString& icon, std::function<void()> onTap, bool selected,
                                                   const QString& label, const std::optional<QString>& imageMessageUrl,
                                                   const std::optional<QString>& message)
{
    auto* row = new QWidget();
    QHBoxLayout* line = MenuRow::line(row);

    auto* iconView =
        new AssetImageView(AssetImage::pixmap(icon), QSizeF(SizeAdapter::width(36), SizeAdapter::width(36)));
    iconView->assetName = icon;
    line->addWidget(iconView, 0, Qt::AlignVCenter);
    // A long English label wraps to a second line; the detail beside it (a phone number) keeps its width.
    line->addWidget(CommonText::of(label, 26, kText, CommonTextOptions{.maxLines = 2}), 1, Qt::AlignVCenter);
    if (message && !message->isEmpty()) {
        auto* detail =
            CommonText::of(*message, 24, kDetail, CommonTextOptions{.maxLines = 1, .textAlign = Qt::AlignRight});
        detail->setObjectName(QStringLiteral("menuDetail"));
        // The minimum is the text's full width, so in a narrow row the layout takes space from the
        // stretching label and the detail is not cut.
        detail->setMinimumWidth(detail->sizeHint().width());
        line->addWidget(detail, 0, Qt::AlignVCenter);
    }
    if (imageMessageUrl && !imageMessageUrl->isEmpty()) {
        NetworkImageWidget::Options options;
        options.width = 32;
        options.height = 32;
        // Half of the 32 by 32 size, which makes the portrait a circle; change the three together.
        options.radius = 16;
        options.url = imageMessageUrl;
        options.placeholder = QStringLiteral("images/icon_account_default.jpg");
        auto* portrait = new NetworkImageWidget(options);
        portrait->setObjectName(QStringLiteral("menuPortrait"));
        line->addWidget(portrait, 0, Qt::AlignVCenter);
    }
    // The handler is moved here, at its last use, so it must not be called or copied after this
    // line.
    return MenuRow::wrap(row, line, label, selected, std::move(onTap), QStringLiteral("menuItem"));
}

// Makes a new, parentless page on each call, so nothing entered on an earlier visit carries over
// and the caller has to place or delete it. The null default covers backStage, moneyBox and
// numbers that are no entry.
QWidget* _UserCenterPageState::entryPage(int entry)
{
    switch (entry) {
    case workBench: return new WorkBenchPage();
    case headPortrait: return new HeadPortraitPage();
    case birthday: return new UserBirthdayPage();
    case gender: return new UserGenderPage();
    case phoneNumber: return new ModifyPhoneNumberStepOnePage();
    case modifyPassword: return new ModifyPasswordPage();
    default: return nullptr;
    }
}

void _UserCenterPageState::selectEntry(int entry)
{
    // The rows compare themselves with currentIndex while the menu is built, so the change goes
    // through setState for the highlight to follow it.
    setState([this, entry] { currentIndex = entry; });
}

void _UserCenterPageState::openEntryPage(int entry, const std::function<QWidget*()>& page)
{
    // A second tap on the selected entry leaves its page alone, with whatever was typed there.
    // With gender (6) open, a tap on gender stops here; a tap on birthday sets 5 and goes on.
    if (currentIndex == entry) return;
    selectEntry(entry);
    QWidget* next = page ? page() : nullptr;
    // By now the selection has moved even if there is no page; the pane then keeps what it shows.
    if (!next) return;
    // Every page of the pane goes (step two of the phone change included), not just the top one.
    (void)Nav::offAll(next, UserCenterPage::kNavigatorId);
}

void _UserCenterPageState::unBind()
{
    // The order of the labels matters: the answer is a position counted from 0, so cancel is 0 and
    // confirm is 1.
    auto* dialog = new ShowAlertDialog(trKey(QStringLiteral("str_jcbdhxuzcbdckyjxsy")),
                                       {trKey(QStringLiteral("str_cancel")), trKey(QStringLiteral("str_queren"))});
    const RouteFuture closed = CommonDialogHandler::showCommonConfirmDialog(context(), dialog);
    // Passing this as the context drops the callback if the state is destroyed while the dialog is
    // open, which is what permits the captured pointer.
    QCoro::connect(routeResult(closed), this, [this](const QVariant& answer) {
        // An invalid answer means that the dialog closed without a choice; it counts as a refusal,
        // just like 0.
        if (!answer.isValid() || answer.toInt() != 1) return;
        auto* service = new CommonLogoutAndUnbindService(loadingProxy(), true);
        service->_queryHandOverInfo();
    });
}
