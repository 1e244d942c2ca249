#pragma once
// The user centre's account, kept for the profile pages, which read it when
// they open. None until the first successful load.

#include <optional>

#include "framework/controller.h"
#include "framework/rx.h"
#include "models/account_model.h"

class UserCenterController : public Controller
{
    Q_OBJECT
public:
    using Controller::Controller;

    Rx<std::optional<AccountInfoModel>> accountInfo;

    // The account as it is now, without following later loads.
    std::optional<AccountInfoModel> currentAccount() const { return accountInfo.peek(); }
};
