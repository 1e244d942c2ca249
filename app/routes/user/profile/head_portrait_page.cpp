/*
 * Shows the account's portrait and replaces it in a chain of asynchronous steps: pickerImage lets
 * the user choose a file, uploads it, and passes the resulting address to submit, which sends it
 * as an account change. The chain ends quietly when no file is chosen or the upload gives no
 * address. The portrait on the page changes only after the account change has succeeded, when the
 * rest of the program is also told through the event bus.
 */
#include "routes/user/profile/head_portrait_page.h"

#include <QFileInfo>
#include <QHBoxLayout>

#include "common/common_image_upload_handler.h"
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
#include "widgets/common_choose_image_handler.h"
#include "widgets/network_image_widget.h"

#include <cmath>

namespace {
constexpr double kPortraitSide = 200;
const QString kDefaultPortrait = QStringLiteral("images/icon_account_default.jpg");
}  // namespace

BaseWidgetState* HeadPortraitPage::getState()
{
    return new _HeadPortraitPageState();
}

void _HeadPortraitPageState::initState()
{
    BaseTitlePageState::initState();
    account = UserCenterController::findAccount();
    if (account && account->headImageUrl) headImageUrl = QString::fromStdString(*account->headImageUrl);
}

QString _HeadPortraitPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_xiugaitouxiang"));
}

QWidget* _HeadPortraitPageState::buildContentWidget(QWidget*)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    const int vertical = int(std::lround(SizeAdapter::height(60)));
    row->setContentsMargins(0, vertical, 0, vertical);
    row->setSpacing(int(std::lround(SizeAdapter::width(60))));
    // This stretch and the equal one at the end share the spare width, which keeps the portrait,
    // line and button centred as a group.
    row->addStretch(1);

    NetworkImageWidget::Options options;
    options.width = kPortraitSide;
    options.height = kPortraitSide;
    // Half the side, 200 / 2 = 100, turns the square into a circle.
    options.radius = int(kPortraitSide / 2);
    if (!headImageUrl.isEmpty()) options.url = headImageUrl;
    options.placeholder = kDefaultPortrait;
    options.borderColor = QColor::fromRgba(ProfileSection::kLine);
    options.borderWidth = 1;
    auto* portrait = new NetworkImageWidget(options);
    portrait->setObjectName(QStringLiteral("portraitImage"));
    row->addWidget(portrait, 0, Qt::AlignVCenter);

    auto* line = new QWidget;
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(QColor::fromRgba(ProfileSection::kLine).name()));
    // At a small scale one unit may round to 0 pixels (0.4 does), and the line would vanish; the
    // lower bound keeps it at 1.
    line->setFixedSize(std::max(1, int(std::lround(SizeAdapter::width(1)))), int(std::lround(SizeAdapter::width(120))));
    row->addWidget(line, 0, Qt::AlignVCenter);

    auto* choose = ProfileSection::accentButton(trKey(QStringLiteral("str_xuanzetupian")), 160, 64,
                                                whileAlive(this, &_HeadPortraitPageState::pickerImage));
    choose->setObjectName(QStringLiteral("choosePictureButton"));
    row->addWidget(choose, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return ProfileSection::body(content);
}

void _HeadPortraitPageState::pickerImage()
{
    // The picker gets the top-level window to work with, or nullptr when the state has no widget.
    QWidget* window = widget() ? widget()->window() : nullptr;
    QCoro::connect(CommonChooseImageHandler::chooseImageFile(window), this, [this](const std::optional<QString>& path) {
        if (!path) return;
        // Loading starts after the choice, so it covers the upload and not the time spent in the
        // picker.
        showLoading();
        QCoro::connect(CommonImageUploadHandler::uploadImage(*path), this, [this](const std::optional<QString>& url) {
            // Ends the upload's loading first; submit hands its own loadingProxy() to the service.
            hideLoading();
            if (url) submit(*url);
        });
    });
}

void _HeadPortraitPageState::submit(const QString& url)
{
    // The account is taken once, in initState, and may be absent; the service below is built from
    // it, so there is nothing to modify without one.
    if (!account) {
        ToastMan::show(trKey(QStringLiteral("str_hqyhxxsb")));
        return;
    }
    MLog::d(QStringLiteral("修改头像 ") + url);
    // `url` is copied into the lambda, as the reference parameter may no longer be valid when the
    // success callback runs.
    const auto showPortrait =
        whileAlive(this, [url](_HeadPortraitPageState* self) { self->setState([&] { self->headImageUrl = url; }); });
    // Nothing in this callback needs the page except showPortrait, which is guarded by whileAlive.
    // If the user has left by then, the message and the event still go out.
    const UserInfoModifyService service(*account, loadingProxy(), [showPortrait] {
        ToastMan::show(trKey(QStringLiteral("str_xiugaichenggong")));
        showPortrait();
        EventManager::post(UserInfoChangedEvent{});
    });
    // Naming headImageUrl alone leaves the other fields of the parameter at their defaults.
    service.modifyUserInfo(service.createModifyParam({.headImageUrl = url.toStdString()}));
}
