#pragma once
// The goods information page: one goods line set up before it goes into a
// cart (specification, add-on goods, tastes, remark, quantity and price).
// Pushed full-screen and see-through on the window's navigator; completes
// with the confirmed line, or with none when cancelled or closed by a tap on
// the dimmed area. The opener hands the line to its after-edit service.

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "routes/base/base_no_title_page.h"
#include "routes/cashier/common/goods/goods_info_controller.h"

class GoodsInfoPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    GoodsInfoPage(IndustryMode industryMode, std::optional<GoodsBean> goodsBean,
                  std::optional<ScanCodeQueryResultBean> scanCodeResult, QWidget* parent = nullptr,
                  GoodsPaneCart::Lines cartLines = {})
        : BaseNoTitlePage(parent), industryMode(industryMode), goodsBean(std::move(goodsBean)),
          scanCodeResult(std::move(scanCodeResult)), cartLines(std::move(cartLines))
    {
        setObjectName(QStringLiteral("GoodsInfoPage"));
    }
    BaseWidgetState* getState() override;

    // Opens the page and waits for its line. The lines are those of the cart
    // the line goes into (none: the retail cart's in retail).
    static QCoro::Task<std::optional<GoodsBean>> open(IndustryMode industryMode, std::optional<GoodsBean> goodsBean,
                                                      std::optional<ScanCodeQueryResultBean> scanCodeResult,
                                                      GoodsPaneCart::Lines cartLines = {});
    // The page for a scanned goods with specifications (the scan's dialog).
    static QCoro::Task<std::optional<GoodsBean>> openForScan(ScanCodeQueryResultBean answer);

    const IndustryMode industryMode;
    const std::optional<GoodsBean> goodsBean;
    const std::optional<ScanCodeQueryResultBean> scanCodeResult;
    const GoodsPaneCart::Lines cartLines;
    // Where the confirmed line is left for the opener.
    std::shared_ptr<std::optional<GoodsBean>> result = std::make_shared<std::optional<GoodsBean>>();
};

class _GoodsInfoPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    GoodsInfoController* controller = nullptr;
    bool showEditPrice = false;
    bool showEditNumber = false;

    void initState() override;
    void onBuildFinish() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return Qt::transparent; }

    void confirm();
    void cancel();
    void editRemark();

private:
    QWidget* buildHeader();
    QWidget* buildSpecs();
    QWidget* buildRelations();
    QWidget* buildRemarkAndTastes();
    QWidget* buildBottomBar();
    QWidget* buildEditor();
};
