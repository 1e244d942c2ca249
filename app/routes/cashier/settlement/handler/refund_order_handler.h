#pragma once
// The refund of a return settled on the settlement screen (goods scanned
// back into the retail cart, an in-store order, a take-out order): one refund
// request, then the steps after payment with the refund's sentence, ticket
// and dialog. Nothing leaves the station when the refund would give back more
// than was paid.

#include <QString>

#include <optional>
#include <vector>

#include "routes/cashier/settlement/handler/base_payment_handler.h"

class RefundOrderHandler : public BasePaymentHandler
{
public:
    QCoro::Task<void> createRefundOrder();

    // The refund request of the open settlement.
    RefundSettleMakeOrderParam buildRefundParam() const;
    std::vector<RefundDetailsEntity> getRefundGoodsList() const;
    // Why the refund may not be sent (translated); none when it may: the
    // refund exceeds what the returned order was paid less what this till
    // refunded of it before, a line's refund amount exceeds its unit price
    // times the quantity returned (the exact product, or that product to the
    // cent where that is more), or the lines' refund amounts add up to more
    // than the refund.
    std::optional<QString> refundRefusal() const;

protected:
    bool isRefundFlow() const override { return true; }
    std::optional<QString> successSentence() const override;
    PaySuccessRecord successRecord() const override;
};
