// The customer display's cart and settlement panel: `SettleInfoPage` beside
// the advertisements in landscape, `VerticalSettleInfoPage` laid over them in
// portrait. Both redraw from the last cart (901) and settlement (902) message
// the display received, as four layers: welcome (landscape only), cart,
// settlement, and the veil with the code to pay with by phone.
#ifndef ZARVEK_SETTLE_INFO_PAGE_H
#define ZARVEK_SETTLE_INFO_PAGE_H

#include "eventbus/event_bus.h"
#include "models/cashier_model.h"
#include "routes/base/base_no_title_page.h"

#include <optional>

class SettleInfoPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit SettleInfoPage(QWidget* parent = nullptr) : BaseNoTitlePage(parent) {}
    BaseWidgetState* getState() override;
};

class VerticalSettleInfoPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit VerticalSettleInfoPage(std::optional<ShopCartOrderInfoMessage> shopCartOrderInfoMessage = std::nullopt,
                                    QWidget* parent = nullptr)
        : BaseNoTitlePage(parent), m_initial(std::move(shopCartOrderInfoMessage))
    {
    }
    BaseWidgetState* getState() override;

private:
    std::optional<ShopCartOrderInfoMessage> m_initial;
};

class _SettleInfoPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    _SettleInfoPageState(bool vertical, ShopCartOrderInfoMessage initial)
        : vertical(vertical), shopCartOrderInfoMessage(std::move(initial))
    {
    }

    void initState() override;
    void dispose() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override;

    const bool vertical;
    ShopCartOrderInfoMessage shopCartOrderInfoMessage;
    std::optional<SettleInfoMessage> settleInfoMessage;

private:
    QWidget* buildWelcomeLayer();
    QWidget* buildCartLayer();
    QWidget* buildGoodsRow(const SettleOrderGoodsInfo& goods);
    QWidget* buildSettleLayer();
    QWidget* buildMobilePayLayer();
    QWidget* buildMemberStrip(const std::optional<std::string>& phone, std::optional<double> point);
    // Design units, larger in portrait.
    int fontSize(int landscape) const;

    EventSubscription m_cartSubscription;
    EventSubscription m_settleSubscription;
};

#endif
