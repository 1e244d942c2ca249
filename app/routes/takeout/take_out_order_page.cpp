/*
 * Builds the take-out tab from two halves: the order list, and a nested navigator that starts on
 * an empty view. The page object owns the poll worker and ties its run to its own life, while the
 * state object makes the list page once and places it in the layout it builds.
 */
#include "routes/takeout/take_out_order_page.h"

#include <QVBoxLayout>

#include "framework/translations.h"
#include "routes/takeout/pages/take_out_order_list_page.h"
#include "routes/takeout/widget/take_out_page_parts.h"
#include "routes/takeout/worker/take_out_new_order_pull_worker.h"
#include "widgets/asset_image.h"
#include "widgets/main_page_left_and_right_container.h"
#include "widgets/nested_route_navigator.h"

namespace {

// The empty pane: a page of the stack like the details that replace it.
class TakeOutEmptyView : public QWidget
{
public:
    TakeOutEmptyView()
    {
        setObjectName(QStringLiteral("takeOutEmptyView"));
        auto* column = new QVBoxLayout(this);
        column->addStretch(1);
        // Design units become pixels first, then the height is three quarters of the width: 320
        // pixels give 240.
        const int side = TakeOutParts::units(320);
        auto* picture = new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_no_data.png")),
                                           QSizeF(side, side * 3 / 4));
        picture->assetName = QStringLiteral("images/icon_no_data.png");
        column->addWidget(picture, 0, Qt::AlignHCenter);
        column->addSpacing(TakeOutParts::units(16));
        column->addWidget(TakeOutParts::text(trKey(QStringLiteral("str_myddxx")), 24,
                                             QColor::fromRgba(TakeOutParts::kGrey), 400, 1, Qt::AlignCenter),
                          0, Qt::AlignHCenter);
        column->addStretch(1);
    }
};

}  // namespace

TakeOutOrderPage::TakeOutOrderPage(QWidget* parent)
    : BaseKeepAliveWithNoTitlePage(parent), newOrderWorker(new TakeOutNewOrderPullWorker(this))
{
    setObjectName("TakeOutOrderPage");
    // Started in the constructor, so polling does not wait for the state or its widgets to be
    // built.
    newOrderWorker->initWorker();
}

TakeOutOrderPage::~TakeOutOrderPage()
{
    // The worker is a child of this page and is deleted only after this body, so its timer is
    // stopped first.
    newOrderWorker->release();
}

BaseWidgetState* TakeOutOrderPage::getState()
{
    return new _TakeOutOrderPageState();
}

QWidget* TakeOutOrderPage::buildEmptyView()
{
    return new TakeOutEmptyView();
}

void _TakeOutOrderPageState::initState()
{
    BaseKeepAliveWithNoTitlePageState::initState();
    // Must exist before buildContentWidget runs, which hands it on without a check.
    listPage = new TakeOutOrderListPage();
    listPage->mount();
}

QWidget* _TakeOutOrderPageState::buildContentWidget()
{
    QWidget* right = NestedRouteNavigator::build(&TakeOutOrderPage::buildEmptyView, TakeOutOrderPage::kNavigatorId);
    return new MainPageLeftAndRightContainer(listPage, right);
}
