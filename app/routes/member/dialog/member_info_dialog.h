#pragma once
// The member details dialog: one member of the shop fetched afresh by phone
// number, with photo, name, gender, masked phone, card number, balance and
// points, the profile rows (level, creation time, times cards, birthday,
// status, the shop's form) and the member's totals. From it the cashier
// recharges stored value, deducts points for the current sale, edits the
// member, and logs the member in or the till's member out.

#include <QPointer>

#include <optional>
#include <vector>

#include "models/member_model.h"
#include "routes/member/dialog/member_dialog_closer.h"
#include "routes/member/member_links.h"
#include "widgets/base_center_dialog.h"

class MemberController;

class MemberInfoDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    MemberInfoDialog(QString phone, std::optional<bool> isShowBack = std::nullopt, MemberCartContext cart = {},
                     QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), phone(std::move(phone)), isShowBack(isShowBack), cart(std::move(cart))
    {
    }
    BaseCenterDialogState* buildState() override;
    // Opens the details of the till's member from a cart page (no back button).
    static void show(QString phone, MemberCartContext cart);

    const QString phone;
    const std::optional<bool> isShowBack;
    const MemberCartContext cart;
};

class _MemberInfoDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    _MemberInfoDialogState() : closer(QStringLiteral("MemberInfoDialog")) {}
    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildChildWidget() override;

    // Fetches the member, then the form and both totals side by side, and rebuilds.
    void doQuery();
    void createShowAttrDatas();

    void openEdit();
    void openPointDeduction();
    void openRecharge();
    void logout();
    void login();

    QWidget* buildBackButton();
    QWidget* buildCloseButton();

    QPointer<MemberController> memberController;
    std::optional<MemberInfoBean> memberInfoBean;
    std::vector<MemberInfoAttrBean> attrBeans;
    std::vector<MemberInfoAttrShowInfoBean> showAttrBeans;
    MemberInfoStatisticsInfoBean statisticsInfoBean;
    MemberDialogCloser closer;

private:
    void followUpQueries();
    void followUpDone();
    QWidget* buildHeader();
    QWidget* buildRows();
    QWidget* buildStatistics();
    QWidget* buildButtons();
    int m_pendingFollowUps = 0;
};
