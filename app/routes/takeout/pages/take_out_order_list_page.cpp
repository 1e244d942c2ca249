/*
 * Shows the take-out orders a page at a time, with a search by order number, a status filter and a
 * date range, and opens a tapped order in the pane beside it. Whatever changes a filter stores it
 * first and then calls refreshDataSource, which resets the paging and lets doQuery build its
 * request from the stored values. An answer travels through takeAnswer into orders, and
 * rowsChanged then has the rows built anew. The first load waits until the page is both built and
 * visible, and a refresh event on the bus reloads the list later.
 */
#include "routes/takeout/pages/take_out_order_list_page.h"

#include "enums/take_out_codes.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "common/global.h"
#include "common/refresh_controller.h"
#include "common/text_editing_controller.h"
#include "eventbus/event_bus_bean.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/ui/rebuild_host.h"
#include "framework/while_alive.h"
#include "http/http_answer.h"
#include "routes/common/service/take_out_new_order_service.h"
#include "routes/takeout/pages/take_out_order_details_page.h"
#include "routes/takeout/service/take_out_service.h"
#include "routes/takeout/take_out_order_page.h"
#include "routes/takeout/widget/take_out_page_parts.h"
#include "utils/date_util.h"
#include "utils/log_util.h"
#include "widgets/beside_or_above.h"
#include "widgets/asset_image.h"
#include "widgets/base_center_dialog.h"
#include "widgets/common_date_range_picker_dialog.h"
#include "widgets/common_divider.h"
#include "widgets/common_edit_text_widget.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/dash_line.h"
#include "widgets/focus_node.h"
#include "widgets/red_dot_widget.h"
#include "widgets/smart_refresh_list_widget.h"

namespace Parts = TakeOutParts;

namespace {

// The filter row shows dates in this form and queryParam appends a time of day to them, so
// startDate and endDate must keep to it.
const QString kListDateFormat = QStringLiteral("yyyy-MM-dd");
// The height the order page gives the entries of its filter.
constexpr double kStatusEntryHeight = 56;

QWidget* takeOutListIcon(const QString& name, double size)
{
    auto* icon = new AssetImageView(AssetImage::pixmap(name), QSizeF(Parts::units(size), Parts::units(size)));
    icon->assetName = name;
    return icon;
}

// "yyyy-MM-dd HH:mm:ss" of a creation time; empty when it does not read.
QString takeOutListCreateTime(const std::optional<std::string>& text)
{
    if (!text || text->empty()) return QString();
    const QDateTime when = DateUtil::parseDateText(QString::fromStdString(*text));
    return when.isValid() ? DateUtil::getDateStrByDateTime(when) : QString();
}

// The phone with the member label before it. A missing or empty phone gives an empty text, so the
// row shows no label standing alone.
QString takeOutListMember(const std::optional<std::string>& phone)
{
    if (!phone || phone->empty()) return QString();
    const QString text = QString::fromStdString(*phone);
    // A phone of one character is no phone: it stands as it is.
    return text.size() >= 2 ? trKey(QStringLiteral("str_huiyuan")) + text : text;
}

// The filter's trigger at the left and the date range at the right, on one
// line where the width holds both at their own widths, else the dates on a
// line of their own under the trigger: a long status name (English) leaves
// the dates whole.
class TakeOutFilterRow : public SelfPlacingWidget
{
public:
    // Takes both parts as children, so they go with the row. No layout manages them: place() sets
    // their geometry, and the size hints below have to agree with what it does.
    TakeOutFilterRow(QWidget* trigger, QWidget* dates) : m_trigger(trigger), m_dates(dates)
    {
        trigger->setParent(this);
        dates->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool stacked() const { return stackedAt(width()); }
    QSize sizeHint() const override
    {
        const int width = 2 * inset() + m_trigger->sizeHint().width() + gap() + m_dates->sizeHint().width();
        return QSize(width, lineHeight());
    }
    // The narrowest useful width is that of the stacked form, where only the wider part counts.
    // With an inset of 24, a gap of 16 and parts 120 and 300 wide, this gives 48 + 300 = 348,
    // while sizeHint asks 48 + 120 + 16 + 300 = 484 for the single line.
    QSize minimumSizeHint() const override
    {
        return QSize(2 * inset() + std::max(m_trigger->sizeHint().width(), m_dates->sizeHint().width()), lineHeight());
    }
    bool hasHeightForWidth() const override { return true; }
    // Must choose by the same test as place(), or the parent would reserve one line for two. In
    // units, the height is 64 on one line and 2 * 52 = 104 when stacked.
    int heightForWidth(int width) const override { return stackedAt(width) ? 2 * stackedLineHeight() : lineHeight(); }

private:
    static int inset() { return Parts::units(24); }
    static int gap() { return Parts::units(16); }
    static int lineHeight() { return Parts::units(64); }
    static int stackedLineHeight() { return Parts::units(52); }
    bool stackedAt(int width) const
    {
        // An exact fit still counts as one line. With an inset of 24, a gap of 16 and parts 120
        // and 300 wide, the parts need 436: a width of 484 leaves exactly that and stays on one
        // line, 483 stacks.
        return width - 2 * inset() < m_trigger->sizeHint().width() + gap() + m_dates->sizeHint().width();
    }
    void place() override
    {
        // Never below zero, so a row narrower than its two insets gives the parts no width instead
        // of a negative one.
        const int room = std::max(0, width() - 2 * inset());
        const bool twoLines = stackedAt(width());
        const int line = twoLines ? stackedLineHeight() : lineHeight();
        // Centres a part vertically in its line without making it taller than its hint. A part 30
        // high in a line of 52 that starts at 52 lands at 52 + (52 - 30) / 2 = 63; a part higher
        // than the line is held to the line's height.
        const auto centred = [](QWidget* part, int x, int top, int w, int h) {
            const int tall = std::min(h, part->sizeHint().height());
            part->setGeometry(x, top + (h - tall) / 2, w, tall);
        };
        const int triggerWidth = std::min(room, m_trigger->sizeHint().width());
        centred(m_trigger, inset(), 0, triggerWidth, line);
        const int datesWidth = std::min(room, m_dates->sizeHint().width());
        // Placed from the right edge, in both forms: in a row 600 wide with an inset of 24, dates
        // 300 wide start at 276. Only the top differs, being the second line when stacked.
        centred(m_dates, width() - inset() - datesWidth, twoLines ? line : 0, datesWidth, line);
    }

    QWidget* m_trigger;
    QWidget* m_dates;
};

}  // namespace

BaseWidgetState* TakeOutOrderListPage::getState()
{
    return new _TakeOutOrderListPageState();
}

// A page built while hidden has not loaded yet, so each showing gives it another chance;
// loadWhenShown lets only the first one through. There may be no state at this point, hence the
// test.
void TakeOutOrderListPage::showEvent(QShowEvent* event)
{
    BaseNoTitlePage::showEvent(event);
    if (auto* listState = static_cast<_TakeOutOrderListPageState*>(state())) listState->loadWhenShown();
}

// The order matters at the end: buildListArea hands refreshController to the list, so
// initPageSourceController has to run before it. The status entries set here serve until
// loadWhenShown receives the fetched ones.
void _TakeOutOrderListPageState::initState()
{
    BaseNoTitlePageState::initState();
    statusEntries = TakeOutOrderTypeDatasource::getOrderAllStatus();
    const QDate today = DateUtil::now().date();
    // Counts back from today, and queryParam takes both end days whole. If kDaysShown were 6, the
    // range would cover seven days.
    startDate = today.addDays(-TakeOutOrderListPage::kDaysShown).toString(kListDateFormat);
    endDate = today.toString(kListDateFormat);
    searchController = new TextEditingController(QString(), this);
    searchFocus = new FocusNode(this);
    initPageSourceController();
    subscription = EventManager::on<RefreshTakeOutOrderListEvent>(
        whileAlive(this, [](_TakeOutOrderListPageState* self, const RefreshTakeOutOrderListEvent&) {
            MLog::d(QStringLiteral("外卖订单列表刷新"));
            self->mPageSourceController->onRefresh();
        }));
    // Built once and kept in a member, so that a rebuild of the page puts the same list back
    // instead of making a new one.
    m_listArea = buildListArea();
}

// The three callbacks do different amounts of work: the first only redraws the rows, the second
// resets the paging and queries again, the third queries without a reset and so asks for whatever
// page the controller now stands at. The last two run without the loading overlay.
void _TakeOutOrderListPageState::initPageSourceController()
{
    refreshController = new RefreshController(this);
    mPageSourceController = std::make_unique<PageSourceController>(
        whileAlive(this, [](_TakeOutOrderListPageState* self) { self->rowsChanged.refresh(); }),
        whileAlive(this, [](_TakeOutOrderListPageState* self) { self->refreshDataSource(false); }),
        whileAlive(this, [](_TakeOutOrderListPageState* self) { self->doQuery(false); }), refreshController);
    // The same constant goes out as param.size in queryParam. The two must stay equal, since the
    // controller and the request would otherwise count pages differently.
    mPageSourceController->mPageSize = TakeOutOrderListPage::kPageSize;
}

void _TakeOutOrderListPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    loadWhenShown();
}

// Called from both onBuildFinish and showEvent, because either can come first; whichever finds the
// page built and visible starts the load. The flag is set before the requests go out, so a second
// showing does not repeat them, even if the first load fails.
void _TakeOutOrderListPageState::loadWhenShown()
{
    if (m_firstLoadDone || !isBuildFinish || !context() || !context()->isVisible()) return;
    m_firstLoadDone = true;
    refreshDataSource(true);
    orderTypeDatasource.getOrderTypes(
        whileAlive(this, [](_TakeOutOrderListPageState* self, std::vector<TakeOutOrderStatus> entries) {
            self->statusEntries = std::move(entries);
            // statusEntries is a plain member, so replacing it redraws nothing by itself.
            self->onRefreshState();
        }));
}

void _TakeOutOrderListPageState::dispose()
{
    // Cancelled before the base class tears down, so that no refresh event reaches a state half
    // disposed.
    subscription.cancel();
    BaseNoTitlePageState::dispose();
}

// The reset has to come first: doQuery takes both its ticket and its page number from the
// controller.
void _TakeOutOrderListPageState::refreshDataSource(bool withOverlay)
{
    mPageSourceController->resetData();
    doQuery(withOverlay);
}

// Reads the filters as they stand at the moment of the call, so callers must store a new value
// before they query. The "all" status is expressed by leaving param.status unset.
QueryTakeOutOrdersParam _TakeOutOrderListPageState::queryParam() const
{
    QueryTakeOutOrdersParam param;
    param.page = mPageSourceController->mCurPage;
    param.size = TakeOutOrderListPage::kPageSize;
    if (keyword) param.keyword = keyword->toStdString();
    if (chosenStatus.peek() != TakeOutStatus::all) param.status = chosenStatus.peek();
    // A search by order number looks through every date.
    if (!keyword || keyword->isEmpty()) {
        // The times of day make both end days count in full: a range with the same start and end
        // still covers that day from 00:00:00 to 23:59:59.
        param.startTime = (startDate + QStringLiteral(" 00:00:00")).toStdString();
        param.endTime = (endDate + QStringLiteral(" 23:59:59")).toStdString();
    }
    return param;
}

// Sends one request and passes its outcome, good or bad, to takeAnswer. The overlay flag is
// captured, so hideLoading runs exactly for the requests that called showLoading.
void _TakeOutOrderListPageState::doQuery(bool withOverlay)
{
    // Taken before the request leaves and handed back with the answer, so the controller can tell
    // which request an answer belongs to when several overlap.
    const quint64 ticket = mPageSourceController->requestTicket();
    if (withOverlay) showLoading();
    QCoro::connect(answerOf(TakeOutService::queryOrders(queryParam())), this,
                   [this, ticket, withOverlay](const HttpAnswer& answer) {
                       if (withOverlay) hideLoading();
                       PageModel page;
                       std::vector<TakeOutOrderModel> rows;
                       bool failed = answer.error.has_value();
                       if (failed) {
                           // An error that isUntold picks out shows no message, but it still
                           // counts as a failure below.
                           if (!TakeOutService::isUntold(*answer.error)) ToastMan::show(answer.error->message);
                       } else {
                           try {
                               // A null answer leaves the page as constructed and is not an error.
                               // If reading the page or its rows throws, the answer is treated as
                               // failed, so the controller is told of it just as with a failed
                               // request.
                               if (!answer.data.is_null()) page = PageModel::fromJson(answer.data);
                               rows = page.items<TakeOutOrderModel>();
                           } catch (const std::exception& error) {
                               ToastMan::showErrorMessage(error);
                               failed = true;
                           }
                       }
                       // The rows change only while no finger is on them (a poll's reload
                       // would rebuild the pressed row under it and lose the tap).
                       std::function<void()> apply = whileAlive(
                           this, [ticket, failed, page, rows = std::move(rows)](_TakeOutOrderListPageState* self) {
                               self->takeAnswer(ticket, failed, page, rows);
                           });
                       if (m_list)
                           m_list->applyWhenReleased(std::move(apply));
                       else
                           apply();
                   });
}

// A failure leaves orders as they were, so rows already loaded stay on screen. A success replaces
// them for the first page and appends for later ones: with 20 rows held, 20 more make 40, while a
// first page of 20 leaves 20.
void _TakeOutOrderListPageState::takeAnswer(quint64 ticket, bool failed, const PageModel& page,
                                            const std::vector<TakeOutOrderModel>& rows)
{
    if (failed) {
        if (mPageSourceController->onLoadFailure(ticket)) rowsChanged.refresh();
    } else {
        // The lambda captures by reference and is valid only during this call, so it must not be
        // kept for later.
        mPageSourceController->onLoadSuccess(ticket, page, [&](bool firstPage) {
            // Has to come before orders changes, while the rows on screen still match the old
            // list.
            if (m_list) m_list->holdTopRow();
            if (firstPage) orders.clear();
            orders.insert(orders.end(), rows.begin(), rows.end());
        });
    }
    // The new rows at once: a press that comes now lands on them, not on rows about to go.
    if (m_rows && m_rows->isRebuildPending()) m_rows->rebuildNow();
}

// The text is stored before it is checked. An empty one starts no query and leaves the list as it
// is; queryParam treats it like no keyword when it decides on the dates, so later queries are
// bounded by the range again.
void _TakeOutOrderListPageState::onSearch()
{
    const QString text = searchController->text().trimmed();
    keyword = text;
    if (text.isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_ddhbnwk")));
        return;
    }
    searchFocus->unfocus();
    refreshDataSource(true);
}

void _TakeOutOrderListPageState::onClearSearch()
{
    // With the keyword gone the date range applies again, and the list goes back to the filtered
    // orders.
    keyword.reset();
    refreshDataSource(false);
}

void _TakeOutOrderListPageState::onStatusChosen(int64_t code)
{
    dropDownController.dismiss();
    // Set before the reload, because queryParam reads it from here.
    chosenStatus.set(code);
    refreshDataSource(true);
}

void _TakeOutOrderListPageState::showDateRangePicker()
{
    searchFocus->unfocus();
    (void)GetDialog::show(
        new CommonDateRangePickerDialog(CommonDateRangePickerDialog::Mode::range,
                                        whileAlive(this, [](_TakeOutOrderListPageState* self, QDate start, QDate end) {
                                            self->startDate = start.toString(kListDateFormat);
                                            self->endDate = end.toString(kListDateFormat);
                                            // The dates are plain strings, so the filter row shows
                                            // the new range only after a rebuild. The query is
                                            // started separately on the next line.
                                            self->onRefreshState();
                                            self->refreshDataSource(true);
                                        })));
}

// Only an order in an accepting status can be unread, and only when its stored read status is 0. A
// missing order number or shop id counts as read. Since this runs for every row being built, a
// failing record store is logged and answered with false rather than breaking the whole list.
bool _TakeOutOrderListPageState::isUnread(const TakeOutOrderModel& order)
{
    if (!TakeOutStatuses::accepting(order.status) || !order.orderNo) return false;
    const std::optional<int64_t> shopId = Global::getShopId();
    if (!shopId) return false;
    try {
        return TakeOutNewOrderService().queryOrderReadStatus(*shopId, QString::fromStdString(*order.orderNo)) == 0;
    } catch (const std::exception& error) {
        MLog::d(QStringLiteral("新订单记录未打开: ") + QString::fromUtf8(error.what()));
        return false;
    }
}

void _TakeOutOrderListPageState::onOrderTapped(int index)
{
    // The index was fixed when the row was built, while orders may have shrunk since. With five
    // rows, 0 to 4 pass and 5 is dropped.
    if (index < 0 || index >= static_cast<int>(orders.size())) return;
    // A copy, because a reload may clear and refill orders, which would leave a reference
    // dangling.
    const TakeOutOrderModel order = orders[static_cast<std::size_t>(index)];
    // Tapping the open order again does nothing, so its details page is not replaced. As long as
    // no order is chosen, the first half of the test keeps any row from matching.
    if (chosenOrderId && order.id == chosenOrderId) return;
    chosenOrderId = order.id;
    const std::optional<int64_t> shopId = Global::getShopId();
    if (shopId && order.orderNo) {
        try {
            // Started, not awaited: the box changes in memory at once.
            TakeOutNewOrderService().modifyReadStatus(*shopId, QString::fromStdString(*order.orderNo));
        } catch (const std::exception& error) {
            // Failing to mark the order as read is only logged; the order still opens.
            MLog::d(QStringLiteral("新订单记录未打开: ") + QString::fromUtf8(error.what()));
        }
    }
    // chosenOrderId is a plain member, so the rows need this to move the highlight. It follows
    // modifyReadStatus so that isUnread, asked again during the rebuild, finds the new status and
    // drops the dot.
    rowsChanged.refresh();
    (void)Nav::offAll(new TakeOutOrderDetailsPage(order), TakeOutOrderPage::kNavigatorId);
}

QWidget* _TakeOutOrderListPageState::buildContentWidget(QWidget*)
{
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Parts::titleRow(nullptr, trKey(QStringLiteral("str_waimai")), nullptr));
    column->addWidget(buildSearchRow());
    column->addWidget(buildFilterRow());
    column->addWidget(CommonDivider::ofSize(1));
    // The only part with a stretch factor, so it takes the height the title, search and filter
    // rows leave.
    if (m_listArea) column->addWidget(m_listArea, 1);
    return body;
}

QWidget* _TakeOutOrderListPageState::buildSearchRow()
{
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(Parts::units(24), 0, Parts::units(24), Parts::units(16));
    line->setSpacing(Parts::units(16));
    CommonEditTextWidgetOptions options;
    options.hintText = trKey(QStringLiteral("str_srddhcx"));
    options.showRemoveIcon = true;
    options.borderRadius = 4;
    options.focusNode = searchFocus;
    options.textStyle = FieldTextStyle{22, QColor::fromRgba(Parts::kText)};
    options.onSubmitted = whileAlive(this, [](_TakeOutOrderListPageState* self, const QString&) { self->onSearch(); });
    // Clearing the field reloads at once through onClearSearch, whereas typing has no effect until
    // it is submitted or the search button is pressed.
    options.cleanButtonClicked = whileAlive(this, &_TakeOutOrderListPageState::onClearSearch);
    auto* field =
        new CommonEditTextWidget(searchController, 56, QColor::fromRgba(Parts::kLine), QMarginsF(16, 0, 8, 0), options);
    field->setObjectName(QStringLiteral("takeOutSearchField"));
    line->addWidget(field, 1);
    line->addWidget(Parts::button(trKey(QStringLiteral("str_susuo")), 96, 56,
                                  whileAlive(this, &_TakeOutOrderListPageState::onSearch),
                                  QStringLiteral("takeOutSearchButton"), true));
    return row;
}

QWidget* _TakeOutOrderListPageState::buildFilterRow()
{
    const bool open = isDropDownOpen.value();
    auto* trigger = new QWidget();
    auto* triggerLine = new QHBoxLayout(trigger);
    triggerLine->setContentsMargins(0, 0, 0, 0);
    triggerLine->setSpacing(Parts::units(6));
    auto* name = Parts::text(TakeOutOrderTypeDatasource::findStatusNameByCode(chosenStatus.value()), 22,
                             open ? QColor::fromRgba(Parts::kAccent) : QColor::fromRgba(Parts::kText));
    name->setObjectName(QStringLiteral("takeOutStatusName"));
    triggerLine->addWidget(name, 0, Qt::AlignVCenter);
    triggerLine->addWidget(takeOutListIcon(open ? QStringLiteral("images/icon_arrow_up.png")
                                                : QStringLiteral("images/icon_arrow_down.png"),
                                           24),
                           0, Qt::AlignVCenter);
    CustomClickOptions triggerTap;
    triggerTap.onTapCallback = whileAlive(this, [](_TakeOutOrderListPageState* self) {
        // Asks the drop-down itself whether it is expanded, so one tap target both opens and
        // closes it.
        if (DropDownFilterWidget* filter = self->dropDownController.filter(); filter && filter->isExpanded())
            self->dropDownController.dismiss();
        else
            self->dropDownController.show();
    });
    auto* triggerBox = new CustomClickWidget(trigger, triggerTap);
    triggerBox->setObjectName(QStringLiteral("takeOutStatusTrigger"));

    auto* dates = new QWidget();
    dates->setObjectName(QStringLiteral("takeOutDateRange"));
    auto* line = new QHBoxLayout(dates);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(Parts::units(8));
    CustomClickOptions dateTap;
    // Both dates share this tap, since the picker sets start and end together.
    dateTap.onTapCallback = whileAlive(this, &_TakeOutOrderListPageState::showDateRangePicker);
    const QColor dateColour = QColor::fromRgba(Parts::kText);
    for (const auto& [date, name] : {std::pair{startDate, QStringLiteral("takeOutStartDate")},
                                     std::pair{endDate, QStringLiteral("takeOutEndDate")}}) {
        QWidget* dateText = Parts::text(date, 22, dateColour);
        dateText->setObjectName(name + QStringLiteral("Text"));
        auto* box = new CustomClickWidget(dateText, dateTap);
        box->setObjectName(name);
        line->addWidget(box, 0, Qt::AlignVCenter);
        // The loop runs for the start and then the end; the word between them is added only after
        // the start, giving start, word, end.
        if (name == QStringLiteral("takeOutStartDate"))
            line->addWidget(Parts::text(trKey(QStringLiteral("str_zhi")), 22, QColor::fromRgba(Parts::kGrey)), 0,
                            Qt::AlignVCenter);
    }
    auto* row = new TakeOutFilterRow(triggerBox, dates);
    row->setObjectName(QStringLiteral("takeOutFilterRow"));
    return row;
}

// Makes the rows, the scrolling list around them and the status drop-down. It also sets m_rows and
// m_list, which takeAnswer and doQuery test before use.
QWidget* _TakeOutOrderListPageState::buildListArea()
{
    auto* area = new QWidget();
    area->setObjectName(QStringLiteral("takeOutListArea"));
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* rows = new Obx([this] {
        // orders is a plain vector that the Obx cannot watch. Reading rowsChanged here ties the
        // rows to it, so each rowsChanged.refresh() has them built again; without this line new
        // orders would not appear.
        rowsChanged.reportRead();
        return buildRows();
    });
    m_rows = rows;
    auto* list = new SmartRefreshListWidget(
        refreshController,
        whileAlive(this, [](_TakeOutOrderListPageState* self) { self->mPageSourceController->onLoadMore(); }),
        whileAlive(this, [](_TakeOutOrderListPageState* self) { self->mPageSourceController->onRefresh(); }), rows);
    list->setObjectName(QStringLiteral("takeOutOrderList"));
    m_list = list;
    grid->addWidget(list, 0, 0);
    auto* dropDown = new DropDownFilterWidget(
        whileAlive(this, [](_TakeOutOrderListPageState* self, bool open) { self->isDropDownOpen.set(open); }),
        [this] { return buildStatusEntries(); }, &dropDownController);
    dropDown->setObjectName(QStringLiteral("takeOutStatusDropDown"));
    // The same grid cell as the list, and added after it, so the drop-down lies over the rows
    // instead of pushing them down.
    grid->addWidget(dropDown, 0, 0);
    return area;
}

QList<QWidget*> _TakeOutOrderListPageState::buildStatusEntries()
{
    QList<QWidget*> entries;
    const int64_t chosen = chosenStatus.peek();
    for (const TakeOutOrderStatus& entry : statusEntries) {
        const bool isChosen = entry.code == chosen;
        auto* row = new QWidget();
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(Parts::units(32), 0, Parts::units(32), 0);
        line->addWidget(
            Parts::text(entry.name, 22, QColor::fromRgba(isChosen ? Parts::kText : Parts::kGrey), isChosen ? 500 : 400),
            1, Qt::AlignVCenter);
        if (isChosen)
            line->addWidget(takeOutListIcon(QStringLiteral("images/icon_pull_down_selected.png"), 24), 0,
                            Qt::AlignVCenter);
        CustomClickOptions options;
        // The tap box sizes itself by its child's hint, not its fixed height.
        options.height = kStatusEntryHeight;
        options.backgroundColor = QColor(Qt::white);
        // Copied out for the tap, because entry refers into statusEntries, which is replaced when
        // the fetched entries arrive.
        const int64_t code = entry.code;
        options.onTapCallback =
            whileAlive(this, [code](_TakeOutOrderListPageState* self) { self->onStatusChosen(code); });
        auto* tap = new CustomClickWidget(row, options);
        tap->setObjectName(QStringLiteral("takeOutStatusEntry_%1").arg(code));
        tap->setAccessibleName(entry.name);
        entries.append(tap);
    }
    return entries;
}

QWidget* _TakeOutOrderListPageState::buildRows()
{
    auto* list = new QWidget();
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < static_cast<int>(orders.size()); ++i) column->addWidget(buildOrderItem(i));
    // Takes up the spare height, so a few rows stay together at the top instead of spreading over
    // the area.
    column->addStretch(1);
    return list;
}

// Builds one row from orders[index], which the caller must keep in range. The tap holds the index
// and not the order, so rows have to be rebuilt whenever orders changes; otherwise a tap would
// open whatever order has moved to that place.
QWidget* _TakeOutOrderListPageState::buildOrderItem(int index)
{
    const TakeOutOrderModel& order = orders[static_cast<std::size_t>(index)];
    const bool chosen = chosenOrderId && order.id == chosenOrderId;
    const QColor text = QColor::fromRgba(Parts::kText);
    const QColor grey = QColor::fromRgba(Parts::kGrey);

    auto* item = new QWidget();
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(Parts::units(24), Parts::units(16), Parts::units(24), Parts::units(16));
    column->setSpacing(Parts::units(10));

    auto* head = new QHBoxLayout();
    head->setSpacing(Parts::units(6));
    if (isUnread(order)) {
        auto* dot = new RedDotWidget();
        dot->setObjectName(QStringLiteral("takeOutUnreadDot"));
        dot->setFixedSize(Parts::units(12), Parts::units(12));
        head->addWidget(dot, 0, Qt::AlignVCenter);
    }
    // Each pair of the row on one baseline, whatever script each part is in.
    auto* number = CommonText::of(QString::fromStdString(order.orderNo.value_or(std::string())), 22, text,
                                  {.fontWeight = 500, .maxLines = 1});
    number->setObjectName(QStringLiteral("takeOutRowNumber"));
    head->addWidget(new LabelBesideValue(CommonText::of(trKey(QStringLiteral("str_dingdanhaoo")), 22, text,
                                                        {.fontWeight = 500, .maxLines = 1}),
                                         number, Parts::units(6)),
                    1, Qt::AlignVCenter);
    head->addWidget(takeOutListIcon(QStringLiteral("images/icon_right_arrow.png"), 24), 0, Qt::AlignVCenter);
    column->addLayout(head);
    column->addWidget(new DashLine(1, QColor::fromRgba(Parts::kLine), 6));

    // The time is never cut: a long status (English) takes a second line
    // beside it, then gives way.
    auto* time = CommonText::of(takeOutListCreateTime(order.createTime), 20, grey, {.maxLines = 1});
    time->setObjectName(QStringLiteral("takeOutRowTime"));
    // The full width of the text becomes its minimum, so the status beside it is what has to wrap
    // or shrink.
    time->setMinimumWidth(time->sizeHint().width());
    auto* status = CommonText::of(TakeOutOrderTypeDatasource::findStatusNameByCode(order.status), 20,
                                  chosen ? text : Parts::statusColor(order.status),
                                  {.fontWeight = 400, .maxLines = 2, .textAlign = Qt::AlignRight});
    status->setObjectName(QStringLiteral("takeOutRowStatus"));
    column->addWidget(new LabelBesideValue(time, status, Parts::units(16)));

    // The amount is never cut: the member gives way.
    auto* member = CommonText::of(takeOutListMember(order.memberPhone), 20, grey, {.maxLines = 1});
    member->setObjectName(QStringLiteral("takeOutRowMember"));
    auto* amount = CommonText::of(QStringLiteral("¥") + Parts::money(order.amount), 22, text,
                                  {.fontWeight = 500, .maxLines = 1, .textAlign = Qt::AlignRight});
    amount->setObjectName(QStringLiteral("takeOutRowAmount"));
    amount->setMinimumWidth(amount->sizeHint().width());
    // Here the label is named as the side that gives way, and the amount's minimum width set above
    // keeps its digits whole.
    column->addWidget(
        new LabelBesideValue(member, amount, Parts::units(16), nullptr, LabelBesideValue::GivesWay::label));

    auto* framed = new QWidget();
    auto* framedColumn = new QVBoxLayout(framed);
    framedColumn->setContentsMargins(0, 0, 0, 0);
    framedColumn->setSpacing(0);
    framedColumn->addWidget(item);
    framedColumn->addWidget(CommonDivider::ofSize(1));

    CustomClickOptions options;
    options.backgroundColor = chosen ? QColor::fromRgba(Parts::kChosenRow) : QColor(Qt::white);
    // As tall as its lines at its width: a long status takes two.
    options.tallAsChild = true;
    options.onTapCallback = whileAlive(this, [index](_TakeOutOrderListPageState* self) { self->onOrderTapped(index); });
    auto* tap = new CustomClickWidget(framed, options);
    tap->setObjectName(QStringLiteral("takeOutOrderRow_%1").arg(index));
    tap->setAccessibleName(QString::fromStdString(order.orderNo.value_or(std::string())));
    if (order.orderNo && !order.orderNo->empty())
        tap->setProperty(SmartRefreshListWidget::kRowKey, tap->accessibleName());
    return tap;
}
