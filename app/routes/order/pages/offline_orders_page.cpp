/*
 * Shows a paged, filterable list of orders and opens the touched one in the details navigator.
 * Filters, search text and chosen row live in the state object, and the widgets are rebuilt from
 * them through onRefreshState(). A change of filter goes through refreshDataSource(), which resets
 * the paging, to doQuery(), which asks the service with queryParam() and merges the answer into
 * `orders`. Each query carries a ticket from the page source controller, by which late answers are
 * told from current ones. Callbacks are wrapped in whileAlive() or a guarded pointer, since
 * widgets and answers can outlast the page.
 */
#include "routes/order/pages/offline_orders_page.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <vector>

#include "common/global.h"
#include "common/refresh_controller.h"
#include "common/text_editing_controller.h"
#include "enums/order_codes.h"
#include "framework/dependency_container.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/cashier/settlement/handler/order_common_handler.h"
#include "routes/order/controller/offline_order_controller.h"
#include "routes/order/pages/order_details_page.h"
#include "routes/order/service/order_service.h"
#include "routes/order/widget/order_ui_parts.h"
#include "utils/date_format_util.h"
#include "utils/date_util.h"
#include "utils/safe_util.h"
#include "models/amount.h"
#include "utils/string_util.h"
#include "widgets/asset_image.h"
#include "widgets/base_center_dialog.h"
#include "widgets/common_date_range_picker_dialog.h"
#include "widgets/common_divider.h"
#include "widgets/common_edit_text_widget.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/dash_line.h"
#include "widgets/smart_refresh_list_widget.h"

namespace {

// The type filter: the list types that have a filter text, in their order.
std::vector<const OrderListTypeRow*> orderTypeFilters()
{
    std::vector<const OrderListTypeRow*> filters;
    // Rows without a filter text are skipped, so a position in this list is not a position in
    // kOrderListTypes. The pointers lead into that table.
    for (const OrderListTypeRow& row : kOrderListTypes)
        if (row.filterKey) filters.push_back(&row);
    return filters;
}

// This text is both what the date chips show and what queryParam() turns into start and end times,
// so a change of format touches both.
QString listDay(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QWidget* listPicture(const QString& name, double width, double height)
{
    auto* view = new AssetImageView(AssetImage::pixmap(name), QSizeF(OrderUi::units(width), OrderUi::units(height)));
    view->assetName = name;
    return view;
}

}  // namespace

BaseWidgetState* OfflineOrdersPage::getState()
{
    return new _OfflineOrdersPageState();
}

void _OfflineOrdersPageState::initState()
{
    BaseNoTitlePageState::initState();
    // Names are taken from the same filtered list that formatOrderType() reads, so one index
    // serves typeNames, selectedType and the type codes.
    for (const OrderListTypeRow* type : orderTypeFilters()) typeNames << trKey(QLatin1String(type->filterKey));
    // Six days back up to today makes a range of seven days, both ends included.
    startDate = listDay(DateUtil::beforeDays(6).date());
    endDate = listDay(DateUtil::now().date());
    searchController = new TextEditingController(QString(), this);
    // Has to come before the counter is watched below, because the listener calls into
    // mPageSourceController.
    initPageSourceController();
    // Payments and refunds anywhere on the station raise the counter.
    m_counter = Di::find<OfflineOrderController>();
    // Without a registered controller the page still works; it just does not reload by itself
    // after payments.
    if (m_counter)
        m_counterWatch = m_counter->refreshCount.listen(
            whileAlive(this, [](_OfflineOrdersPageState* self) { self->mPageSourceController->onRefresh(); }));
}

// Gives the page source controller its three ways back into the page: redraw, start again from the
// first page, and query the page it stands at. The last two pass false, so pulling or scrolling
// the list does not put the loading overlay over it.
void _OfflineOrdersPageState::initPageSourceController()
{
    refreshController = new RefreshController(this);
    mPageSourceController = std::make_unique<PageSourceController>(
        whileAlive(this, [](_OfflineOrdersPageState* self) { self->onRefreshState(); }),
        whileAlive(this, [](_OfflineOrdersPageState* self) { self->refreshDataSource(false); }),
        whileAlive(this, [](_OfflineOrdersPageState* self) { self->doQuery(false); }), refreshController);
}

// The first query waits until the widgets are built; it is the one that shows the overlay on
// opening.
void _OfflineOrdersPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    refreshDataSource(true);
}

// The counter belongs to the station and outlives this page, so the watch is ended before the base
// class tears the state down.
void _OfflineOrdersPageState::dispose()
{
    m_counterWatch.cancel();
    BaseNoTitlePageState::dispose();
}

// peek() reads the index without more ado, and an index outside the filter list falls back to all
// types, so no lookup can run past the end.
int64_t _OfflineOrdersPageState::formatOrderType() const
{
    const int index = selectedType.peek();
    const std::vector<const OrderListTypeRow*> filters = orderTypeFilters();
    return index >= 0 && index < int(filters.size()) ? filters[std::size_t(index)]->code : OrderListType::all;
}

// Builds the request from the current page, search text and filters. A search wins over the
// filters: with a type chosen and an order number typed, the query goes out for all types and
// without dates, so an old order is found too.
QueryOfflineOrdersParam _OfflineOrdersPageState::queryParam() const
{
    QueryOfflineOrdersParam query;
    query.page = mPageSourceController->mCurPage;
    query.size = OrderService::kPageSize;
    query.shopId = Global::getShopId();
    // Cleared search text sends no orderNoOrName at all, while an empty one is sent as an empty
    // text and the filters below still apply.
    if (searchText) query.orderNoOrName = searchText->toStdString();
    if (StringUtil::isNotEmpty(searchText)) {
        query.orderType = OrderListType::all;
        return query;
    }
    query.orderType = formatOrderType();
    // A day that cannot be formatted is left out of the request, which then has no limit on that
    // side.
    if (const auto start = DateFormatUtil::formatStartTime(startDate)) query.startDate = start->toStdString();
    if (const auto end = DateFormatUtil::formatEndTime(endDate)) query.endDate = end->toStdString();
    return query;
}

// The reset comes first because queryParam() reads mCurPage from the controller; queried the other
// way round, the request would go out for the old page.
void _OfflineOrdersPageState::refreshDataSource(bool showOverlay)
{
    mPageSourceController->resetData();
    doQuery(showOverlay);
}

// Sends one query and handles its answer later, on this object. Several can be under way at once,
// for example when a payment triggers a refresh while a page is loading, and the ticket taken at
// the start tells which one an answer belongs to.
void _OfflineOrdersPageState::doQuery(bool showOverlay)
{
    const quint64 ticket = mPageSourceController->requestTicket();
    if (showOverlay) showLoading();
    // outcomeOf() turns a failure into a value, so the continuation below sees both endings and no
    // exception leaves the task.
    auto query = outcomeOf(OrderService::offlineOrders(queryParam()));
    QCoro::connect(std::move(query), this, [this, ticket, showOverlay](const TaskOutcome<PageModel>& answer) {
        // Done before any early return, so each showLoading() of a query is matched by one
        // hideLoading(), also when its answer is outdated.
        if (showOverlay) hideLoading();
        if (answer.failure) {
            // A newer query is under way: its answer tells what the list shows.
            if (!mPageSourceController->isCurrentRequest(ticket)) return;
            ToastMan::showErrorMessage(answer.failure);
            // The list is redrawn only if the controller says that this failure changed something.
            if (mPageSourceController->onLoadFailure(ticket)) onRefreshState();
            return;
        }
        // The merge is left to the controller, which calls it with whether this is the first page.
        // It captures by reference and therefore must run within this call, not later.
        mPageSourceController->onLoadSuccess(ticket, answer.value, [&](bool firstPage) {
            // Comes before the rows change, while the list still shows the old ones. A first page
            // replaces the rows, a later one is added: 10 rows shown and 10 arriving make 20.
            if (m_list) m_list->holdTopRow();
            if (firstPage) orders.clear();
            for (OfflineOrderSimpleBean& row : answer.value.items<OfflineOrderSimpleBean>())
                orders.push_back(std::move(row));
        });
    });
}

void _OfflineOrdersPageState::showDateRangePicker()
{
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    (void)GetDialog::show(new CommonDateRangePickerDialog(
        CommonDateRangePickerDialog::Mode::range, whileAlive(this, &_OfflineOrdersPageState::onDateRangeChosen)));
}

void _OfflineOrdersPageState::onDateRangeChosen(const QDate& start, const QDate& end)
{
    // Both ends are set before the redraw, so the chips show the new range at once while the query
    // is still under way. The type filter stays as it is.
    startDate = listDay(start);
    endDate = listDay(end);
    onRefreshState();
    refreshDataSource(true);
}

// The index is stored before the redraw and the query, since both read it. Choosing the type
// already selected also reloads the list.
void _OfflineOrdersPageState::selectType(int index)
{
    dropDownController.dismiss();
    selectedType.set(index);
    onRefreshState();
    refreshDataSource(true);
}

void _OfflineOrdersPageState::search()
{
    // Taken over before the test, so an empty entry also ends an earlier search: later queries go
    // by type and dates again, although none is sent from here.
    searchText = searchController->text();
    if (searchText->isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_ddhbnwk")));
        return;
    }
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    refreshDataSource(true);
}

// Drops the search text, which brings the type and date filters back into force, and reloads
// without the overlay.
void _OfflineOrdersPageState::clearSearch()
{
    searchText.reset();
    refreshDataSource(false);
}

void _OfflineOrdersPageState::openOrder(const OfflineOrderSimpleBean& row)
{
    // A second touch on the open order does nothing, so its details are not loaded again. Rows
    // without an id are not held back by this, as they cannot be told apart.
    if (row.orderId && row.orderId == selectedOrderId) return;
    // Set before the redraw, which paints the selected row by this id. The details then replace
    // whatever the navigator shows, an opened return included.
    selectedOrderId = row.orderId;
    onRefreshState();
    (void)Nav::offAll(new OrderDetailsPage(row), OfflineOrdersPage::kDetailsNavigatorId);
}

// Stacks title, search, filter bar and list. The order of the calls matters: buildScreenView()
// creates the arrow picture, and buildDropDownView() later sets it to the closed state.
QWidget* _OfflineOrdersPageState::buildContentWidget(QWidget*)
{
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitle());
    layout->addWidget(buildSearchView());
    layout->addWidget(buildScreenView());
    layout->addWidget(CommonDivider::ofSize(1));

    // The type panel drops down over the list.
    auto* body = new QWidget();
    auto* stack = new QGridLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    // List and panel share one grid cell, and the panel is added second so that it lies on top.
    stack->addWidget(buildOrderListWidget(), 0, 0);
    stack->addWidget(buildDropDownView(), 0, 0);
    layout->addWidget(body, 1);
    return page;
}

QWidget* _OfflineOrdersPageState::buildTitle()
{
    return OrderUi::titleBar(trKey(QStringLiteral("str_dingdan")), nullptr, nullptr);
}

// The enter key and the button lead to the same search(), and the field's remove icon to
// clearSearch(). The text itself lives in searchController, owned by the state, so a rebuild keeps
// what was typed.
QWidget* _OfflineOrdersPageState::buildSearchView()
{
    auto* bar = new QWidget();
    bar->setFixedHeight(OrderUi::units(56));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(OrderUi::units(24), 0, OrderUi::units(24), 0);
    layout->setSpacing(OrderUi::units(12));
    CommonEditTextWidgetOptions options;
    options.hintText = trKey(QStringLiteral("str_srddhcx"));
    options.showRemoveIcon = true;
    options.borderRadius = 4;
    options.textStyle = FieldTextStyle{22, QColor::fromRgba(OrderUi::kText)};
    options.onSubmitted = whileAlive(this, [](_OfflineOrdersPageState* self, const QString&) { self->search(); });
    options.cleanButtonClicked = whileAlive(this, &_OfflineOrdersPageState::clearSearch);
    auto* field = new CommonEditTextWidget(searchController, 56, QColor::fromRgba(OrderUi::kLine),
                                           QMarginsF(16, 0, 8, 0), options);
    field->setObjectName(QStringLiteral("orderSearchField"));
    layout->addWidget(field, 1);
    layout->addWidget(OrderUi::button(trKey(QStringLiteral("str_susuo")), 96, 56, true,
                                      whileAlive(this, &_OfflineOrdersPageState::search),
                                      QStringLiteral("orderSearchButton")));
    return bar;
}

// Type selector at the left, date range at the right. The labels are read from the state when
// built, which is why each filter change calls onRefreshState().
QWidget* _OfflineOrdersPageState::buildScreenView()
{
    auto* bar = new QWidget();
    bar->setFixedHeight(OrderUi::units(72));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(OrderUi::units(24), 0, OrderUi::units(24), 0);
    layout->setSpacing(OrderUi::units(8));

    auto* type = new QWidget();
    auto* typeRow = new QHBoxLayout(type);
    typeRow->setContentsMargins(0, 0, 0, 0);
    typeRow->setSpacing(OrderUi::units(6));
    // value() gives an empty text for an index outside the list, where operator[] would not be
    // allowed.
    auto* typeName = OrderUi::text(typeNames.value(selectedType.peek()), 22, OrderUi::kText, 500);
    typeName->setObjectName(QStringLiteral("orderTypeName"));
    typeRow->addWidget(typeName);
    auto* arrow = listPicture(QStringLiteral("images/icon_arrow_down.png"), 20, 20);
    // showArrow() works on m_arrow, so the new picture has to be stored before the call; otherwise
    // the old or no picture would be set.
    m_arrow = arrow;
    showArrow();
    typeRow->addWidget(arrow);
    CustomClickOptions typeTap;
    typeTap.height = 56;
    typeTap.alignment = Qt::AlignVCenter | Qt::AlignLeft;
    typeTap.onTapCallback = whileAlive(this, [](_OfflineOrdersPageState* self) { self->dropDownController.show(); });
    auto* typeButton = new CustomClickWidget(type, typeTap);
    typeButton->setObjectName(QStringLiteral("orderTypeSelector"));
    layout->addWidget(typeButton);
    layout->addStretch(1);

    // Both chips open the same range dialog, so start and end are always chosen together.
    const auto chip = [this](const QString& day, const QString& name) {
        CustomClickOptions options;
        options.width = 150;
        options.height = 44;
        options.radius = 4;
        options.borderColor = QColor::fromRgba(OrderUi::kLine);
        options.borderWidth = 1;
        options.alignment = Qt::AlignCenter;
        options.onTapCallback = whileAlive(this, &_OfflineOrdersPageState::showDateRangePicker);
        auto* widget = new CustomClickWidget(OrderUi::text(day, 20, OrderUi::kText, 400, Qt::AlignCenter), options);
        widget->setObjectName(name);
        return widget;
    };
    layout->addWidget(chip(startDate, QStringLiteral("orderStartDate")), 0, Qt::AlignVCenter);
    auto* to = OrderUi::text(trKey(QStringLiteral("str_zhi")), 20, OrderUi::kGrey);
    to->setObjectName(QStringLiteral("orderDateTo"));
    layout->addWidget(to, 0, Qt::AlignVCenter);
    layout->addWidget(chip(endDate, QStringLiteral("orderEndDate")), 0, Qt::AlignVCenter);
    return bar;
}

QWidget* _OfflineOrdersPageState::buildDropDownView()
{
    // A rebuilt page starts with the panel closed.
    dropDownOpen.set(false);
    // buildScreenView() ran earlier in the same build and may have drawn the arrow from the old
    // open state, so it is drawn again after the reset.
    showArrow();
    // The first callback follows the panel's opening and closing and keeps the arrow in step. The
    // second has to return rows, so it checks a QPointer itself and answers an empty list once the
    // page is gone.
    auto* filter = new DropDownFilterWidget(
        whileAlive(this,
                   [](_OfflineOrdersPageState* self, bool open) {
                       self->dropDownOpen.set(open);
                       self->showArrow();
                   }),
        [self = QPointer<_OfflineOrdersPageState>(this)]() -> QList<QWidget*> {
            return self ? self->buildOrderTypeWidget() : QList<QWidget*>();
        },
        &dropDownController);
    filter->setObjectName(QStringLiteral("orderTypeFilter"));
    return filter;
}

void _OfflineOrdersPageState::showArrow()
{
    auto* arrow = qobject_cast<AssetImageView*>(m_arrow.data());
    // Before the first build, or after the picture was destroyed with its page, there is nothing
    // to draw on.
    if (!arrow) return;
    arrow->assetName =
        dropDownOpen.peek() ? QStringLiteral("images/icon_arrow_up.png") : QStringLiteral("images/icon_arrow_down.png");
    arrow->setPicture(AssetImage::pixmap(arrow->assetName));
}

// Makes fresh rows on each call, so the mark follows the current selection. Each type adds two
// widgets, the row and its divider: five types give ten.
QList<QWidget*> _OfflineOrdersPageState::buildOrderTypeWidget()
{
    QList<QWidget*> rows;
    for (int i = 0; i < typeNames.size(); ++i) {
        const bool selected = i == selectedType.peek();
        auto* content = new QWidget();
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(OrderUi::units(24), 0, OrderUi::units(24), 0);
        // Centred: stretched to the row's height the name would sit at its top.
        row->addWidget(
            OrderUi::text(typeNames[i], 22, selected ? OrderUi::kText : OrderUi::kGrey, selected ? 600 : 400), 1,
            Qt::AlignVCenter);
        if (selected) row->addWidget(listPicture(QStringLiteral("images/icon_pull_down_selected.png"), 24, 24));
        CustomClickOptions options;
        options.height = 56;
        options.backgroundColor = QColor(Qt::white);
        // The index is captured by value, as the loop variable is gone by the time of a touch.
        options.onTapCallback = whileAlive(this, [i](_OfflineOrdersPageState* self) { self->selectType(i); });
        auto* tap = new CustomClickWidget(content, options);
        tap->setObjectName(QStringLiteral("orderTypeRow%1").arg(i));
        rows << tap << CommonDivider::ofSize(1);
    }
    return rows;
}

// Builds a widget for each loaded order, not just the visible ones, so the cost of a redraw grows
// with the pages loaded.
QWidget* _OfflineOrdersPageState::buildOrderListWidget()
{
    auto* list = new QWidget();
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const OfflineOrderSimpleBean& row : orders) layout->addWidget(buildOrderItem(row));
    // Takes up the spare height, so a few rows stay at the top instead of spreading out.
    layout->addStretch(1);
    auto* refresh = new SmartRefreshListWidget(
        refreshController,
        whileAlive(this, [](_OfflineOrdersPageState* self) { self->mPageSourceController->onLoadMore(); }),
        whileAlive(this, [](_OfflineOrdersPageState* self) { self->mPageSourceController->onRefresh(); }), list);
    refresh->setObjectName(QStringLiteral("orderList"));
    // Kept so that doQuery() can hold the top row of the list on screen; each rebuild points it at
    // the new widget.
    m_list = refresh;
    return refresh;
}

// One order as three text rows: number, time with type, and member phone with the paid amount.
// Missing fields show as empty text, and a missing amount as zero.
QWidget* _OfflineOrdersPageState::buildOrderItem(const OfflineOrderSimpleBean& row)
{
    // The first test matters while nothing is chosen: two empty optionals compare equal, and rows
    // without an id would all be highlighted.
    const bool selected = row.orderId && row.orderId == selectedOrderId;
    auto* item = new QWidget();
    auto* layout = new QVBoxLayout(item);
    layout->setContentsMargins(OrderUi::units(24), OrderUi::units(12), OrderUi::units(24), OrderUi::units(12));
    layout->setSpacing(OrderUi::units(8));

    auto* first = new QHBoxLayout();
    first->addWidget(
        OrderUi::text(trKey(QStringLiteral("str_dingdanhaom")) + QString::fromStdString(row.orderNo.value_or("")), 22,
                      OrderUi::kText, 500),
        1);
    first->addWidget(listPicture(QStringLiteral("images/icon_right_arrow.png"), 24, 24));
    layout->addLayout(first);
    layout->addWidget(new DashLine(1, QColor::fromRgba(OrderUi::kLine), 4));

    // A missing or unreadable time gives no value and leaves the label empty.
    const auto time = DateFormatUtil::formatString(
        row.createTime ? std::optional(QString::fromStdString(*row.createTime)) : std::nullopt,
        DateFormatUtil::yymdhns);
    auto* second = new QHBoxLayout();
    auto* timeText = OrderUi::text(time.value_or(QString()), 20, OrderUi::kGrey);
    timeText->setObjectName(QStringLiteral("orderRowTime"));
    second->addWidget(timeText, 1);
    auto* typeText = OrderUi::text(OrderCommonHandler::getOrderType(SafeUtil::stringToInt(row.orderType)), 20,
                                   OrderUi::kAccent, 500, Qt::AlignRight);
    typeText->setObjectName(QStringLiteral("orderRowType"));
    // The time and the type each keep their whole width ("Self service cashier").
    timeText->setMinimumWidth(timeText->sizeHint().width());
    typeText->setMinimumWidth(typeText->sizeHint().width());
    second->addWidget(typeText);
    layout->addLayout(second);

    auto* third = new QHBoxLayout();
    const QString phone = QString::fromStdString(row.customerPhone.value_or(""));
    third->addWidget(
        OrderUi::text(phone.isEmpty() ? QString() : trKey(QStringLiteral("str_huiyuan")) + phone, 20, OrderUi::kGrey),
        1);
    // Always two decimals: 12.5 shows as ¥12.50, and a missing amount as ¥0.00.
    auto* paid = OrderUi::text(QStringLiteral("¥") + Amount::fromReal(row.paidAmount.value_or(0.0)).toMoneyText(), 24,
                               OrderUi::kPrice, 600, Qt::AlignRight);
    paid->setObjectName(QStringLiteral("orderRowPaid"));
    third->addWidget(paid);
    layout->addLayout(third);

    CustomClickOptions options;
    options.height = 160;
    options.backgroundColor = QColor::fromRgba(selected ? OrderUi::kSelectedRow : 0xFFFFFFFF);
    // The row is captured as a copy, because doQuery() may clear `orders` while this widget is
    // still on screen.
    options.onTapCallback = whileAlive(this, [row](_OfflineOrdersPageState* self) { self->openOrder(row); });
    auto* tap = new CustomClickWidget(item, options);
    tap->setObjectName(QStringLiteral("orderRow_") + QString::fromStdString(row.orderNo.value_or("")));
    tap->setProperty("selectedRow", selected);
    // Rows without a number get no key, rather than an empty one that several rows would share.
    if (row.orderNo && !row.orderNo->empty())
        tap->setProperty(SmartRefreshListWidget::kRowKey, QString::fromStdString(*row.orderNo));

    auto* withDivider = new QWidget();
    auto* column = new QVBoxLayout(withDivider);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tap);
    column->addWidget(CommonDivider::ofSize(1));
    return withDivider;
}
