#pragma once
// The sign-bill page of the settlement's payment pane: the amount to sign
// for, the choice of the signer from the shop's list, and the confirm that
// puts the order on the signer's account. It closes itself when the pay mode
// changes.

#include <QPointer>

#include <vector>

#include "framework/rx.h"
#include "models/shop_model.h"
#include "routes/base/base_no_title_page.h"

class MemberController;
class SettlementController;

class SignBillPaymentPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    using BaseNoTitlePage::BaseNoTitlePage;
    BaseWidgetState* getState() override;
};

class _SignBillPaymentPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return Qt::white; }

    void doQuery();
    void createOrder();
    void choose(const SignBillPersonBean& person);
    void toggleList();

    QPointer<SettlementController> settlementController;
    std::vector<SignBillPersonBean> signBillPersonList;
    bool showSignBillPersonList = false;
    bool paying = false;

private:
    QWidget* buildPersonList();
    RxSubscription m_modeWatch;
    RxSubscription m_dataWatch;
};
