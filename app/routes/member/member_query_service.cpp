/*
 * Looks up a member by one text that may be a mobile or a card number. findByPhone refuses a pay
 * code, lets isMobileNumber set the card flag, and sends the request on the path from
 * findByPhonePath.
 */
#include "routes/member/member_query_service.h"

#include <QRegularExpression>
#include <QUrl>

#include "common/global.h"
#include "framework/translations.h"
#include "http/http_error.h"
#include "http/http_manager.h"
#include "utils/string_util.h"

bool MemberQueryService::isMobileNumber(const QString& text)
{
    // Anchored at both ends: a 1, a digit from 3 to 9, then nine more digits. An 11-digit text
    // starting with 12 therefore counts as a card number.
    static const QRegularExpression mobile(QStringLiteral("^(1(3|4|5|6|7|8|9))\\d{9}$"));
    return mobile.match(text).hasMatch();
}

QString MemberQueryService::findByPhonePath(const QString& text)
{
    // Without a shop id the word null fills the segment, which keeps the number of path segments
    // the same.
    const std::optional<int64_t> shopId = Global::getShopId();
    // The back end's path holds two slashes in a row after "findByPhone".
    return QStringLiteral("api/es-server/shop/member/findByPhone//") +
           (shopId ? QString::number(*shopId) : QStringLiteral("null")) + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(text));
}

void MemberQueryService::refusePayCode(const QString& text)
{
    if (StringUtil::matcherMobilePayCode(text.trimmed()))
        throw HttpError(QStringLiteral("PAY_CODE"), trKey(QStringLiteral("str_fkmbncxhy")));
}

QCoro::Task<std::optional<MemberInfoBean>> MemberQueryService::findByPhone(QString text)
{
    // Thrown inside the coroutine, so the refusal reaches the caller when it awaits the task.
    refusePayCode(text);
    jsonmap::Json params = jsonmap::Json::object();
    params["isNfcCardNo"] = !isMobileNumber(text);
    co_return co_await HttpManager::instance().getAsync<std::optional<MemberInfoBean>>(
        QStringLiteral("findByPhone"), findByPhonePath(text), std::move(params));
}
