#pragma once
// The member logged in at the till for the sale being rung up. The main page
// registers it with its loading overlay; the carts re-price their lines when
// the member logs in, logs out or is replaced by another member, and the goods
// pages query their prices for the logged-in member.

#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "framework/common_loading_proxy.h"
#include "framework/controller.h"
#include "framework/rx.h"
#include "models/member_model.h"
#include "routes/common/service/till_member_state.h"
#include "models/amount.h"

template <class T>
struct TaskOutcome;

class MemberController : public Controller
{
    Q_OBJECT
public:
    explicit MemberController(CommonLoadingProxy loadingProxy = {}, QObject* parent = nullptr);

    // The logged-in member; none after a log-out.
    std::optional<MemberInfoBean> memberInfo;
    // True while a member is logged in.
    Rx<bool> memberLoginFlag{false};
    CommonLoadingProxy loadingProxy;
    // Points the member deducts in this sale, and their money value.
    std::optional<int64_t> deductionPoints;
    Rx<Amount> deductionAmount;
    // Notified once after each log-in (also one that replaces a member) and log-out.
    RxNotifier listeners;

    bool isMemberLogin() const { return memberLoginFlag.peek(); }
    // The member only while one is logged in.
    const MemberInfoBean* loggedInMember() const { return isMemberLogin() && memberInfo ? &*memberInfo : nullptr; }
    TillMemberState tillState() const { return TillMemberState{isMemberLogin(), memberInfo}; }

    // Looks the text up (mobile or card number) and logs the member in when
    // found and normal, then runs `success`. Failures are toasted and keep the
    // member that was logged in. Returns at once.
    void login(const QString& text, std::function<void()> success = {});
    // The same, awaited: true when the member was logged in.
    QCoro::Task<bool> loginAsync(QString text);
    // Logs a member in (replacing one that is logged in) and notifies.
    void setMember(MemberInfoBean member);
    // No member, no points deduction; notifies.
    void logout();

    void showLoading() const { loadingProxy.showLoading(); }
    void hideLoading() const { loadingProxy.hideLoading(); }

    // The translated status name ("" for an unknown status).
    static QString formatStatus(std::optional<int64_t> status);

private:
    bool takeFoundMember(TaskOutcome<std::optional<MemberInfoBean>> search);
};
