/*
 * Collects what is shown beside a member's record and turns it into rows of label and value. The
 * load starts three coroutines that each fill their own part of one SettleMemberInfo through a
 * pointer; createShowAttrDatas then works on the finished result without any further request. The
 * parts are optional, so a query that failed merely costs its rows.
 */
#include "routes/cashier/settlement/service/settle_member_info_service.h"

#include "framework/request_step.h"
#include "framework/translations.h"
#include "routes/cashier/settlement/service/settle_pay_service.h"
#include "routes/member/handler/member_common_handler.h"
#include "models/amount.h"

#include <QDateTime>

#include <qcoro/qcorotask.h>

namespace {

QCoro::Task<void> loadMemberAttrs(SettleMemberInfo* info)
{
    try {
        const jsonmap::Json data = co_await SettlePayService::memberAttrConfiguration();
        if (data.is_array()) {
            // Cleared only once a list has arrived, so an answer of another shape leaves the
            // attributes as they were.
            info->attrConfigure.clear();
            for (const auto& item : data) info->attrConfigure.push_back(MemberInfoAttrBean::fromJson(item));
        }
    } catch (...) {
        RequestStep::reportFailure(QStringLiteral("会员属性配置"));
    }
}

QCoro::Task<void> loadMemberConsume(SettleMemberInfo* info, int64_t memberId)
{
    try {
        const jsonmap::Json data = co_await SettlePayService::memberConsumeStatistics(memberId);
        if (!data.is_null()) {
            const MemberInfoStatisticsInfoBean read = MemberInfoStatisticsInfoBean::fromJson(data);
            // Copies just these two fields: loadMemberRecharge writes recharge into the same
            // statistics at its own time, and assigning the whole bean could wipe it.
            info->statistics.amount = read.amount;
            info->statistics.count = read.count;
        }
    } catch (...) {
        RequestStep::reportFailure(QStringLiteral("会员消费统计"));
    }
}

QCoro::Task<void> loadMemberRecharge(SettleMemberInfo* info, int64_t memberId)
{
    try {
        const jsonmap::Json data = co_await SettlePayService::memberRechargeStatistics(memberId);
        if (!data.is_null()) info->statistics.recharge = MemberInfoStatisticsInfoBean::fromJson(data).recharge;
    } catch (...) {
        RequestStep::reportFailure(QStringLiteral("会员充值统计"));
    }
}

}  // namespace

QCoro::Task<SettleMemberInfo> SettleMemberInfoService::load(MemberInfoBean member)
{
    // Lives in this coroutine's frame, so the pointers given to the three tasks stay valid while
    // it is suspended. All three must be awaited before the return; they catch their own errors,
    // so a failure in one does not end the frame while another still writes.
    SettleMemberInfo info;
    const int64_t memberId = member.id.value_or(0);
    // Started together, awaited one after the other: all three are under way.
    auto attrs = loadMemberAttrs(&info);
    auto consume = loadMemberConsume(&info, memberId);
    auto recharge = loadMemberRecharge(&info, memberId);
    co_await std::move(attrs);
    co_await std::move(consume);
    co_await std::move(recharge);
    co_return info;
}

// The order of the calls is the order on screen: record fields, the shop's own attributes, then
// statistics.
std::vector<MemberInfoAttrShowInfoBean> SettleMemberInfoService::createShowAttrDatas(const MemberInfoBean& member,
                                                                                     const SettleMemberInfo& info)
{
    std::vector<MemberInfoAttrShowInfoBean> rows;
    const auto add = [&rows](const char* key, const QString& value) {
        rows.push_back(MemberCommonHandler::createShowBean(trKey(QLatin1String(key)), value));
    };
    if (member.registDate && !member.registDate->empty())
        add("str_chuangjianshijianm", QString::fromStdString(*member.registDate));
    // Milliseconds since 1970, shown as a date in the station's time zone: 946684800000 gives
    // 2000-01-01 at UTC+8. Zero and negative values count as not set.
    if (member.birthDay.value_or(0) > 0)
        add("str_shenri", QDateTime::fromMSecsSinceEpoch(*member.birthDay)
                              .toLocalTime()
                              .date()
                              .toString(QStringLiteral("yyyy-MM-dd")));
    add("str_zhuangtai", MemberCommonHandler::formatMemberStatusStr(member.status));
    // Only a missing value is skipped here; a growth value of 0 is shown as "0".
    if (member.growthValue) add("str_chengzhangzhi", QString::number(*member.growthValue));
    for (const MemberInfoAttrBean& attribute : info.attrConfigure)
        if (auto row = MemberCommonHandler::createItem(attribute, member)) rows.push_back(*row);
    if (info.statistics.amount) add("str_xiaofeijine", Amount::fromReal(*info.statistics.amount).toMoneyText());
    if (info.statistics.count) add("str_xiaofeicishu", QString::number(*info.statistics.count));
    if (info.statistics.recharge) add("str_chuzhiedu", Amount::fromReal(*info.statistics.recharge).toMoneyText());
    if (member.countAddBalance) add("str_chongzhicishu", QString::number(*member.countAddBalance));
    // Done at the end for all rows at once, since the status text and the configured attributes
    // can also turn out empty.
    std::erase_if(rows, [](const MemberInfoAttrShowInfoBean& row) { return !row.value || row.value->empty(); });
    return rows;
}
