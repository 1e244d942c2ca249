#pragma once
// The state of the AI goods recognition page: the goods search of the search
// page, plus the goods a native recogniser reports for what lies on the scale
// and the scale's weight, both arriving on the main window's native channel.
// A tapped goods goes into the retail cart, weighed goods with the weight.

#include "routes/cashier/common/goods/goods_search_controller.h"

class NativeStateController;

class AiGoodsController : public GoodsSearchController
{
    Q_OBJECT
public:
    // Marks the selling AI page open and installs the two native callbacks.
    explicit AiGoodsController(CommonLoadingProxy loading = {}, QObject* parent = nullptr);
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
    // A tap on a tile: weight, key cleared, into the retail cart, then the recogniser is told.
    QCoro::Task<> addGoods(GoodsBean goods);

signals:
    // The AI feature was turned off or the stock-in AI page opened.
    void closeRequested();

private:
    void takeRecognisedGoods(quint64 ticket, GoodsAnswer<std::vector<GoodsBean>> answer);

    NativeStateController* m_nativeState = nullptr;
    std::vector<RxSubscription> m_watches;
};
