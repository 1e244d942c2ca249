#pragma once
// The state of an AI goods recognition page (the retail pane's, or the
// stock-in pane's twin): the goods search of the search page, plus the goods a
// native recogniser reports for what lies on the scale and the scale's weight,
// both arriving on the main window's native channel. A tapped goods goes into
// the pane's cart, weighed goods with the weight. Only one of the two pages is
// open at a time: each closes when the other opens.

#include "routes/cashier/common/goods/goods_pane_cart.h"
#include "routes/cashier/common/goods/goods_search_controller.h"

class NativeStateController;

class AiGoodsController : public GoodsSearchController
{
    Q_OBJECT
public:
    enum class Side { retail, stock };

    // Marks its side's AI page open and installs the two native callbacks.
    // `adder` takes a tapped goods; without one the retail cart does.
    explicit AiGoodsController(CommonLoadingProxy loading = {}, QObject* parent = nullptr, Side side = Side::retail,
                               GoodsPaneCart::Adder adder = {});
    ~AiGoodsController() override;

    // The weight shown, in kilograms.
    Rx<double> weight{0.0};

    // The grid shows recognition results (4 tall tiles a row).
    bool showsRecognition() const { return !goodsBeans.empty() && goodsBeans.front().isAiDerection.value_or(false); }

    // The text of "onAiRecognitionResult": bar codes separated by ",". The
    // answer is taken only while the controller is there.
    void onAiRecognitionResult(QString text);
    // The text of "onWeightInfoChanged": the weight in kilograms.
    void onWeightInfoChanged(const QString& text);
    // A tap on a tile: weight, key cleared, into the cart, then the recogniser is told.
    QCoro::Task<> addGoods(GoodsBean goods);

signals:
    // The AI feature was turned off or the other side's AI page opened.
    void closeRequested();

private:
    void takeRecognisedGoods(quint64 ticket, GoodsAnswer<std::vector<GoodsBean>> answer);

    Rx<bool>* ownFlag() const;

    NativeStateController* m_nativeState = nullptr;
    const Side m_side;
    GoodsPaneCart::Adder m_adder;
    std::vector<RxSubscription> m_watches;
};
