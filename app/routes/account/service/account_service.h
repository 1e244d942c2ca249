#pragma once
// The back end's side of the account itself: logging in, registering, a new
// password, and the user agreement. Awaited; the requests fail with HttpError.

#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

#include "models/json_mapping.h"

class AccountService
{
public:
    // The login answer's data; the password travels only in this request.
    static QCoro::Task<jsonmap::Json> login(QString phone, QString password);
    // The registration and password-reset forms, as their pages fill them.
    static QCoro::Task<jsonmap::Json> registerAccount(jsonmap::Json form);
    static QCoro::Task<jsonmap::Json> resetPassword(jsonmap::Json form);
    // Sends a verification code by SMS; `type` names the form it is for and
    // `deviceModel` the kind of station asking.
    static QCoro::Task<jsonmap::Json> requestVerifyCode(QString mobile, int type, QString deviceModel);
    // The user agreement page's text; none when it cannot be had (logged).
    static QCoro::Task<std::optional<QString>> agreementText();
};
