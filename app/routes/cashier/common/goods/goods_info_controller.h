#pragma once
// The state of the goods information page, on which the cashier sets up one
// goods line before it goes into a cart: its specification (one value per
// group; a full choice fetches the goods of that specification), its add-on
// goods with their quantities, its tastes, remark, quantity and price.
//
// The page works on its own copy of the line: the opener's after-edit service
// applies the confirmed line to the cart, so leaving without confirming
// leaves the cart exactly as it was.

#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include "enums/common_enum.h"
#include "framework/common_loading_proxy.h"
#include "models/amount.h"
#include "models/goods_model.h"
#include "models/taste_model.h"
#include "routes/cashier/common/goods/goods_pane_cart.h"

struct GoodsSpecModel;
template <class T>
struct GoodsAnswer;

class GoodsInfoController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxNumber = 99999;

    // Opened with a cart line, or with the answer of a scan of goods with specifications.
    GoodsInfoController(IndustryMode industryMode, std::optional<GoodsBean> line,
                        std::optional<ScanCodeQueryResultBean> scanCodeResult, CommonLoadingProxy loading = {},
                        QObject* parent = nullptr, GoodsPaneCart::Lines cartLines = {});

    const IndustryMode industryMode;
    const std::optional<ScanCodeQueryResultBean> scanCodeResult;
    GoodsBean goodsBean;
    Amount goodsPrice;
    Amount goodsNumber;
    std::optional<std::string> remark;
    std::optional<int64_t> openedGoodsId;
    std::vector<SpecGroup> allSpecGroups;
    std::vector<SpecGroup> currentSpecGroups;
    std::vector<GoodsBean> relationGoodsBeans;
    std::vector<TasteBean> tasteBeans;

    // After the first frame: specifications and add-ons (from the scan answer,
    // or asked for the line), then the tastes.
    QCoro::Task<> load();

    // Chooses value `index` of group `group`; with a value in every group the
    // goods of that specification replace the line (taken only while the
    // controller is there).
    void onSpecClicked(int group, int index);
    void stepNumber(int direction);
    void stepRelation(int index, int direction);
    void toggleTaste(int index);
    // "Item discount" undone: the list price again.
    void cancelDiscount();
    bool isDiscounted() const;

    // OK: the line as confirmed, or the key of the refusal's message.
    struct Confirmed
    {
        std::optional<QString> refusal;
        std::optional<GoodsBean> result;
    };
    Confirmed confirm() const;

    // The line's add-on quantities shown on the add-on goods.
    void updateRelationGoods();
    void queryTasteDataSource();

signals:
    void changed();

private:
    QCoro::Task<> querySpecsAndRelationGoods();
    QCoro::Task<> queryRelationGoods();
    void takeSpecsAndRelationGoods(GoodsAnswer<std::optional<GoodsSpecModel>> loaded);
    void takeRelationGoodsAnswer(GoodsAnswer<std::vector<GoodsBean>> answer);
    void takeSpecGoods(const QStringList& values, GoodsAnswer<std::vector<GoodsBean>> answer);
    void handleScanMoreSpecsGoodsSpecsAndRelation();
    void takeRelationGoods(const std::vector<GoodsBaseBean>& associated);
    std::optional<int64_t> memberLevel() const;
    bool goodsInCart(int64_t id) const;

    CommonLoadingProxy m_loading;
    // The lines of the cart the goods goes into; none: the retail cart's in retail.
    GoodsPaneCart::Lines m_cartLines;
};
