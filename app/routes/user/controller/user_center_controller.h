#pragma once
// The user centre's account, kept for the profile pages, which read it when
// they open. None until the first successful load. The controller loads it
// itself; the user centre asks for a load after its first frame and after
// every profile change.

#include <optional>

#include "framework/controller.h"
#include "framework/dependency_container.h"
#include "framework/rx.h"
#include "models/account_model.h"

class UserCenterController : public Controller
{
    Q_OBJECT
public:
    using Controller::Controller;

    Rx<std::optional<AccountInfoModel>> accountInfo;

    // Reads the account from the back end; on success keeps it, writes the
    // session's `userName`, `userPhone` and `userHeaderImageUrl` and posts
    // UserInfoRefreshEvent. A failure is shown as the back end's message.
    void queryUserInfo();

    // The account as it is now, without following later loads.
    std::optional<AccountInfoModel> currentAccount() const { return accountInfo.peek(); }

    // The account of the registered user centre, as the pages it opens take it
    // when they are created; none while no user centre or no account is there.
    static std::optional<AccountInfoModel> findAccount()
    {
        auto* controller = Di::find<UserCenterController>();
        return controller ? controller->currentAccount() : std::nullopt;
    }
};
