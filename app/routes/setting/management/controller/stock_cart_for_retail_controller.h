#pragma once
// The one stock cart of the run: the goods the cashier books into the current
// shop's stock, from the stock-in page's scanner, its catalogue and search
// pages and its AI recognition page, sent to the back end as one stock-in
// order. Every add makes a line of its own (a copy, priced by the retail rules
// for the till's member), asking the quantity of every goods but a weighed
// goods whose weight is already known.
//
// The stock-in page creates and registers it, and sets the dialogs it asks
// through (quantity, confirmation) and its loading overlay. Others find it by
// type: the confirmation dialog reads its figures, and the work bench refuses
// the hand-over while it holds lines.

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

#include "framework/common_loading_proxy.h"
#include "framework/controller.h"
#include "framework/rx.h"
#include "http/http_error.h"
#include "models/goods_model.h"
#include "routes/setting/management/service/stock_cart_base_service.h"

class StockCartForRetailController : public Controller, public StockCartBaseService
{
    Q_OBJECT
public:
    // The cashier's quantity (kilograms for weighed goods) of a goods about
    // to be added: a real other than 0, none when the dialog was closed.
    using QuantityAsker = std::function<QCoro::Task<std::optional<double>>(GoodsBean goods)>;
    // The confirmation's choice: 0 cancel, 1 save, 2 approve, with the remark.
    struct WareHouseChoice
    {
        int type = 0;
        QString remark;
    };
    // Asks for the confirmation of the cart as it stands; none when closed.
    using ConfirmAsker = std::function<QCoro::Task<std::optional<WareHouseChoice>>()>;

    explicit StockCartForRetailController(QObject* parent = nullptr);

    QuantityAsker quantityAsker;
    ConfirmAsker confirmAsker;
    std::optional<CommonLoadingProxy> loadingProxy;
    // Raised by one per change of the lines.
    Rx<int> version{0};

    // A copy of the goods as a new line, once its quantity is known. False
    // when nothing was added (the quantity dialog closed, no dialog set).
    QCoro::Task<bool> add(GoodsBean goods);

    // Observers hear of the lines changed since the last update.
    void update();
    // Orders the main lines newest first.
    void sort();
    // Empties the cart.
    void clean();

    // The stock-in of the whole cart: confirmation, then the order. True when
    // the back end took it (the cart is then empty); a refusal keeps every
    // line. A second call while one runs does nothing.
    QCoro::Task<bool> wareHouseGoods();
    bool isSubmitting() const { return m_submitting; }

    void showLoading() const;
    void hideLoading() const;

private:
    QCoro::Task<bool> settleQuantity(GoodsBean& copy);
    bool appendLine(GoodsBean copy);
    QCoro::Task<bool> submit(std::optional<WareHouseChoice> choice);
    bool takeSubmission(const std::vector<CartLineKey>& sent, std::optional<HttpError> failure);

    bool m_submitting = false;
};
