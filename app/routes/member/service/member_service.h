#pragma once
// The back-end calls of the member dialogs: the member by phone, the archive
// pages, levels, growth setting, the shop's member form, a member's totals,
// the value of points, and registering and changing a member. Each fails with
// HttpError (or a reading error for an answer of the wrong shape).

#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "models/json_mapping.h"
#include "models/common_bean.h"
#include "models/member_model.h"

class MemberService
{
public:
    // The member of the current shop by phone number (looked up as a phone,
    // never as a card): none when the answer carries no member.
    static QCoro::Task<std::optional<MemberInfoBean>> findByPhone(QString phone);
    // One page (20 members) of the shop's members matching `key`. The phone
    // and the key are typed or scanned texts: a pay code among them throws
    // HttpError before anything is sent or logged.
    static QCoro::Task<PageModel> archivePage(int page, QString key);
    static QCoro::Task<std::vector<MemberLevelBean>> levels();
    // None when the shop has no setting.
    static QCoro::Task<std::optional<ShopMemberGrowthSettingModel>> growthSetting();
    // The shop's member form as the back end answers it (null, a list, or anything else).
    static QCoro::Task<jsonmap::Json> form();
    // Totals of recharges (`recharge`, `integral`) and of consumption (`amount`, `count`); null when none.
    static QCoro::Task<jsonmap::Json> totalRecharge(int64_t memberId);
    static QCoro::Task<jsonmap::Json> totalConsumption(int64_t memberId);
    // What `points` are worth in money (the answer's data as sent).
    static QCoro::Task<jsonmap::Json> pointValue(int64_t points);
    // The phone and the card number are typed or scanned too: a pay code in
    // either throws HttpError before anything is sent or logged.
    static QCoro::Task<> registerMember(MembeRegisterParam param);
    static QCoro::Task<> modifyMember(ModifyMemberInfoParam param);

    static constexpr int kPageSize = 20;
};
