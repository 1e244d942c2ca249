/*
 * Sends the member dialogs' requests through HttpManager, each as a coroutine that completes with
 * the answer. Calls that carry a typed or scanned text first pass it to
 * MemberQueryService::refusePayCode, and this has to stay ahead of building the request. Calls
 * tied to a shop take its id from Global at the moment of the call. Some answers are mapped to
 * beans, others are handed on as raw JSON for the caller to interpret.
 */
#include "routes/member/service/member_service.h"

#include "common/global.h"
#include "http/http_manager.h"
#include "routes/member/member_query_service.h"

namespace {

jsonmap::Json memberIdParams(int64_t memberId)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["memberId"] = memberId;
    return params;
}

// Gives JSON null when no shop is set, so the shopId parameter is still present in the request.
jsonmap::Json shopIdOrNull()
{
    const std::optional<int64_t> shopId = Global::getShopId();
    return shopId ? jsonmap::Json(*shopId) : jsonmap::Json();
}

// The phone and card fields are typed or scanned like the log-in's: a
// customer's pay code scanned into one leaves neither as a request nor into
// the debug log.
template <class Param>
void refusePayCodes(const Param& param)
{
    // An absent field is checked as an empty text. The phone comes first, so if both hold a pay
    // code the card number is never looked at.
    MemberQueryService::refusePayCode(QString::fromStdString(param.phone.value_or("")));
    MemberQueryService::refusePayCode(QString::fromStdString(param.nfcCardNo.value_or("")));
}

}  // namespace

QCoro::Task<std::optional<MemberInfoBean>> MemberService::findByPhone(QString phone)
{
    MemberQueryService::refusePayCode(phone);
    jsonmap::Json params = jsonmap::Json::object();
    // Fixed to false, where MemberQueryService::findByPhone works it out from the text: a card
    // number given here is still looked up as a phone.
    params["isNfcCardNo"] = false;
    co_return co_await HttpManager::instance().getAsync<std::optional<MemberInfoBean>>(
        QString(), MemberQueryService::findByPhonePath(phone), std::move(params));
}

QCoro::Task<PageModel> MemberService::archivePage(int page, QString key)
{
    // The search text is typed or scanned like the log-in's.
    MemberQueryService::refusePayCode(key);
    // `page` is passed on as given, with no range check, and the page size is the same for each
    // call.
    jsonmap::Json params = jsonmap::Json::object();
    params["page"] = page;
    params["size"] = kPageSize;
    params["shopId"] = shopIdOrNull();
    params["key"] = key.toStdString();
    co_return co_await HttpManager::instance().getAsync<PageModel>(
        QString(), QStringLiteral("api/es-server/shop/member/list"), std::move(params));
}

QCoro::Task<std::vector<MemberLevelBean>> MemberService::levels()
{
    jsonmap::Json params = jsonmap::Json::object();
    params["shopId"] = shopIdOrNull();
    // Read as an optional because the answer may hold no list.
    auto answer = co_await HttpManager::instance().getAsync<std::optional<std::vector<MemberLevelBean>>>(
        QString(), QStringLiteral("api/es-server/shop/member/shopMemberLevelList"), std::move(params));
    // No list and an empty list look the same to the caller, so the result can be looped over
    // without a check.
    co_return answer.value_or(std::vector<MemberLevelBean>{});
}

QCoro::Task<std::optional<ShopMemberGrowthSettingModel>> MemberService::growthSetting()
{
    // No parameters are sent, not even the shop id.
    co_return co_await HttpManager::instance().getAsync<std::optional<ShopMemberGrowthSettingModel>>(
        QString(), QStringLiteral("api/es-server/shop/member/getShopMemberGrowthSetting"));
}

QCoro::Task<jsonmap::Json> MemberService::form()
{
    // Without a type argument getAsync gives the JSON itself, so the caller has to check its shape
    // before reading it.
    co_return co_await HttpManager::instance().getAsync(QString(),
                                                        QStringLiteral("api/es-server/weChatMember/getForm"));
}

QCoro::Task<jsonmap::Json> MemberService::totalRecharge(int64_t memberId)
{
    co_return co_await HttpManager::instance().getAsync(
        QString(), QStringLiteral("api/es-server/shop/balance/getTotalRecharge"), memberIdParams(memberId));
}

QCoro::Task<jsonmap::Json> MemberService::totalConsumption(int64_t memberId)
{
    // Goes to the order server, while the recharge total comes from the member server; both take
    // just the member id.
    co_return co_await HttpManager::instance().getAsync(
        QString(), QStringLiteral("api/order-server/offline/findOrderAmountByMember"), memberIdParams(memberId));
}

QCoro::Task<jsonmap::Json> MemberService::pointValue(int64_t points)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["shopId"] = shopIdOrNull();
    params["pointValue"] = points;
    co_return co_await HttpManager::instance().getAsync(
        QString(), QStringLiteral("api/order-server/shop/memAct/searchPonitRule"), std::move(params));
}

// `param` is taken by value, so the coroutine owns it for as long as the request runs and the
// caller's copy may go away.
QCoro::Task<> MemberService::registerMember(MembeRegisterParam param)
{
    // Has to come before toJson and the request: the exception then ends the coroutine with
    // nothing sent.
    refusePayCodes(param);
    co_await HttpManager::instance().postAsync<void>(QStringLiteral("api/es-server/shop/member/register"),
                                                     param.toJson());
}

QCoro::Task<> MemberService::modifyMember(ModifyMemberInfoParam param)
{
    refusePayCodes(param);
    // Sent as PATCH, where registering uses POST.
    co_await HttpManager::instance().patchAsync<void>(QStringLiteral("api/es-server/shop/member/modify"),
                                                      param.toJson());
}
