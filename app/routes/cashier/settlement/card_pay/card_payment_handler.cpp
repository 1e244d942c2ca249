/*
 * Runs the card payment from the bank query through the cashier's choice to the created order,
 * with each step awaiting the one before and a choice left open ending the flow.
 */
#include "routes/cashier/settlement/card_pay/card_payment_handler.h"

#include <exception>
#include <utility>

#include "framework/toast_man.h"
#include "routes/cashier/settlement/mobile_pay/mobile_card_pay_service.h"

QCoro::Task<std::optional<std::vector<CardPayBankModel>>> CardPaymentHandler::queryCardPayBanks()
{
    try {
        auto query = MobileCardPayService::queryCardPayBanks();
        co_return co_await std::move(query);
    } catch (const std::exception& error) {
        ToastMan::showErrorMessage(error);
    }
    // Reached only after a failure. The caller treats it like an empty list and orders without a
    // bank.
    co_return std::nullopt;
}

QCoro::Task<void> CardPaymentHandler::createOrderRequest(SettleMakeOrderParam request)
{
    const Work work(this);
    showLoading();
    auto bankQuery = queryCardPayBanks();
    const std::optional<std::vector<CardPayBankModel>> banks = co_await std::move(bankQuery);
    if (banks && !banks->empty()) {
        // The overlay comes down so that the cashier can use the bank page.
        hideLoading();
        std::optional<QString> chosen;
        if (chooseBank) {
            auto choice = chooseBank(*banks);
            chosen = co_await std::move(choice);
        }
        // The bank page closed without a choice: no order, the amount page shows again.
        if (!chosen || chosen->isEmpty()) co_return;
        // For kUnSelect, bankName stays as the caller passed it.
        if (*chosen != kUnSelect) request.bankName = chosen->toStdString();
    }
    // Without banks the overlay stays up through the order request.
    auto created = createNoPaidOrder(std::move(request));
    std::optional<SettleOrderInfoBean> order = co_await std::move(created);
    if (order) onOrderCreated(std::move(*order));
}

QString CardPaymentHandler::plainSentenceKey() const
{
    return QStringLiteral("str_skzfgxgl");
}
