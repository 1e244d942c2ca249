#pragma once
// A settlement over the till's member controller and the retail cart, with a
// fixed clock, session and device id, so that order requests compare exactly.

#include "routes/cashier/cart_fixture.h"

#include "app_window.h"
#include "framework/translations.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "routes/common/service/mobile_pay_configuration_service.h"
#include "routes/common/global_controller.h"
#include "models/shop_model.h"
#include "routes/main/service/shop_configuration_loader.h"
#include "utils/date_util.h"

#include <QDateTime>

#include <optional>
#include <string>
#include <vector>

class SettlementFixture : public CartFixture
{
protected:
    void SetUp() override
    {
        CartFixture::SetUp();
        SpUtil::putInt("userId", 55);
        SpUtil::putString("deviceId", QStringLiteral("dev-001"));
        // Each test starts as on a new station: no pay mode remembered.
        SpUtil::putString("lastTimeSettlePayMode", std::nullopt);
        previousClock = DateUtil::setClock([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)); });
        global = Di::put(new GlobalController());
        ShopConfigurationLoader::putServices();
        // The shop services and the steps of a sale's end, as at start.
        App::installSaleHooks();
    }
    void TearDown() override
    {
        DateUtil::setClock(previousClock);
        CartFixture::TearDown();
    }

    MobilePayConfigurationService* mobilePay() const { return Di::find<MobilePayConfigurationService>(); }
    // The shop's mobile payment switched on or off and its card flag.
    void setPayConfiguration(bool mobileOpen, std::optional<int64_t> cardFlag) const
    {
        MobilePayConfigurationBean config;
        config.mobilePaymentFlag = mobileOpen;
        config.shopCardFlag = cardFlag;
        mobilePay()->mobilePayConfigurationBean = config;
    }

    // A cart line: list price, sell price and quantity as decimal texts.
    static GoodsBean line(int64_t id, const char* listPrice, const char* sellPrice, const char* number)
    {
        GoodsBean g = goods(id, 0);
        g.sellPrice = Amount::fromText(QString::fromLatin1(sellPrice));
        g.buyPrice = *g.sellPrice * Amount::fromText(QStringLiteral("0.5"));
        g.originalSellPrice = Amount::fromText(QString::fromLatin1(listPrice));
        g.number = Amount::fromText(QString::fromLatin1(number));
        g.addMaterialId = "line" + std::to_string(id);
        return g;
    }

    static SettleInfoParam sale(std::vector<GoodsBean> lines)
    {
        SettleInfoParam param;
        param.industryMode = IndustryMode::retail;
        param.orderType = OrderType::cashier;
        param.goodsBeans = std::move(lines);
        return param;
    }

    static MemberInfoBean memberInfo(int64_t id, const char* point, const char* balance)
    {
        MemberInfoBean m;
        m.id = id;
        m.phone = "138000000" + std::to_string(id);
        m.status = 1;
        m.point = Amount::fromText(QString::fromLatin1(point)).toReal();
        m.balance = Amount::fromText(QString::fromLatin1(balance)).toReal();
        return m;
    }

    // Created over the till's member controller, initialised and registered
    // as the settlement screen does it.
    SettlementController* open(SettleInfoParam param, std::optional<DeskModel> desk = std::nullopt,
                               SettledCart settled = {})
    {
        auto* settlement = new SettlementController(std::move(desk), std::move(param), std::move(settled), member);
        (void)settlement->init();
        return Di::put(settlement);
    }

    static std::string text(const std::optional<Amount>& amount)
    {
        return amount ? amount->toShortestText().toStdString() : std::string("unset");
    }

    GlobalController* global = nullptr;
    DateUtil::Clock previousClock;
};
