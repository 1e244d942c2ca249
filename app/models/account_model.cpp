#include "models/account_model.h"

ModifyAccountInfoParam ModifyAccountInfoParam::from(const AccountInfoModel &account) {
    ModifyAccountInfoParam param;
    param.username = account.username;
    param.name = account.name;
    param.headImageUrl = account.headImageUrl;
    param.sex = account.sex;
    param.birthday = account.birthday;
    return param;
}
