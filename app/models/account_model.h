#pragma once

// The records of the user's account: the login answer, the profile and its changes.

#include "models/record_fields.h"

// The answer of POST "api/login".
struct LoginModel
{
    JInt userId;
    JText name;
    JText headImageUrl;
    JText userName;     // the account typed at login (set by the login page)
    JText accessToken;  // the session token; never logged
    JInt serverId;
    JText roleName;

    JSON_RECORD_DECLARE(LoginModel)
};

// The user's profile (GET "api/es-server/employee/accountInfo").
struct AccountInfoModel
{
    JInt id;
    JText username;  // the account (mobile number)
    JText name;
    JText headImageUrl;
    JInt sex;  // 1 male, 2 female
    JText birthday;

    bool operator==(const AccountInfoModel& other) const = default;

    JSON_RECORD_DECLARE(AccountInfoModel)
};

// A change of the user's profile (PATCH "api/es-server/employee/updateAccountInfo").
struct ModifyAccountInfoParam
{
    JText username;
    JText name;
    JText headImageUrl;
    JInt sex;
    JText birthday;  // year-month-day

    // The current profile, ready for the one value the page changes.
    static ModifyAccountInfoParam from(const AccountInfoModel& account);

    JSON_RECORD_DECLARE(ModifyAccountInfoParam)
};
