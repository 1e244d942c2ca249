#pragma once
// The back end's side of the logged-in account as the user centre shows and
// changes it: the account, the password, the phone number and the log-out. Awaited; fails
// with HttpError.

#include <cstdint>
#include <optional>
#include <qcoro/qcorotask.h>

#include <QString>

#include "models/json_mapping.h"

class UserAccountService
{
public:
    // The account's data (an AccountInfoModel object, or null).
    static QCoro::Task<jsonmap::Json> queryAccountInfo(std::optional<int64_t> userId);
    // A new password for the account of `phone`, proven by the code sent to it.
    static QCoro::Task<jsonmap::Json> resetPassword(QString phone, QString password, QString code);
    // Checks the code sent to `phone`.
    static QCoro::Task<jsonmap::Json> verifyCode(QString phone, QString code);
    // Moves the account to `newPhone`, proven by the code sent to that number.
    static QCoro::Task<jsonmap::Json> changePhone(QString newPhone, QString code);
    // Ends the account's session on the back end.
    static QCoro::Task<> logout();
};
