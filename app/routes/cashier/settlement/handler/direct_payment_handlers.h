#pragma once
// The payments that the back end creates and settles in one call: cash,
// stored value (the logged-in member's balance) and sign bill (on the
// account of one of the shop's signers).

#include "routes/cashier/settlement/handler/base_payment_handler.h"

#include <optional>

// A payment of one request: loading shown, the request sent, the steps after payment.
//
// An order request whose answer was lost, or that the back end answered with
// a server fault, may still have made (and paid) the order. The next confirm
// of the same settlement then first looks for that order among the shop's
// orders: a paid one completes the sale as it is, an unpaid cash order is
// confirmed as paid, and only when none is found is the order sent again. A
// back end that cannot be asked sends nothing: the cashier tries later.
class DirectPaymentHandler : public BasePaymentHandler
{
public:
    QCoro::Task<void> createOrderRequest(SettleMakeOrderParam request) final;

protected:
    // The back-end call of this pay mode.
    virtual QCoro::Task<jsonmap::Json> sendRequest(SettleMakeOrderParam request) = 0;
    // Whether an earlier unanswered try is looked for before sending (the
    // sign-bill orders are kept apart from the shop's order details).
    virtual bool looksForEarlierTry() const { return true; }
    // Whether an unpaid order of an earlier try may be confirmed as paid.
    virtual bool confirmsUnpaidEarlierOrder() const { return false; }

private:
    // The order of an earlier try, ready for the steps after payment; none
    // when the order is to be sent (again). Throws when the back end cannot be asked.
    QCoro::Task<std::optional<jsonmap::Json>> earlierOrder(const SettleMakeOrderParam& request);
};

class CashPaymentHandler : public DirectPaymentHandler
{
protected:
    // The cashier holds the money: an order made but not paid is paid.
    bool confirmsUnpaidEarlierOrder() const override { return true; }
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
    bool looksForEarlierTry() const override { return false; }
    QCoro::Task<jsonmap::Json> sendRequest(SettleMakeOrderParam request) override;
    bool updatesMemberPoints() const override;
    std::optional<QString> successSentence() const override;
    PaySuccessRecord successRecord() const override;
};
