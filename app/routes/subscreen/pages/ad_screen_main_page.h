// The customer display's only screen: in landscape the advertisements beside
// the cart and settlement panel, in portrait the advertisements over the whole
// screen with the cart panel laid over them while a cart is running.
#ifndef ZARVEK_AD_SCREEN_MAIN_PAGE_H
#define ZARVEK_AD_SCREEN_MAIN_PAGE_H

#include "eventbus/event_bus.h"
#include "models/cashier_model.h"
#include "routes/base/base_no_title_page.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class VerticalModeController;

class AdScreenMainPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    static constexpr int kAdvertisementNavigatorId = 3001;
    static constexpr int kSettleInfoNavigatorId = 2001;

    explicit AdScreenMainPage(QWidget* parent = nullptr) : BaseNoTitlePage(parent) {}
    BaseWidgetState* getState() override;
};

class AdScreenMainPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return QColor(0xFF313440); }

    QCoro::Task<void> initUiDirection();

    // Unset until the host answered: 0 landscape, else portrait.
    std::optional<int64_t> uiDirection;
    VerticalModeController* verticalModeController = nullptr;
    // The last cart message received in portrait, shared as received; none before the first.
    std::shared_ptr<const ShopCartOrderInfoMessage> shopCartOrderInfoMessage;

private:
    QCoro::Task<void> initHttp();
    EventSubscription m_cartSubscription;
};

#endif
