#pragma once
// The till's member look-up on the back end, by mobile number or member card
// number.

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

#include "models/member_model.h"

class MemberQueryService
{
public:
    // A mobile number (11 digits from 13 on) is looked up as a phone, any other
    // text as a member card number.
    static bool isMobileNumber(const QString& text);

    // The path of the look-up in the current shop; the text is one encoded
    // path segment, so no input can reach another path.
    static QString findByPhonePath(const QString& text);
    // Every look-up by a typed or scanned text passes here before it leaves
    // (this findByPhone, MemberService's findByPhone and archive search): a
    // customer's pay code scanned into a member field throws HttpError (a
    // message, no request, nothing logged) instead of reaching the back end.
    static void refusePayCode(const QString& text);

    // The member, or none when the answer carries no member. Fails with
    // HttpError (a pay code among them).
    static QCoro::Task<std::optional<MemberInfoBean>> findByPhone(QString text);
};
