// The end of a paid sale on the settlement screen against the sample back
// end: the steps the areas installed run once each, in the fixed order, around
// the flow's own member log-out; a stage nobody installed does nothing; the
// success dialog is the one the screen gave its settlement.
#include "routes/cashier/settlement/settlement_screen_fixture.h"

#include "routes/cashier/settlement/handler/payment_handler_factory.h"
#include "framework/installed.h"
#include "routes/cashier/settlement/handler/sale_completion.h"
#include "support/await_task.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace {

class SaleCompletionTest : public SettlementScreenTest
{
protected:
    // A step that notes its name, whether the member was still logged in and
    // whether the success dialog was up when it ran, and what it was told.
    SaleStep noting(const QString& name)
    {
        return [this, name](const PaidSale& sale) {
            QString entry = name;
            if (member->isMemberLogin()) entry += QStringLiteral(" +member");
            if (successDialogShown()) entry += QStringLiteral(" +dialog");
            ran << entry;
            told.push_back(sale);
        };
    }

    void logIn() { member->setMember(memberRecord(501, "13800000501", "100", "120")); }

    QStringList ran;
    std::vector<PaidSale> told;
};

}  // namespace

TEST_F(SaleCompletionTest, TheInstalledStepsRunOnceInTheirOrderBeforeTheSuccessDialog)
{
    // Added out of order: the stage decides when a step runs, the order of
    // adding only within a stage.
    SaleSteps steps;
    steps.add(SaleStage::orders, QStringLiteral("orders"), noting(QStringLiteral("orders")));
    steps.add(SaleStage::cart, QStringLiteral("retail"), noting(QStringLiteral("retail cart")));
    steps.add(SaleStage::ticket, QStringLiteral("ticket"), noting(QStringLiteral("ticket")));
    steps.add(SaleStage::cart, QStringLiteral("table"), noting(QStringLiteral("table cart")));
    steps.add(SaleStage::voice, QStringLiteral("voice"), noting(QStringLiteral("voice")));
    Installed<SaleSteps>::install(std::make_unique<SaleSteps>(steps));

    logIn();
    openSale({line(1, "可乐", "3.5", "2"), line(2, "面包", "8", "1")});
    confirm();
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));

    // The member leaves between the carts and the order list.
    EXPECT_EQ(ran, QStringList({QStringLiteral("voice +member"), QStringLiteral("ticket +member"),
                                QStringLiteral("retail cart +member"), QStringLiteral("table cart +member"),
                                QStringLiteral("orders")}));
    EXPECT_FALSE(member->isMemberLogin());
    ASSERT_EQ(told.size(), 5u);
    const PaidSale& sale = told.front();
    EXPECT_EQ(sale.order.orderNo, "XS100001");
    EXPECT_EQ(sale.orderType, OrderType::cashier);
    EXPECT_EQ(sale.industryMode, IndustryMode::retail);
    EXPECT_EQ(sale.paymentMode, PaymentMode::cash);
    EXPECT_FALSE(sale.refund);
    EXPECT_TRUE(sale.printTicket);
    EXPECT_EQ(sale.lines.size(), 2u);
    ASSERT_TRUE(sale.member);
    EXPECT_EQ(sale.member->id, 501);
    EXPECT_TRUE(sale.sentence && !sale.sentence->isEmpty());

    closeSuccessDialog();
    EXPECT_EQ(ran.size(), 5);
    EXPECT_EQ(sentTo("api/order-server/offline/cashPaid").size(), 1u);
}

TEST_F(SaleCompletionTest, AStageNobodyInstalledDoesNothingAndTheSaleStillCompletes)
{
    Installed<SaleSteps>::install(nullptr);

    logIn();
    openSale({line(1, "可乐", "3", "2")});
    confirm();
    ASSERT_TRUE(waitUntil([&] { return successDialogShown(); }));

    // No cart emptied, no order list told, no ticket or drawer: their areas
    // installed nothing. The member's log-out is the flow's own.
    EXPECT_FALSE(cart->isEmpty());
    EXPECT_EQ(orders->refreshCount.peek(), 0);
    EXPECT_FALSE(member->isMemberLogin());
    closeSuccessDialog();
    EXPECT_FALSE(holdsWithin([&] { return !printed().empty(); }, std::chrono::milliseconds(300)));
    EXPECT_EQ(sentTo("api/order-server/offline/cashPaid").size(), 1u);
}

TEST_F(SaleCompletionTest, TheSuccessDialogIsTheOneTheScreenGaveItsSettlement)
{
    openSale({line(1, "可乐", "3", "2")});
    std::vector<PaySuccessRecord> shown;
    settlement->successPresenter = [&shown](const PaySuccessRecord& record) {
        shown.push_back(record);
        return RouteFuture();
    };
    confirm();
    ASSERT_TRUE(waitUntil([&] { return !screenOpen(); }));
    ASSERT_EQ(shown.size(), 1u);
    const auto* cash = std::get_if<CashPaySuccessDialogParam>(&shown[0]);
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->paidAmount.value_or(-1), 6.0);
    // The window's own dialog was not drawn: the screen's presenter was replaced.
    EXPECT_FALSE(successDialogShown());

    // A settlement that no screen opened shows no dialog, and its sale completes.
    cart->addBatch({line(2, "面包", "8", "1")});
    SettleInfoParam param;
    param.industryMode = IndustryMode::retail;
    param.orderType = OrderType::cashier;
    param.goodsBeans = cart->findSettleGoodsList();
    auto* bare = Di::put(new SettlementController(std::nullopt, std::move(param)));
    ASSERT_EQ(bare->init(), std::nullopt);
    awaitTask(PaymentHandlerFactory::pay(PaymentMode::cash, bare->createOrderParams(), CommonLoadingProxy()));
    EXPECT_TRUE(bare->settleFinished.peek());
    EXPECT_TRUE(cart->isEmpty());
    EXPECT_FALSE(holdsWithin([&] { return successDialogShown(); }, std::chrono::milliseconds(300)));
    EXPECT_EQ(sentTo("api/order-server/offline/cashPaid").size(), 2u);
}
