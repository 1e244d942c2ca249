#pragma once
// Keeps secrets out of the debug log: passwords, verification codes, session
// tokens and customer pay codes, whatever their key is called exactly.

#include <QString>
#include <QStringView>

#include <nlohmann/json_fwd.hpp>

class LogMask
{
public:
    // What a secret value is replaced by.
    static const QString kMask;

    // A key names a secret when it contains "password", "pwd", "captcha", "token"
    // or "authCode", in any case ("access-token", "accessToken", "newPwd").
    static bool isSecretKey(QStringView key);

    // Masks secret values in free text: JSON members ("password":"x", also
    // escaped inside a JSON string), query and form pairs (password=x) and
    // header or map entries (access-token: x) and bearer credentials (Bearer x).
    static QString maskText(const QString& text);

    // Masks the values of secret query items of an address.
    static QString maskUrl(const QString& url);

    // Masks, at any depth, the values of members with a secret key.
    static void maskJson(nlohmann::json& value);
    static void maskJson(nlohmann::ordered_json& value);
};
