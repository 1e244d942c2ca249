#pragma once
// The AI goods recognition page of the retail goods pane (stack 4001): the
// goods a native recogniser reports for what lies on the scale, the scale's
// weight with its zero and tare buttons, the recogniser's camera area, and
// the search keyboard of the search page. A tap puts a goods into the retail
// cart; pulling the grid down, the back icon, the AI feature turned off or
// the stock-in AI page opening close it. The stock-in pane's twin is made
// from it with its own stack, side, cart and cost prices.

#include <QPointer>

#include "routes/base/base_no_title_page.h"
#include "routes/cashier/common/goods/widget/goods_grid_widget.h"
#include "routes/cashier/common/goods/ai_goods_controller.h"
#include "widgets/smart_refresh_list_widget.h"

class AiMainPageAndroid : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit AiMainPageAndroid(QWidget* parent = nullptr) : BaseNoTitlePage(parent)
    {
        setObjectName(QStringLiteral("AiMainPageAndroid"));
    }
    BaseWidgetState* getState() override;

    // The stack the page lies on, and what its taps go into.
    int navigatorId = 4001;
    AiGoodsController::Side side = AiGoodsController::Side::retail;
    GoodsPaneCart::Adder cartAdder;
    // The tiles show cost prices (the stock-in pane).
    bool isStockIn = false;
};

class _AiMainPageAndroidState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    AiGoodsController* controller = nullptr;

    void initState() override;
    void onBuildFinish() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return QColor(0xFFF2F3F7); }

    void close();
    GoodsGridWidget* grid() const { return m_grid; }
    SmartRefreshListWidget* refreshList() const { return m_list; }

private:
    void showGoods();
    void showKey();
    void showWeight();

    QPointer<QWidget> m_barHost;
    QPointer<QWidget> m_weight;
    QPointer<GoodsGridWidget> m_grid;
    QPointer<SmartRefreshListWidget> m_list;
    quint64 m_shownGeneration = 0;
    bool m_shownRecognition = false;
    bool m_closing = false;
    std::vector<RxSubscription> m_watches;
};
