#pragma once
// The card pay mode of the settlement. The till drives no card terminal: the
// cashier picks the bank the card goes through (when the shop has banks), the
// order is created as not yet paid, and the cashier confirms on the
// confirmation page that the money arrived. After that the steps are those of
// a mobile payment, with the card's own sentence.

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "models/cashier_desk_model.h"
#include "routes/cashier/settlement/mobile_pay/mobile_payment_handler.h"

class CardPaymentHandler : public MobilePaymentHandler
{
public:
    // The bank page's answer when no bank was chosen: the order goes without a bank.
    static inline const QString kUnSelect = QStringLiteral("unSelect");

    // Lets the cashier pick one of the banks: the chosen bank's name, "unSelect"
    // for none, or none (or empty) when the choice was left. Set by the screen's side.
    std::function<QCoro::Task<std::optional<QString>>(std::vector<CardPayBankModel> banks)> chooseBank;

    // The banks, the bank choice, the order, then the confirmation page
    // (opened through openPayPage); ends once the order request has answered,
    // or earlier when the flow stops.
    QCoro::Task<void> createOrderRequest(SettleMakeOrderParam request) override;

    // The shop's banks (possibly none); nothing when the request failed (toasted).
    static QCoro::Task<std::optional<std::vector<CardPayBankModel>>> queryCardPayBanks();

protected:
    QString plainSentenceKey() const override;
};
