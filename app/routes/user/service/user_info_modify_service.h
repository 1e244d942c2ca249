#pragma once
// One change of the logged-in user's profile: the whole changeable part of the
// account goes to the back end with the one value replaced, so the values the
// page did not touch stay as the page took them.

#include <functional>
#include <optional>
#include <string>

#include "framework/common_loading_proxy.h"
#include "models/account_model.h"

class UserInfoModifyService
{
public:
    // The values that replace the account's own; an absent one keeps it.
    struct Change
    {
        std::optional<std::string> birthday{};
        std::optional<std::string> headImageUrl{};
        std::optional<int64_t> sex{};
    };

    UserInfoModifyService(AccountInfoModel account, CommonLoadingProxy proxy, std::function<void()> onSuccess,
                          std::function<void()> onFailed = {});

    ModifyAccountInfoParam createModifyParam(const Change& change) const;

    // PATCH "api/es-server/employee/updateAccountInfo" with the parameter as
    // its body, under the page's loading overlay. A failure is shown as the
    // back end's message. When the back end declares the session ended the
    // overlay goes and neither action runs: the session's end has its own message.
    void modifyUserInfo(const ModifyAccountInfoParam& param) const;

    static const QString kPath;

private:
    AccountInfoModel m_account;
    CommonLoadingProxy m_proxy;
    std::function<void()> m_onSuccess;
    std::function<void()> m_onFailed;
};
