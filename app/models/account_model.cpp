/*
 * Turns a profile into a change request and binds the account records to their JSON fields.
 */
#include "models/account_model.h"

#include "models/json_mapping_impl.h"

// Copies every field the request has, so values the page leaves alone go out as they were; the id
// is not carried over.
ModifyAccountInfoParam ModifyAccountInfoParam::from(const AccountInfoModel& account)
{
    ModifyAccountInfoParam param;
    param.username = account.username;
    param.name = account.name;
    param.headImageUrl = account.headImageUrl;
    param.sex = account.sex;
    param.birthday = account.birthday;
    return param;
}

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(LoginModel, JF(userId), JF(name), JF(headImageUrl), JF(userName), JF(accessToken), JF(serverId),
                   JF(roleName))
JSON_RECORD_DEFINE(AccountInfoModel, JF(id), JF(username), JF(name), JF(headImageUrl), JF(sex), JF(birthday))
JSON_RECORD_DEFINE(ModifyAccountInfoParam, JF(username), JF(name), JF(headImageUrl), JF(sex), JF(birthday))
