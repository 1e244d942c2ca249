#pragma once
// The payments that the back end creates and settles in one call: cash,
// stored value (the logged-in member's balance) and sign bill (on the
// account of one of the shop's signers).

#include "routes/cashier/settlement/handler/base_payment_handler.h"

// A payment of one request: loading shown, the request sent, the steps after payment.
class DirectPaymentHandler : public BasePaymentHandler
{
public:
    QCoro::Task<void> createOrderRequest(SettleMakeOrderParam request) final;

protected:
    // The back-end call of this pay mode.
    virtual QCoro::Task<jsonmap::Json> sendRequest(SettleMakeOrderParam request) = 0;
};

class CashPaymentHandler : public DirectPaymentHandler
{
protected:
    QCoro::Task<jsonmap::Json> sendRequest(SettleMakeOrderParam request) override;
    bool updatesMemberPoints() const override;
    std::optional<QString> successSentence() const override;
    PaySuccessRecord successRecord() const override;
};

class MemberPaymentHandler : public DirectPaymentHandler
{
protected:
    QCoro::Task<jsonmap::Json> sendRequest(SettleMakeOrderParam request) override;
    bool updatesMemberPoints() const override { return true; }
    void afterMemberPoints() override;
    std::optional<QString> successSentence() const override;
    PaySuccessRecord successRecord() const override;
};

class SignBillPaymentHandler : public DirectPaymentHandler
{
protected:
    QCoro::Task<jsonmap::Json> sendRequest(SettleMakeOrderParam request) override;
    bool updatesMemberPoints() const override;
    std::optional<QString> successSentence() const override;
    PaySuccessRecord successRecord() const override;
};
