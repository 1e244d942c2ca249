#pragma once
// The member column of the settlement screen: the member's card, figures and
// form rows while a member is logged in at the till (MemberInfoWidget), else
// the member login (MemberLoginWidget) with its key-fed phone field.

#include <QWidget>

#include <functional>
#include <vector>

#include "framework/rx.h"
#include "framework/ui/base_widget.h"
#include "models/member_model.h"
#include "routes/cashier/settlement/service/settle_member_info_service.h"

class MemberController;
class SettlementController;
class SettleTextFieldController;

class MemberInfoWidget : public BaseWidget
{
    Q_OBJECT
public:
    using BaseWidget::BaseWidget;
    BaseWidgetState* getState() override;
};

class _MemberInfoState : public BaseWidgetState
{
    Q_OBJECT
public:
    void initState() override;
    void onBuildFinish() override;
    QWidget* build() override;

    void doQuery();
    void logout();

    MemberController* memberController = nullptr;
    SettlementController* settlementController = nullptr;
    MemberInfoBean member;
    SettleMemberInfo info;
    std::vector<MemberInfoAttrShowInfoBean> showAttrDatas;
    bool loaded = false;
};

// The login field: digits typed on the keyboard (or by a scanner) are
// appended, Backspace removes the last one, Enter logs in.
class SettleMemberLoginTextField : public QWidget
{
    Q_OBJECT
public:
    SettleMemberLoginTextField(SettleTextFieldController* controller, std::function<void()> onSubmit,
                               QWidget* parent = nullptr);

    // The text shown: the typed text, else the hint "str_srhysjh".
    QString formatValue() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SettleTextFieldController* m_controller;
    std::function<void()> m_onSubmit;
    RxSubscription m_textWatch;
    RxSubscription m_focusWatch;
};

class MemberLoginWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MemberLoginWidget(SettleTextFieldController* controller, QWidget* parent = nullptr);

    // The login of the field's Enter and of the login button.
    void login();

private:
    SettleTextFieldController* m_controller;
};
