/*
 * Holds the open tables as DeskTableCart objects and runs the steps on them: loading, adding,
 * pricing, saving, ordering, returning, cancelling and settling. Saves are built from snapshots
 * taken with deskModels(), not from the live carts. update() commits the lines and then tells the
 * listeners, the settlement and the sub-screen. The long steps are coroutines that may wait for
 * the back end or a dialog, so Submission keeps two saves from overlapping, and the counters
 * m_tablesHeld and m_loadsTaken let a step notice after a wait that its tables or prices are out
 * of date.
 */
#include "routes/cashier/restaurant/cart/desk_cart_for_retail_controller.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <map>
#include <utility>

#include "common/global.h"
#include "common/native_method_channel.h"
#include "enums/desk_order_codes.h"
#include "enums/desk_status_codes.h"
#include "enums/goods_codes.h"
#include "enums/ticket_kind_codes.h"
#include "framework/dependency_container.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/restaurant/cart/desk_cart_links.h"
#include "routes/cashier/restaurant/print/make_order_print_service.h"
#include "routes/cashier/restaurant/service/desk_order_service.h"
#include "routes/cashier/retail/service/shop_cart_check_service.h"
#include "routes/member/member_controller.h"
#include "utils/date_util.h"
#include "utils/log_util.h"
#include "utils/uid_generator.h"

namespace {

// True for the entry that stands for a linked group itself. It is another test than
// currentIsGroup(), which reads isRelation; the saving steps leave this entry out because orders
// are stored per table.
bool deskIsGroupEntry(const DeskModel& desk)
{
    return desk.isRelationDeskFlag.value_or(false);
}

// Paid and returned dishes stay in their batches but take no part in sums, counts or member
// pricing. A dish without an updateType counts as made.
bool deskDishSkipped(const GoodsBean& dish)
{
    return deskStateOf(dish.orderStatus) == DeskDishState::checkedOut ||
           dish.updateType.value_or(DishUpdateType::asMade) == DishUpdateType::returned;
}

// A linked group's own dishes as each table of the group gets them: copies,
// one portion of a plain dish, the weight shared out among the group's tables.
std::vector<GoodsBean> deskRelationGoods(const std::vector<DeskModel>& desks)
{
    std::vector<GoodsBean> shared;
    if (desks.empty() || !deskIsGroupEntry(desks.front()) || desks.front().orderTypeList.empty()) return shared;
    // The front entry is the group itself, hence the minus one: four entries mean three tables,
    // and 1.5 kg becomes 0.5 kg for each. The lower bound of 1 keeps the divisor from being 0 when
    // the group entry is held alone.
    const std::size_t groupTables = std::max<std::size_t>(1, desks.size() - 1);
    for (GoodsBean dish : desks.front().orderTypeList.front().goodsBeanList) {
        if (GoodsTypes::weighed(dish.type))
            dish.number = dish.number.value_or(0).divideKeepingTerminating(Amount(groupTables), 5);
        else
            dish.number = 1;
        shared.push_back(std::move(dish));
    }
    return shared;
}

// The dish of `desks` that `dish` names: its table, the batch of its state, its local id.
GoodsBean* deskDishIn(std::vector<DeskModel>& desks, const GoodsBean& dish)
{
    // The pointer returned reaches into `desks`, so it is good only until one of those lists
    // changes or is moved.
    for (DeskModel& desk : desks) {
        if (!dish.tableId || desk.id != dish.tableId) continue;
        for (DeskOrderType& batch : desk.orderTypeList) {
            // A batch's isDelete holds the same state codes as a dish's orderStatus, not a yes or
            // no.
            if (deskStateOf(batch.isDelete) != deskStateOf(dish.orderStatus)) continue;
            for (GoodsBean& own : batch.goodsBeanList)
                if (own.addMaterialId && own.addMaterialId == dish.addMaterialId) return &own;
            return nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

// A step that ends at once with this answer.
QCoro::Task<bool> deskAnswer(bool answer)
{
    co_return answer;
}

// Links the dish's add-ons to it as the retail cart does: each add-on line its
// own local id, named by the dish's relation items. Left alone when linked.
void deskLinkAddOns(GoodsBean& dish)
{
    if (!dish.chargings || dish.chargings->empty()) return;
    const auto& items = dish.chargingRelationItems;
    // Linked means as many relation items as add-ons, with the same local id at each position; a
    // single mismatch has all of them linked again.
    bool linked = items && items->size() == dish.chargings->size();
    for (std::size_t i = 0; linked && i < dish.chargings->size(); ++i)
        linked = (*dish.chargings)[i].addMaterialId && (*dish.chargings)[i].addMaterialId == (*items)[i].addMaterialId;
    if (!linked) GoodsCommonHandler::updateRelationChargingItems(dish);
}

// The lines that store dishes: the dishes, then the add-on lines of each, in order.
std::vector<GoodsBean> deskLinesWithAddOns(const std::vector<GoodsBean>& dishes)
{
    // The dishes stay together in front: A with add-on a and B with add-on b give A, B, a, b.
    std::vector<GoodsBean> lines = dishes;
    for (const GoodsBean& dish : dishes) {
        if (!dish.chargings) continue;
        for (GoodsBean addOn : *dish.chargings) {
            addOn.commodityExtraType = GoodsLineKind::addOn;
            // Table and state come from the dish, so an add-on line is stored with the dish it
            // belongs to.
            addOn.tableId = dish.tableId;
            addOn.orderStatus = dish.orderStatus;
            lines.push_back(std::move(addOn));
        }
    }
    return lines;
}

// The tables as `desks` hold them with no ticket pending: a step that prints
// marks the tables it prints for itself.
void deskClearTickets(std::vector<DeskModel>& desks)
{
    for (DeskModel& desk : desks) {
        desk.handleType.reset();
        desk.makeOrderGoods = std::vector<GoodsBean>();
    }
}

// A line of the goods the member check answered for takes her terms and is
// priced by them. Terms that give it a figure it may not hold are not taken:
// the line stays as it was, and its name goes to `refused`.
bool deskTakeMemberPrice(GoodsBean& line, const CheckGoodsAfterMemberLoginBean& result,
                         std::vector<std::string>& refused)
{
    // Other goods and refused terms both answer false, since the line is unchanged either way;
    // only `refused` tells the two apart.
    if (!line.id || line.id != result.commodityId) return false;
    if (GoodsCommonHandler::setCommodityDisscountInfo(line, result, true)) return true;
    refused.push_back(line.name.value_or(std::string()));
    return false;
}

// A dish or add-on line of goods whose record of the member check did not
// read keeps its terms as refused figures do; a price set by hand is not named.
void deskNameUnreadable(const GoodsBean& line, const MemberPriceCheckAnswer& answer, std::vector<std::string>& refused)
{
    if (answer.unreadableFor(line.id) && !line.isPriceEdit.value_or(false))
        refused.push_back(line.name.value_or(std::string()));
}

// Tells in one message which goods kept their prices against the answer.
void deskTellRefused(const std::vector<std::string>& refused, bool unreadableUnnamed = false)
{
    if (const std::optional<QString> refusal = GoodsCommonHandler::priceAnswerRefusal(refused, unreadableUnnamed))
        ToastMan::show(*refusal);
}

// The dish and its add-on lines without member terms, priced for `member`, as
// a member's log-out leaves them; a dish without barcode keeps its price.
bool deskCleanMemberTerms(GoodsBean& dish, bool member)
{
    if (dish.isNoCode.value_or(false)) return false;
    const auto clean = [](GoodsBean& line) {
        // The terms are set to neutral values instead of being emptied: a dish listed at 12.00
        // gets a member price of 12.00.
        line.memberDiscount = 100;
        line.memberPrice = line.originalSellPrice;
    };
    clean(dish);
    if (dish.chargings)
        for (GoodsBean& addOn : *dish.chargings) clean(addOn);
    // Prices the dish and its add-on lines.
    GoodsCommonHandler::updateCommoditySalePrice(dish, member);
    // Done after the pricing above, which may have changed the sale prices of the dish and its
    // add-ons.
    GoodsCommonHandler::updateCommodityDisscountAmount(dish);
    if (dish.chargings)
        for (GoodsBean& addOn : *dish.chargings) GoodsCommonHandler::updateCommodityDisscountAmount(addOn);
    return true;
}

// Counts a running step of `owner` in `count` for as long as it lives.
class DeskStepCount
{
public:
    DeskStepCount(QObject* owner, int& count) : m_owner(owner), m_count(&count) { ++count; }
    ~DeskStepCount()
    {
        // The count is a member of the owner, while this object lives in a coroutine that may end
        // later than the owner. Counting down without this check would write into a destroyed
        // cart.
        if (m_owner) --*m_count;
    }
    DeskStepCount(const DeskStepCount&) = delete;
    DeskStepCount& operator=(const DeskStepCount&) = delete;

private:
    QPointer<QObject> m_owner;
    int* m_count;
};

// Only the marks and the reason change; quantity and price stay on the dish. deskDishSkipped then
// leaves it out of the sums, and the ticket can still show what was returned.
void deskMarkReturned(GoodsBean& dish, const QString& reason)
{
    dish.updateType = DishUpdateType::returned;
    dish.returnReason = reason.toStdString();
    if (dish.chargings)
        for (GoodsBean& addOn : *dish.chargings) {
            addOn.updateType = DishUpdateType::returned;
            addOn.returnReason = reason.toStdString();
        }
}

}  // namespace

// Marks the cart as submitting for as long as it lives.
class DeskCartForRetailController::Submission
{
public:
    explicit Submission(DeskCartForRetailController* cart) : m_cart(cart) { m_cart->m_submitting = true; }
    ~Submission()
    {
        // The step holding this object may end after the cart is gone, in which case there is
        // nothing left to unmark.
        DeskCartForRetailController* cart = m_cart.data();
        if (!cart) return;
        cart->m_submitting = false;
        // A re-pricing that had to wait for this step gets its turn now. Because this hangs on the
        // destructor, it happens after a failed save as well.
        cart->repriceLater();
    }
    Submission(const Submission&) = delete;
    Submission& operator=(const Submission&) = delete;

private:
    QPointer<DeskCartForRetailController> m_cart;
};

DeskCartForRetailController::DeskCartForRetailController(QObject* parent)
    : Controller(parent), m_member(Di::find<MemberController>())
{
    if (m_member) {
        // The starting point for onMemberChanged(), which compares with it to recognise a
        // notification that comes while nobody was or is logged in.
        m_pricedLogin = m_member->isMemberLogin();
        m_watches.push_back(m_member->listeners.listen([this] { onMemberChanged(); }));
        m_watches.push_back(m_member->deductionAmount.listen([this] { update(); }));
    } else {
        MLog::d(QStringLiteral("DeskCartForRetailController: no MemberController registered"));
    }
    m_watches.push_back(numberPlate.listen([this] { sendMessage2SubScreen(); }));
}

DeskCartForRetailController::~DeskCartForRetailController() = default;

// ---- the tables -------------------------------------------------------------------

DeskTableCart* DeskCartForRetailController::table(std::size_t index) const
{
    // An index past the end gives null, which the callers test instead of comparing with the
    // number of tables.
    return index < m_tables.size() ? m_tables[index].get() : nullptr;
}

std::vector<DeskModel> DeskCartForRetailController::deskModels() const
{
    // These are copies in the order of m_tables, so entry i here is table i there.
    // removeAllGoods() and orderAfterSave() rely on the matching positions.
    std::vector<DeskModel> desks;
    desks.reserve(m_tables.size());
    for (const auto& own : m_tables) desks.push_back(own->snapshot());
    return desks;
}

void DeskCartForRetailController::setDeskModels(std::vector<DeskModel> desks)
{
    m_tables.clear();
    // Dishes and prices still awaited for the tables held before compare this number after their
    // wait and then drop out.
    ++m_tablesHeld;
    // Both marks spoke of the dishes just dropped; carried over, they would block saving the new
    // tables or force a needless reload.
    m_loadFailed = false;
    m_orderedSinceLoad = false;
    appendDeskModels(std::move(desks));
    curDeskIndex.update([](int& index) { index = 0; });
}

void DeskCartForRetailController::appendDeskModels(std::vector<DeskModel> desks)
{
    for (DeskModel& desk : desks) {
        // The batches are taken out first and handed to setBatches(), so the desk kept in the
        // table cart holds no second list of dishes.
        std::vector<DeskOrderType> batches = std::move(desk.orderTypeList);
        desk.orderTypeList.clear();
        auto own = std::make_unique<DeskTableCart>(std::move(desk));
        if (!batches.empty()) own->setBatches(batches);
        m_tables.push_back(std::move(own));
    }
    update();
}

DeskModel DeskCartForRetailController::getCurDesk() const
{
    const DeskTableCart* current = currentTable();
    return current ? current->snapshot() : DeskModel();
}

bool DeskCartForRetailController::currentIsGroup() const
{
    const DeskTableCart* current = currentTable();
    return current && current->desk.isRelation == DeskRelation::linked;
}

// The tables the current order covers: for a linked group all entries, the group's own included,
// otherwise just the current table, and none when no table is open. Sums, settlement lists and
// several of the saving checks go through it, which makes it the one place that decides how far an
// order reaches.
std::vector<std::size_t> DeskCartForRetailController::orderTables() const
{
    std::vector<std::size_t> tables;
    if (currentIsGroup()) {
        for (std::size_t i = 0; i < m_tables.size(); ++i) tables.push_back(i);
    } else if (currentTable()) {
        tables.push_back(std::size_t(curDeskIndex.peek()));
    }
    return tables;
}

// ---- the table cart screen ----------------------------------------------------------

void DeskCartForRetailController::screenOpened(CommonLoadingProxy proxy)
{
    loadingProxy = std::move(proxy);
    m_screenOpen = true;
    // Opening counts as a change of tables too, so an answer still awaited from an earlier screen
    // does not land on this one.
    ++m_tablesHeld;
    // The dishes are taken as priced for whoever is logged in now; only what changes from here on
    // starts a re-pricing.
    m_pricedLogin = memberLogin();
}

void DeskCartForRetailController::screenClosed()
{
    // Nothing that follows may reach the closed page's overlay.
    loadingProxy.reset();
    m_screenOpen = false;
    ++m_tablesHeld;
    isBatchMode = false;
    if (memberLogin()) {
        // Set before the log-out, because onMemberChanged() finds the screen already marked as
        // closed. Without this mark it would skip the table, and the dishes would keep the prices
        // of a member who has left.
        m_repriceOnLogout = true;
        m_member->logout();
    }
}

// ---- loading ------------------------------------------------------------------------

QCoro::Task<bool> DeskCartForRetailController::getDeskOrder(std::optional<DeskModel> desk)
{
    const QPointer<DeskCartForRetailController> alive(this);
    auto loading = loadDeskOrder(std::move(desk), false);
    const bool loaded = co_await std::move(loading);
    // Dishes that arrive while a member is logged in are priced for her, as her
    // log-in prices them (she may have logged in while they had not loaded).
    if (alive && loaded && m_screenOpen && memberLogin()) {
        auto pricing = repriceForMember(true);
        co_await std::move(pricing);
    }
    // Tells only whether the order loaded; a re-pricing that was dropped or failed does not turn
    // the answer to false.
    co_return loaded;
}

// Reads the pre-orders of `desk`, or of the current table when none is given; with neither it
// answers false without asking the back end. `emptyClears` says how takeDeskOrder() reads an empty
// answer: as an order whose dishes are all gone (true) or as no reason to touch the batches
// (false).
QCoro::Task<bool> DeskCartForRetailController::loadDeskOrder(std::optional<DeskModel> desk, bool emptyClears)
{
    if (!desk) {
        if (!currentTable()) co_return false;
        desk = currentTable()->desk;
    }
    showLoading();
    auto finding = DeskOrderService::findPreOrders(Global::getShopId().value_or(0), desk->id.value_or(0),
                                                   desk->isRelation == DeskRelation::linked);
    auto loading = continueWhileAlive(
        this, outcomeOf(std::move(finding)),
        [desk, emptyClears](DeskCartForRetailController* self, TaskOutcome<std::vector<DeskOrderModel>> answer) {
            return self->takeDeskOrder(desk, emptyClears, std::move(answer));
        });
    co_return co_await std::move(loading);
}

bool DeskCartForRetailController::takeDeskOrder(std::optional<DeskModel> desk, bool emptyClears,
                                                TaskOutcome<std::vector<DeskOrderModel>> answer)
{
    hideLoading();
    if (answer.failure) {
        ToastMan::showErrorMessage(answer.failure);
        // The dishes shown may lack those the back end holds: nothing is
        // written over them until they load.
        m_loadFailed = true;
        update();
        return false;
    }
    // Dishes added while the order had not loaded were never saved: they stay.
    std::vector<std::vector<GoodsBean>> unsaved(m_tables.size());
    // After a load that worked, unsaved dishes are not carried over: the read that follows a save
    // brings them back with their deskOrderId, and keeping the station's copies too would show
    // them twice.
    if (m_loadFailed)
        for (std::size_t i = 0; i < m_tables.size(); ++i)
            m_tables[i]->dishes().forEachLine([&unsaved, i](CartLineKey, const GoodsBean& dish) {
                if (!dish.deskOrderId) unsaved[i].insert(unsaved[i].begin(), dish);
            });
    m_loadFailed = false;
    // An empty answer leaves the batches as they were, unless it follows our
    // own save: then the last dish of the order was just deleted.
    if (!answer.value.empty() || emptyClears) {
        // The dishes held now have the states the back end knows, so saves may be built from them
        // again.
        m_orderedSinceLoad = false;
        // Lets a re-pricing under way see that the prices it had set were replaced by those read
        // back.
        ++m_loadsTaken;
        if (desk && desk->isRelation == DeskRelation::linked) {
            orderGroupRelation(answer.value);
        } else if (DeskTableCart* current = currentTable()) {
            // Orders of one state are merged before they become batches, because lookups such as
            // deskDishIn stop at the first batch with the dish's state.
            const JList<DeskOrderModel> merged = DeskOrderModel::mergeSameState(answer.value);
            current->setBatches(DeskOrderType::covertOrderModels(merged));
        }
        for (std::size_t i = 0; i < unsaved.size() && i < m_tables.size(); ++i)
            for (GoodsBean& dish : unsaved[i]) m_tables[i]->addDish(std::move(dish));
    }
    update();
    return true;
}

void DeskCartForRetailController::orderGroupRelation(const std::vector<DeskOrderModel>& preOrders)
{
    std::map<int64_t, std::vector<DeskOrderModel>> byTable;
    // An order without a table id goes under 0, and an entry without an id is emptied below, so
    // the two never meet.
    for (const DeskOrderModel& order : preOrders) byTable[order.tableId.value_or(0)].push_back(order);
    for (const auto& own : m_tables) {
        const auto found = byTable.find(own->desk.id.value_or(0));
        // No order for a table in the group's answer means that it has no dishes, so its batches
        // are emptied and not left as they were.
        if (!own->desk.id || found == byTable.end()) {
            own->setBatches({});
            continue;
        }
        const JList<DeskOrderModel> merged = DeskOrderModel::mergeSameState(found->second);
        own->setBatches(DeskOrderType::covertOrderModels(merged));
    }
}

// ---- adding -------------------------------------------------------------------------

QCoro::Task<bool> DeskCartForRetailController::add(GoodsBean goods)
{
    GoodsBean copy = GoodsBean::from(goods);
    // The local id is how the cart finds the dish again for editing, selecting and returning. It
    // is needed from the start, as deskOrderId comes only with the order read back.
    copy.addMaterialId = UidGenerator::instance().generateUid().toStdString();
    copy.commodityExtraType = GoodsLineKind::main;
    // The list price has to be in place before the next line derives the sale price for a member
    // or a guest.
    GoodsCommonHandler::initSingleGoodsInfo(copy);
    GoodsCommonHandler::updateCommoditySalePrice(copy, memberLogin());
    GoodsCommonHandler::updateRelationChargingItems(copy);
    auto adding = addCopy(std::move(copy));
    co_return co_await std::move(adding);
}

QCoro::Task<bool> DeskCartForRetailController::addScanCode(GoodsBean goods)
{
    GoodsBean copy = GoodsBean::from(goods);
    copy.addMaterialId = UidGenerator::instance().generateUid().toStdString();
    copy.commodityExtraType = GoodsLineKind::main;
    // A label reading may have kept the list price beside the label's price.
    if (!copy.originalSellPrice || copy.originalSellPrice->isZero()) GoodsCommonHandler::initSingleGoodsInfo(copy);
    GoodsCommonHandler::updateCommoditySalePrice(copy, memberLogin());
    GoodsCommonHandler::updateRelationChargingItems(copy);
    auto adding = addCopy(std::move(copy));
    co_return co_await std::move(adding);
}

QCoro::Task<bool> DeskCartForRetailController::addCopy(GoodsBean copy)
{
    // Add-on lines chosen while a member is logged in come at her prices.
    const std::uint64_t tables = m_tablesHeld;
    auto adding = continueWhileAlive(this, addOnsAtMemberPrices(std::move(copy)),
                                     [tables](DeskCartForRetailController* self, GoodsBean priced) {
                                         // Chosen for a table the screen has left meanwhile: it goes on none.
                                         if (self->m_tablesHeld != tables) return deskAnswer(false);
                                         return self->placeCopy(std::move(priced));
                                     });
    co_return co_await std::move(adding);
}

QCoro::Task<bool> DeskCartForRetailController::placeCopy(GoodsBean copy)
{
    if (!currentTable()) {
        MLog::d(QStringLiteral("DeskCartForRetailController: no table open for a dish"));
        co_return false;
    }
    // A missing weight counts as 0 and is asked for like a zero or negative one; goods scanned
    // with 0.350 kg go straight on.
    if (GoodsTypes::weighed(copy.type) && copy.number.value_or(0).sign() <= 0) {
        const DeskCartLinks& links = DeskCartLinks::active();
        // Without a dialog to ask with, the dish is not added, since it would have no weight to be
        // priced by.
        if (!links.askWeight) co_return false;
        // The weight dialog may outlive the cart: the dish goes in only while it is there.
        auto asking =
            continueWhileAlive(this, links.askWeight(copy),
                               [copy](DeskCartForRetailController* self, std::optional<double> weight) mutable {
                                   // The table is looked up again because it may have gone while
                                   // the dialog stood open. No weight in the answer leaves the
                                   // cart unchanged.
                                   if (!weight || !self->currentTable()) return false;
                                   copy.number = Amount::fromReal(*weight);
                                   GoodsCommonHandler::updateGoodsOperationTime(copy);
                                   return self->addGoodsToOrderList(std::move(copy));
                               });
        co_return co_await std::move(asking);
    }
    // Whatever quantity the goods arrived with, a dish that is not weighed goes in as one portion.
    if (!GoodsTypes::weighed(copy.type)) copy.number = 1;
    GoodsCommonHandler::updateGoodsOperationTime(copy);
    co_return addGoodsToOrderList(std::move(copy));
}

bool DeskCartForRetailController::refuseDish(const GoodsBean& dish)
{
    // True means refused, and the cashier has already been told why, so callers just stop.
    const std::optional<QString> refusal = GoodsCommonHandler::saleLineRefusal(dish);
    if (refusal) ToastMan::show(*refusal);
    return refusal.has_value();
}

// Puts a priced dish on the current table as not sent. On the group's own entry, with four entries
// held, a plain dish gets quantity 3, one for each table; when the order is saved,
// deskRelationGoods gives every table its single portion. The quantity is set before the check so
// that the check sees the final figures.
bool DeskCartForRetailController::addGoodsToOrderList(GoodsBean dish)
{
    DeskTableCart* current = currentTable();
    if (!current) return false;
    // On a linked group's own entry a plain dish is one portion per table of the group.
    if (!GoodsTypes::weighed(dish.type) && deskIsGroupEntry(current->desk)) dish.number = Amount(m_tables.size() - 1);
    // Checked with the quantity and the price the rules gave it, as the retail cart checks its lines.
    if (refuseDish(dish)) return false;
    // removeGoods() and deskDishIn find the dish later by this table id, its state and its local
    // id.
    dish.tableId = current->desk.id;
    dish.tableName = current->desk.deskName;
    dish.orderStatus = DeskDishState::notSent;
    current->addDish(std::move(dish));
    update();
    return true;
}

void DeskCartForRetailController::updateOneBylocalId(const GoodsBean& edited)
{
    // Checked as adding checks a dish: its add-on lines come with the member
    // terms the goods page was answered with.
    if (!edited.addMaterialId || refuseDish(edited)) return;
    GoodsBean dish = edited;
    // Linked on the copy before it is stored, so each table that holds this dish gets the same
    // add-on ids.
    deskLinkAddOns(dish);
    for (const auto& own : m_tables) {
        const ShopCart::Lines lines = own->dishes().lines();
        // Counts down without letting the unsigned index wrap: three lines are visited as 2, 1, 0
        // and an empty cart not at all. The last line with the id is replaced, at most one per
        // table.
        for (std::size_t i = lines.size(); i-- > 0;) {
            if (lines[i].addMaterialId != dish.addMaterialId) continue;
            *own->dishes().edit(*own->dishes().keyAt(i)) = dish;
            break;
        }
    }
    update();
}

// ---- selecting ----------------------------------------------------------------------

void DeskCartForRetailController::selectGoods(std::size_t index, std::size_t dishIndex, const GoodsBean& dish,
                                              bool flag)
{
    DeskTableCart* current = currentTable();
    if (!current) return;
    // The meaning of `index` depends on the table. On a plain table it is a batch and `dishIndex`
    // the place in it; on the group's own entry it is a listed table, and the dish is found there
    // by state and local id.
    if (!deskIsGroupEntry(current->desk)) {
        const std::vector<CartLineKey> keys = current->keysOf(index);
        if (dishIndex < keys.size()) current->dishes().edit(keys[dishIndex])->isSelect = flag;
    } else if (DeskTableCart* listed = table(index)) {
        if (const std::optional<CartLineKey> key = listed->findDish(dish.orderStatus, dish.addMaterialId))
            listed->dishes().edit(*key)->isSelect = flag;
    }
    update();
}

void DeskCartForRetailController::selectAll(std::size_t index, bool flag, bool onTable)
{
    // Without `onTable` the index names a batch of the current table; with it, a whole table,
    // whose batches and dishes all take the flag so that their marks agree.
    if (!onTable) {
        DeskTableCart* current = currentTable();
        if (!current || index >= current->batches.size()) return;
        current->batches[index].isSelectAll = flag;
        for (const CartLineKey key : current->keysOf(index)) current->dishes().edit(key)->isSelect = flag;
    } else if (DeskTableCart* listed = table(index)) {
        listed->desk.isSelectAll = flag;
        for (DeskBatch& batch : listed->batches) batch.isSelectAll = flag;
        listed->dishes().editEach([flag](GoodsBean& dish) {
            dish.isSelect = flag;
            return true;
        });
    }
    update();
}

void DeskCartForRetailController::setExpand(std::size_t index, bool flag, bool onTable)
{
    if (!onTable) {
        DeskTableCart* current = currentTable();
        if (!current || index >= current->batches.size()) return;
        current->batches[index].isExpand = flag;
    } else if (DeskTableCart* listed = table(index)) {
        listed->desk.isOpen = flag;
    }
    update();
}

QCoro::Task<bool> DeskCartForRetailController::editeDinerPep(DeskModel desk)
{
    jsonmap::Json body = jsonmap::Json::object();
    // The keys are written in any case, with an empty Json value where the desk holds nothing.
    body["id"] = desk.id ? jsonmap::Json(*desk.id) : jsonmap::Json();
    body["status"] = desk.status ? jsonmap::Json(*desk.status) : jsonmap::Json();
    body["dinersNum"] = desk.dinersNum ? jsonmap::Json(*desk.dinersNum) : jsonmap::Json();
    auto changing = continueWhileAlive(this, outcomeOf(DeskOrderService::editStatus(std::move(body))),
                                       [](DeskCartForRetailController*, TaskOutcome<void> answer) {
                                           if (!answer.failure) return true;
                                           ToastMan::showErrorMessage(answer.failure);
                                           return false;
                                       });
    co_return co_await std::move(changing);
}

// ---- reading ------------------------------------------------------------------------

void DeskCartForRetailController::update()
{
    // The order matters: lines are committed and counts renewed before the listeners run, so
    // whoever reads the cart on the notification finds figures that fit the dishes.
    for (const auto& own : m_tables) own->dishes().commit();
    goodsNumber = getGoodsNumber();
    listeners.refresh();
    raiseVersion();
    sendMessage2SubScreen();
}

Amount DeskCartForRetailController::getGoodsNumber()
{
    // Besides the sum it returns, this renews the four counters, which start from 0 each time and
    // would otherwise grow with every update().
    selectedSentCount = 0;
    selectedUnsentCount = 0;
    unsentCount = 0;
    sentCount = 0;
    Amount count;
    const int64_t firstTable = m_tables.empty() ? 0 : m_tables.front()->desk.id.value_or(0);
    for (const std::size_t index : orderTables()) {
        for (const GoodsBean& dish : m_tables[index]->dishes().lines()) {
            if (deskDishSkipped(dish)) continue;
            // Plain dishes of the first table count by quantity, every other dish as one: 3
            // portions there count 3, while a fish of 1.2 kg counts 1. When the first table has no
            // id, each dish counts as one.
            const bool portions = firstTable != 0 && dish.tableId == firstTable && !GoodsTypes::weighed(dish.type);
            count += portions ? dish.number.value_or(0) : Amount(1);
            const int64_t state = deskStateOf(dish.orderStatus);
            if (state == DeskDishState::notSent) ++unsentCount;
            // Checked-out dishes were passed over above, so a selected dish that is not in the
            // sent state counts as unsent.
            if (dish.isSelect.value_or(false))
                ++(state == DeskDishState::sent ? selectedSentCount : selectedUnsentCount);
            if (state == DeskDishState::sent) ++sentCount;
        }
    }
    return count;
}

namespace {

// Serves the list price and the sale price alike, so both sums cover the same dishes. An add-on
// counts by its own quantity, not multiplied by the dish's: 2 dishes at 18.00 with one add-on of
// 2.00 make 38.00.
template <class Price>
Amount deskOrderSum(const std::vector<std::unique_ptr<DeskTableCart>>& tables, const std::vector<std::size_t>& order,
                    Price price)
{
    Amount sum;
    for (const std::size_t index : order) {
        for (const GoodsBean& dish : tables[index]->dishes().lines()) {
            if (deskDishSkipped(dish)) continue;
            sum += price(dish).value_or(0) * dish.number.value_or(0);
            if (!dish.chargings) continue;
            for (const GoodsBean& addOn : *dish.chargings) sum += price(addOn).value_or(0) * addOn.number.value_or(0);
        }
    }
    return sum;
}

}  // namespace

Amount DeskCartForRetailController::getTotalAmount() const
{
    return deskOrderSum(m_tables, orderTables(), [](const GoodsBean& dish) { return dish.originalSellPrice; });
}

Amount DeskCartForRetailController::getPaidAmount() const
{
    return deskOrderSum(m_tables, orderTables(), [](const GoodsBean& dish) { return dish.sellPrice; });
}

Amount DeskCartForRetailController::getDiscountAmount() const
{
    // Both sums run over the same lines, so the difference is what the prices took off: 100.00 at
    // list price and 85.00 at sale price give 15.00. A dish sold above its list price lowers the
    // figure.
    return getTotalAmount() - getPaidAmount();
}

Amount DeskCartForRetailController::getOrderPaidAmount() const
{
    return getPaidAmount() - (m_member ? m_member->deductionAmount.peek() : Amount());
}

// Walks the dishes still to be paid, table by table and batch by batch; the settlement list, the
// sub-screen and the member check all read the order through it. The visitor gets references into
// the cart and must not add or remove lines while it runs.
template <class F>
void DeskCartForRetailController::forEachSettleDish(F&& visit) const
{
    for (const std::size_t index : orderTables()) {
        const DeskTableCart& own = *m_tables[index];
        const std::vector<std::vector<CartLineKey>> keys = own.keysByBatch();
        for (std::size_t batch = 0; batch < own.batches.size(); ++batch) {
            // Whether dishes are paid is read from the batch here, so a checked-out batch is
            // passed over as a whole.
            if (deskStateOf(own.batches[batch].isDelete) == DeskDishState::checkedOut) continue;
            for (const CartLineKey key : keys[batch]) {
                const GoodsBean& dish = *own.dishes().line(key);
                if (dish.updateType.value_or(DishUpdateType::asMade) != DishUpdateType::returned)
                    visit(own.dishes(), key, dish);
            }
        }
    }
}

namespace {

// As in the retail cart: the dishes, then the add-on lines of each.
std::vector<GoodsBean> deskSettleLinesOf(std::vector<GoodsBean> settle)
{
    // The number of dishes is fixed before the loop, because add-ons are appended to the same
    // list; going by the growing size would visit those lines as dishes too.
    const std::size_t dishes = settle.size();
    for (std::size_t i = 0; i < dishes; ++i) {
        if (!settle[i].chargings) continue;
        for (GoodsBean addOn : *settle[i].chargings) {
            addOn.commodityExtraType = GoodsLineKind::addOn;
            settle.push_back(std::move(addOn));
        }
    }
    return settle;
}

}  // namespace

std::vector<GoodsBean> DeskCartForRetailController::findSettleGoodsList() const
{
    std::vector<GoodsBean> settle;
    forEachSettleDish([&settle](const ShopCart&, CartLineKey, const GoodsBean& dish) { settle.push_back(dish); });
    return deskSettleLinesOf(std::move(settle));
}

std::vector<GoodsBean> DeskCartForRetailController::getRelationDeskGoods() const
{
    // Only a linked group has dishes to share out, and its own entry stands first; any other set
    // of tables gives an empty list.
    if (m_tables.empty() || !deskIsGroupEntry(m_tables.front()->desk)) return {};
    return deskRelationGoods(deskModels());
}

// `change` answers whether it altered the dish, and that answer goes on to editEach; skipped
// dishes report no change. A visitor that only reads returns false for the same reason.
template <class F>
void DeskCartForRetailController::editSettledDishes(F&& change)
{
    for (const std::size_t index : orderTables())
        m_tables[index]->dishes().editEach([&change](GoodsBean& dish) {
            if (deskDishSkipped(dish)) return false;
            return change(dish);
        });
}

ShopCartOrderInfoMessage DeskCartForRetailController::subScreenHead() const
{
    ShopCartOrderInfoMessage message;
    if (const MemberInfoBean* member = m_member ? m_member->loggedInMember() : nullptr) {
        message.memberPhone = member->phone;
        message.point = member->point;
    }
    message.cardNumber = numberPlate.peek().toStdString();
    if (saleManBean) message.waiterName = saleManBean->assistantStaff;
    if (const DeskTableCart* current = currentTable()) message.deskNumber = current->desk.deskName;
    // Created empty on purpose: subScreenMessage() appends to it, and writeSubScreenText() uses
    // the head alone and supplies the dishes separately.
    message.commodities.emplace();
    Amount total;
    forEachSettleDish([&total](const ShopCart&, CartLineKey, const GoodsBean& dish) {
        total += dish.sellPrice.value_or(0) * dish.number.value_or(0);
    });
    message.totalAmount = total.toReal();
    return message;
}

ShopCartOrderInfoMessage DeskCartForRetailController::subScreenMessage() const
{
    ShopCartOrderInfoMessage message = subScreenHead();
    forEachSettleDish([&message](const ShopCart&, CartLineKey, const GoodsBean& dish) {
        message.commodities->push_back(displayGoodsOf(dish));
    });
    return message;
}

std::string DeskCartForRetailController::subScreenText() const
{
    return writeSubScreenText();
}

const std::string& DeskCartForRetailController::writeSubScreenText() const
{
    const std::string head = SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, subScreenHead()).toText();
    // The dishes are passed to the sink one by one straight from the cart, so no list of copies is
    // built for the message.
    return m_displayTexts.message(head, [this](const CartDisplayTexts::LineSink& sink) { forEachSettleDish(sink); });
}

void DeskCartForRetailController::sendMessage2SubScreen() const
{
    // The text is handed over as a function, so it is written from the cart as it stands when the
    // message goes out and not as it stood when this was called.
    m_displayTexts.sendAtTurnEnd(this, [this]() -> const std::string& { return writeSubScreenText(); });
}

void DeskCartForRetailController::showLoading() const
{
    // There is no proxy while no screen is open, so steps that still run after closing leave the
    // overlay alone.
    if (loadingProxy) loadingProxy->showLoading();
}

void DeskCartForRetailController::hideLoading() const
{
    if (loadingProxy) loadingProxy->hideLoading();
}

// ---- promotions and member prices ---------------------------------------------------

QCoro::Task<std::optional<std::vector<GoodsBean>>> DeskCartForRetailController::queryGoodsActivityInfo(
    std::vector<GoodsBean> dishes)
{
    CheckGoodsActivityInfoParam param =
        CheckGoodsActivityInfoParam::fromLines(memberLogin(), Global::getShopId(), dishes);
    // Nothing in the answer means that there is no result: no goods to ask about, a failed request
    // or an answer without content. An empty list, by contrast, means that the promotions were
    // checked and no dish changed.
    if (!param.commodityBases || param.commodityBases->empty()) co_return std::nullopt;
    auto checking = continueWhileAlive(
        this, outcomeOf(ShopCartCheckService::makeUpActivityPos(std::move(param))),
        [](DeskCartForRetailController* self,
           TaskOutcome<std::optional<PromotionCheckAnswer>> answer) -> std::optional<std::vector<GoodsBean>> {
            if (answer.failure) {
                ToastMan::showErrorMessage(answer.failure);
                return std::nullopt;
            }
            if (!answer.value) return std::nullopt;
            std::vector<GoodsBean> changed = self->checkGoodsActivityInfo(*answer.value);
            self->update();
            return changed;
        });
    co_return co_await std::move(checking);
}

// Takes the promotions of the answer into the dishes of all tables held, whichever of them were
// asked about, and returns copies of those that changed. Dishes already paid for are not touched.
std::vector<GoodsBean> DeskCartForRetailController::checkGoodsActivityInfo(const PromotionCheckAnswer& answer)
{
    std::vector<GoodsBean> changed;
    std::vector<std::string> refused;
    const bool member = memberLogin();
    const std::vector<CheckActivityResult>& results = answer.records;
    for (const auto& own : m_tables) {
        own->dishes().editEach([&](GoodsBean& dish) {
            if (deskStateOf(dish.orderStatus) == DeskDishState::checkedOut) return false;
            // Goods whose record did not read keep their promotion, as refused figures do.
            if (answer.unreadableFor(dish.id)) {
                refused.push_back(dish.name.value_or(std::string()));
                return false;
            }
            // The test for r.id matters: two missing ids compare equal, and a record without an id
            // would otherwise be applied to a dish without one.
            const auto result = std::find_if(results.begin(), results.end(),
                                             [&](const CheckActivityResult& r) { return r.id && r.id == dish.id; });
            if (result == results.end()) return false;
            // A dish read back from the table's pre-orders carries no promotion,
            // only the price it was saved at: it changed when that price did.
            const bool readBack = dish.deskOrderId && !dish.activityId;
            if (!readBack && !result->differsFrom(dish)) return false;
            // Copied before takeActivity(), which may set a new price; the comparison below needs
            // the old one.
            const JAmount price = dish.sellPrice;
            if (!GoodsCommonHandler::takeActivity(dish, *result, member)) {
                refused.push_back(dish.name.value_or(std::string()));
                return false;
            }
            // A dish read back takes its promotion without being reported unless its price moved:
            // saved at 18.00 and still at 18.00, it stays off the list, and the settlement is not
            // closed on its account.
            if (!readBack || dish.sellPrice != price) changed.push_back(dish);
            return true;
        });
    }
    deskTellRefused(refused, answer.unreadableUnnamed);
    return changed;
}

bool DeskCartForRetailController::memberLogin() const
{
    return m_member && m_member->isMemberLogin();
}

// A stamp of whom the prices are for and which tables are held. It is taken before a request and
// compared by stillPricing() after it; the tables count too, because the same member may be there
// while other tables are on the screen.
DeskCartForRetailController::MemberPricing DeskCartForRetailController::pricingNow() const
{
    const MemberInfoBean* member = m_member ? m_member->loggedInMember() : nullptr;
    return MemberPricing{memberLogin(), member ? member->id : std::nullopt, m_tablesHeld};
}

bool DeskCartForRetailController::stillPricing(const MemberPricing& asked) const
{
    const MemberPricing now = pricingNow();
    return now.login == asked.login && now.member == asked.member && now.tables == asked.tables;
}

void DeskCartForRetailController::onMemberChanged()
{
    const bool login = memberLogin();
    const bool wasPriced = m_pricedLogin;
    // Stored before any early return, so the next notification is compared with the latest state
    // even if this one re-prices nothing.
    m_pricedLogin = login;
    // Only the table whose screen is open is priced for the till's member, and
    // once more for the log-out that closing its screen makes.
    const bool forThisTable = m_screenOpen || (!login && m_repriceOnLogout);
    // Good for one notification only; left standing, it would let a later log-out re-price a table
    // whose screen is closed.
    m_repriceOnLogout = false;
    // A notification with a member both before and after still re-prices, since another member may
    // have come. One with nobody before or after does not.
    if (!forThisTable || (login == wasPriced && !login)) return;
    // Not awaited; the save at its end reloads the table.
    repriceForMember(login);
}

QCoro::Task<> DeskCartForRetailController::repriceForMember(bool login)
{
    if (findSettleGoodsList().empty()) co_return;
    // The cart may go while it waits (its tab torn down with the window).
    const QPointer<DeskCartForRetailController> alive(this);
    // While this is counted, endDishPricing() leaves the overlay up for the save at the end of
    // this step.
    const DeskStepCount running(this, m_repricing);
    // A member change or other tables meanwhile make this pricing stale: the
    // re-pricing they started leaves the table at the prices of whoever is there.
    const MemberPricing asked = pricingNow();
    if (m_orderedSinceLoad) {
        // The dishes held are those from before the order: saved from them, the
        // dishes just sent would go back as unsent. What was saved is read first.
        auto reading = loadDeskOrder(std::nullopt, true);
        const bool loaded = co_await std::move(reading);
        if (!alive || !loaded || !stillPricing(asked)) co_return;
    }
    showLoading();
    if (login) {
        auto pricing = continueWhileAlive(this, applyMemberPrices(asked),
                                          [](DeskCartForRetailController*, bool current) { return current; });
        const bool current = co_await std::move(pricing);
        if (!alive || !current) co_return;
    } else {
        // Resetting the terms needs no request; the promotion check and the save below are the
        // same as for a log-in.
        cleanGoodsMemberDiscountInfo();
    }
    // Taken once the member terms are set and before the promotions are asked, so that a load in
    // between, which would have replaced those terms, shows as a different number.
    const std::uint64_t loads = m_loadsTaken;
    // Every dish of the order, sent or not, is priced for whoever pays now; the
    // save keeps each in its batch, so nothing goes to the kitchen again.
    auto checking = continueWhileAlive(
        this, queryGoodsActivityInfo(findSettleGoodsList()),
        [loads](DeskCartForRetailController* self, std::optional<std::vector<GoodsBean>>) -> QCoro::Task<bool> {
            // Another step saves now, or read the table back since the dishes
            // were priced (which put them back at the prices saved): they are
            // priced again once no step saves.
            if (self->isSubmitting() || self->m_loadsTaken != loads) {
                MLog::d(QStringLiteral("DeskCartForRetailController: re-priced dishes wait for the running save"));
                self->m_repriceAfterSave = true;
                // A step that is still saving starts the postponed re-pricing itself when its
                // Submission ends. If it has ended already, nobody else would, so it is started
                // from here.
                if (!self->isSubmitting()) self->repriceLater();
                self->hideLoading();
                self->update();
                return deskAnswer(false);
            }
            return self->makeUnOrder(self->deskModels());
        });
    co_await std::move(checking);
}

void DeskCartForRetailController::repriceLater()
{
    // Reads and clears the mark in one step, so a postponed re-pricing starts once even if several
    // steps end one after another.
    if (!std::exchange(m_repriceAfterSave, false)) return;
    // Runs on the next turn because the call may come from a Submission's destructor, while its
    // step is still unwinding. Bound to this object, the timer does not fire once the cart is
    // gone, and the screen is checked when it fires.
    QTimer::singleShot(0, this, [this] {
        if (m_screenOpen) repriceForMember(memberLogin());
    });
}

QCoro::Task<bool> DeskCartForRetailController::applyMemberPrices(MemberPricing asked)
{
    // Add-ons are lines of their own in this list, so the back end is asked about their goods as
    // well as about the dishes.
    std::vector<GoodsBean> lines = findSettleGoodsList();
    if (lines.empty()) co_return true;
    const MemberInfoBean* member = m_member ? m_member->loggedInMember() : nullptr;
    GoodsCheckParam param = GoodsCheckParam::fromLines(Global::getHqId(), Global::getShopId(),
                                                       member ? member->emlId : std::nullopt, lines);
    auto checking =
        continueWhileAlive(this, outcomeOf(ShopCartCheckService::checkMemberPrices(std::move(param))),
                           [asked](DeskCartForRetailController* self, TaskOutcome<MemberPriceCheckAnswer> answer) {
                               return self->takeMemberPrices(asked, std::move(answer));
                           });
    co_return co_await std::move(checking);
}

bool DeskCartForRetailController::takeMemberPrices(const MemberPricing& asked,
                                                   TaskOutcome<MemberPriceCheckAnswer> answer)
{
    // She left (or another member came, or the screen holds other tables)
    // meanwhile: these prices are for no one at the table now.
    if (!stillPricing(asked)) return false;
    if (answer.failure) {
        ToastMan::showErrorMessage(answer.failure);
        // True although no prices came: the answer says that the pricing is still for the right
        // member and tables. The caller goes on to the promotions and the save with the terms the
        // dishes have.
        return true;
    }
    std::vector<std::string> refused;
    for (const CheckGoodsAfterMemberLoginBean& result : answer.value.records)
        editSettledDishes([&result, &refused](GoodsBean& dish) {
            // As in the retail cart: the dish and each of its add-on lines.
            bool changed = deskTakeMemberPrice(dish, result, refused);
            // In the loop the call stands before the ||. The other way round, a dish already
            // changed would cut the evaluation short, and its add-ons would never get their member
            // price.
            if (dish.chargings)
                for (GoodsBean& addOn : *dish.chargings)
                    changed = deskTakeMemberPrice(addOn, result, refused) || changed;
            return changed;
        });
    // A second pass that only collects names; it reports no change for any dish.
    editSettledDishes([&answer, &refused](GoodsBean& dish) {
        deskNameUnreadable(dish, answer.value, refused);
        if (dish.chargings)
            for (const GoodsBean& addOn : *dish.chargings) deskNameUnreadable(addOn, answer.value, refused);
        return false;
    });
    deskTellRefused(refused, answer.value.unreadableUnnamed);
    return true;
}

QCoro::Task<GoodsBean> DeskCartForRetailController::addOnsAtMemberPrices(GoodsBean dish)
{
    // The cart may go while it waits (its tab torn down with the window).
    const QPointer<DeskCartForRetailController> alive(this);
    // The dish comes priced for whoever is logged in; at first only its
    // add-on lines wait for her prices.
    bool wholeDish = false;
    // Each round asks for the member who is there now. If A's prices arrive after B has logged in,
    // the next round asks again for B, this time for the whole dish. The loop ends with an answer
    // for the member still present, with a failed check, with nobody logged in or with nothing to
    // ask about.
    for (;;) {
        const MemberInfoBean* member = m_member ? m_member->loggedInMember() : nullptr;
        if (!memberLogin() || !member) {
            // She left while her prices were asked: the dish lands at the list
            // prices, as her log-out left the dishes on the table.
            if (wholeDish) deskCleanMemberTerms(dish, false);
            co_return dish;
        }
        // The dish itself was priced before it came here, so in the first round one without
        // add-ons needs no request.
        if (!wholeDish && (!dish.chargings || dish.chargings->empty())) co_return dish;
        // The pointers reach into `dish` and serve only to build the request; the terms are later
        // written to the dish itself.
        std::vector<const GoodsBean*> lines;
        if (wholeDish) lines.push_back(&dish);
        if (dish.chargings)
            for (const GoodsBean& addOn : *dish.chargings) lines.push_back(&addOn);
        GoodsCheckParam param =
            GoodsCheckParam::fromLines(Global::getHqId(), Global::getShopId(), member->emlId, lines);
        const std::optional<int64_t> askedFor = member->id;
        // Under the overlay, as her log-in's check: the cashier neither logs
        // her out nor sends the order before the dish has its prices.
        ++m_dishesPricing;
        showLoading();
        auto checking = outcomeOf(ShopCartCheckService::checkMemberPrices(std::move(param)));
        TaskOutcome<MemberPriceCheckAnswer> answer = co_await std::move(checking);
        // Tested before any member is touched: with the cart gone, neither the count nor the
        // overlay exists any more.
        if (!alive) co_return dish;
        // Counted down before endDishPricing(), which takes the overlay away only when no dish is
        // waiting; a second dish being priced keeps it up.
        --m_dishesPricing;
        endDishPricing();
        const MemberInfoBean* now = m_member ? m_member->loggedInMember() : nullptr;
        if (!memberLogin() || !now || now->id != askedFor) {
            // She left (or another member came) meanwhile: these prices are
            // for no one at the table now; the dish is priced for who is.
            wholeDish = true;
            continue;
        }
        // A failed check does not lose the dish: it goes on with the prices it has, and the
        // cashier sees the error.
        if (answer.failure) {
            ToastMan::showErrorMessage(answer.failure);
            co_return dish;
        }
        std::vector<std::string> refused;
        for (const CheckGoodsAfterMemberLoginBean& result : answer.value.records) {
            if (wholeDish) deskTakeMemberPrice(dish, result, refused);
            if (dish.chargings)
                for (GoodsBean& addOn : *dish.chargings) deskTakeMemberPrice(addOn, result, refused);
        }
        if (wholeDish) deskNameUnreadable(dish, answer.value, refused);
        if (dish.chargings)
            for (const GoodsBean& addOn : *dish.chargings) deskNameUnreadable(addOn, answer.value, refused);
        deskTellRefused(refused, answer.value.unreadableUnnamed);
        co_return dish;
    }
}

void DeskCartForRetailController::endDishPricing()
{
    // A save or a member re-pricing running takes the overlay down at its own end.
    if (m_dishesPricing == 0 && m_repricing == 0 && !m_submitting) hideLoading();
}

bool DeskCartForRetailController::refusePricingDish() const
{
    // True means refused, with the toast already shown; leaving the screen and sending the order
    // both stop on it, because the dish still waiting is not yet on any table.
    if (!isPricingDish()) return false;
    ToastMan::show(trKey(QStringLiteral("str_cpjgcxz")));
    return true;
}

void DeskCartForRetailController::cleanGoodsMemberDiscountInfo()
{
    const bool member = memberLogin();
    editSettledDishes([member](GoodsBean& dish) { return deskCleanMemberTerms(dish, member); });
}

// ---- writing the order --------------------------------------------------------------

MakeDeskOrderParam DeskCartForRetailController::createMakeOrderParams(DeskModel& desk, int kind, int64_t isDelete,
                                                                      const std::vector<GoodsBean>& addGoods) const
{
    // Kind 1 sends the order: sent and unsent batches go out together, all under the state sent.
    // Kind 2 saves a single state: only the batches in state `isDelete`, which keep that state.
    // `unsent` gathers what the kitchen has not seen yet, for the ticket.
    std::vector<GoodsBean> dishes;
    std::vector<GoodsBean> unsent;
    bool hasSent = false;
    // Linked in the caller's desk before anything is copied, so the lines saved and the tickets
    // printed from the same desk carry the same add-on ids.
    for (DeskOrderType& batch : desk.orderTypeList)
        for (GoodsBean& dish : batch.goodsBeanList) deskLinkAddOns(dish);
    std::vector<GoodsBean> extra = addGoods;
    for (GoodsBean& dish : extra) deskLinkAddOns(dish);
    for (const DeskOrderType& batch : desk.orderTypeList) {
        const int64_t state = deskStateOf(batch.isDelete);
        hasSent = hasSent || state == DeskDishState::sent;
        const bool notSent = state == DeskDishState::notSent;
        if (notSent) unsent.insert(unsent.end(), batch.goodsBeanList.begin(), batch.goodsBeanList.end());
        const bool taken = kind == 1 ? (state == DeskDishState::sent || notSent) : state == isDelete;
        if (taken) dishes.insert(dishes.end(), batch.goodsBeanList.begin(), batch.goodsBeanList.end());
    }
    // The shared dishes count as unsent: they join an order or a save of the unsent state. Added
    // to the save of the sent state too, they would be stored twice.
    if (kind == 1 || isDelete == DeskDishState::notSent) dishes.insert(dishes.end(), extra.begin(), extra.end());
    if (!desk.makeOrderGoods) desk.makeOrderGoods.emplace();
    // Kind 2 leaves the ticket kind and its dishes as the caller set them; returnDishes() depends
    // on this, as its tickets are printed from the same desks after the save.
    if (kind == 1) {
        unsent.insert(unsent.end(), extra.begin(), extra.end());
        // Only the unsent dishes go on the ticket, or the kitchen would make the others again:
        // with two dishes sent and one new, it shows one.
        desk.makeOrderGoods = std::move(unsent);
        // A batch already at the kitchen makes this ticket an addition to a running order instead
        // of its first one.
        desk.handleType = hasSent ? TicketKind::addedDishes : TicketKind::firstOrder;
    }
    const int64_t state = kind == 1 ? DeskDishState::sent : isDelete;
    return MakeDeskOrderParam::forDesk(desk, Global::getShopId(), saleManBean, DateUtil::getNowDateStr().toStdString(),
                                       state, deskLinesWithAddOns(dishes));
}

std::vector<MakeDeskOrderParam> DeskCartForRetailController::unOrderParams(std::vector<DeskModel>& desks) const
{
    // Each table gives two entries, one for its sent and one for its unsent dishes, so that every
    // dish keeps its state; a group of three tables gives six. An entry is written even when its
    // list is empty, because a save carries the complete lists and an emptied one is how removed
    // dishes disappear.
    std::vector<MakeDeskOrderParam> params;
    const std::size_t current = std::size_t(curDeskIndex.peek());
    if (current >= desks.size()) return params;
    if (desks[current].isRelation == DeskRelation::linked) {
        // The group's own dishes are saved on each table of the group, never under the group's id.
        const std::vector<GoodsBean> shared = deskRelationGoods(desks);
        for (DeskModel& desk : desks) {
            if (deskIsGroupEntry(desk)) continue;
            params.push_back(createMakeOrderParams(desk, 2, DeskDishState::sent));
            // The shared dishes go with the unsent entry alone, as they have not been sent for
            // this table.
            params.push_back(createMakeOrderParams(desk, 2, DeskDishState::notSent, shared));
        }
    } else {
        params.push_back(createMakeOrderParams(desks[current], 2, DeskDishState::sent));
        params.push_back(createMakeOrderParams(desks[current], 2, DeskDishState::notSent));
    }
    return params;
}

bool DeskCartForRetailController::refuseUnloaded() const
{
    // True means refused, with a toast. Besides the saves, the steps that print, settle or cancel
    // ask this, since they too would work from an incomplete order.
    if (!m_loadFailed) return false;
    ToastMan::show(trKey(QStringLiteral("str_zcwjzwcqcxjz")));
    return true;
}

QCoro::Task<bool> DeskCartForRetailController::saveStep(std::vector<MakeDeskOrderParam> params, bool keepOverlay)
{
    // A save sends the complete lists of the tables: never from dishes that did not load.
    if (refuseUnloaded()) co_return false;
    showLoading();
    auto saving = continueWhileAlive(this, outcomeOf(DeskOrderService::savePreOrders(std::move(params))),
                                     [keepOverlay](DeskCartForRetailController* self, TaskOutcome<void> answer) {
                                         if (answer.failure) {
                                             self->hideLoading();
                                             ToastMan::showErrorMessage(answer.failure);
                                             return false;
                                         }
                                         // The overlay stays up when a load follows at once;
                                         // takeDeskOrder() takes it down then. A failed save has
                                         // no load after it and removes the overlay itself.
                                         if (!keepOverlay) self->hideLoading();
                                         return true;
                                     });
    co_return co_await std::move(saving);
}

QCoro::Task<bool> DeskCartForRetailController::afterSave(bool saved, bool isBack, bool isRefreshOrder)
{
    // A failed save keeps the screen and every dish; the cashier tries again.
    if (!saved) co_return false;
    // On leaving, nothing is read back, even if a refresh was asked for: the screen that would
    // show it closes.
    if (isBack) {
        emit closeScreen(1);
        co_return true;
    }
    if (!isRefreshOrder) co_return true;
    // Reading back gives the dishes just saved their deskOrderId; without it goBackCheck() would
    // take them as never saved. The true lets an empty answer clear the table after its last dish
    // was removed.
    auto loading = loadDeskOrder(std::nullopt, true);
    co_return co_await std::move(loading);
}

QCoro::Task<bool> DeskCartForRetailController::makeDeskOrder(std::vector<MakeDeskOrderParam> params, bool isBack,
                                                             bool isRefreshOrder)
{
    if (m_submitting) co_return false;
    // Nothing is awaited between the test above and this line, so two steps cannot both pass the
    // test. It is held until the read-back has ended as well.
    Submission held(this);
    // The overlay is kept only if afterSave() will really load, which it does not do when leaving.
    auto saving = continueWhileAlive(this, saveStep(std::move(params), isRefreshOrder && !isBack),
                                     [isBack, isRefreshOrder](DeskCartForRetailController* self, bool saved) {
                                         return self->afterSave(saved, isBack, isRefreshOrder);
                                     });
    co_return co_await std::move(saving);
}

QCoro::Task<bool> DeskCartForRetailController::makeUnOrder(std::vector<DeskModel> desks, bool isBack,
                                                           bool isRefreshOrder)
{
    // The Submission is left to makeDeskOrder(); taken here, it would make that call refuse its
    // own caller.
    if (m_submitting) co_return false;
    std::vector<MakeDeskOrderParam> params = unOrderParams(desks);
    auto saving = makeDeskOrder(std::move(params), isBack, isRefreshOrder);
    co_return co_await std::move(saving);
}

QCoro::Task<DeskOrderSubmission> DeskCartForRetailController::commitOrder()
{
    // The tests run from left to right and stop at the first that holds. The last two show a
    // toast, so the cashier sees one message at most.
    if (m_submitting || !currentTable() || refuseUnloaded() || refusePricingDish()) co_return DeskOrderSubmission{};
    // With no dish on the order there is nothing to send, and the tables stay as they are.
    bool anyDish = false;
    for (const std::size_t index : orderTables())
        for (const GoodsBean& dish : m_tables[index]->dishes().lines()) anyDish = anyDish || !deskDishSkipped(dish);
    if (!anyDish) {
        ToastMan::show(trKey(QStringLiteral("str_qxtjsp")));
        co_return DeskOrderSubmission{};
    }
    // Held across the save, the printing and the status change, so no other save can start from
    // dishes that still look unsent.
    Submission held(this);
    std::vector<DeskModel> desks = deskModels();
    std::vector<MakeDeskOrderParam> params;
    const std::size_t current = std::size_t(curDeskIndex.peek());
    if (desks[current].isRelation == DeskRelation::linked) {
        const std::vector<GoodsBean> shared = deskRelationGoods(desks);
        for (DeskModel& desk : desks)
            if (!deskIsGroupEntry(desk)) params.push_back(createMakeOrderParams(desk, 1, DeskDishState::sent, shared));
    } else {
        params.push_back(createMakeOrderParams(desks[current], 1, DeskDishState::sent));
    }
    // Copied into the continuation only now, after createMakeOrderParams() has written the ticket
    // kind and the unsent dishes into these desks; orderAfterSave() prints from them.
    auto ordering = continueWhileAlive(
        this, saveStep(std::move(params), false),
        [desks](DeskCartForRetailController* self, bool saved) { return self->orderAfterSave(saved, desks); });
    co_return co_await std::move(ordering);
}

QCoro::Task<DeskOrderSubmission> DeskCartForRetailController::orderAfterSave(bool saved, std::vector<DeskModel> desks)
{
    // Not saved: the table keeps its status and nothing prints.
    if (!saved || desks.empty()) co_return DeskOrderSubmission{saved, false};
    // The batches held still show the dishes as unsent: nothing is saved from
    // them until the order is read back.
    m_orderedSinceLoad = true;
    // Bounded by both lists, as the tables held may have been replaced during the save. Only the
    // ticket data is taken over; the dishes held stay as they are until the next load.
    for (std::size_t i = 0; i < desks.size() && i < m_tables.size(); ++i) {
        m_tables[i]->desk.handleType = desks[i].handleType;
        m_tables[i]->desk.makeOrderGoods = desks[i].makeOrderGoods;
    }
    // The dishes are at the kitchen's now: their tickets print whatever the
    // status change does, from the tables as they were ordered.
    const std::size_t current = std::min(std::size_t(curDeskIndex.peek()), desks.size() - 1);
    if (desks[current].isRelation == DeskRelation::linked)
        MakeOrderPrintService::deskMakeOrderPrint(desks, QString());
    else
        MakeOrderPrintService::singleDeskMakeOrderPrint(desks[current], QString());
    auto marking = continueWhileAlive(this, editeDeskStaut(false, DeskStatus::ordered),
                                      [](DeskCartForRetailController* self, bool changed) {
                                          // The batches were not reloaded: the screen closes and
                                          // the next opening loads the order as sent.
                                          emit self->closeScreen(1);
                                          // The first value stays true even if the status change
                                          // failed: the order is stored and printed, and only the
                                          // table's status is behind.
                                          return DeskOrderSubmission{true, changed};
                                      });
    co_return co_await std::move(marking);
}

jsonmap::Json DeskCartForRetailController::statusBody(int64_t status) const
{
    const auto entry = [status](const DeskModel& desk) {
        jsonmap::Json one = jsonmap::Json::object();
        one["id"] = desk.id ? jsonmap::Json(*desk.id) : jsonmap::Json();
        one["status"] = status;
        // A count of 0 falls back to the seats: a table for 4 with 0 diners is reported with 4. A
        // missing count stays missing, since it does not equal 0.
        const JInt diners = desk.dinersNum == 0 ? desk.capacity : desk.dinersNum;
        one["dinersNum"] = diners ? jsonmap::Json(*diners) : jsonmap::Json();
        return one;
    };
    if (!currentIsGroup()) return currentTable() ? entry(currentTable()->desk) : jsonmap::Json::object();
    jsonmap::Json body = jsonmap::Json::object();
    // A group is sent as one body: the group status and 0 diners for itself, while each of its
    // tables carries the asked status and its own diners in the list.
    body["status"] = DeskStatus::group;
    body["dinersNum"] = 0;
    jsonmap::Json list = jsonmap::Json::array();
    for (const auto& own : m_tables)
        if (!deskIsGroupEntry(own->desk)) list.push_back(entry(own->desk));
    body["list"] = std::move(list);
    return body;
}

QCoro::Task<bool> DeskCartForRetailController::editeDeskStaut(bool showOverlay, int64_t status)
{
    jsonmap::Json body = statusBody(status);
    if (showOverlay) showLoading();
    auto changing =
        continueWhileAlive(this, outcomeOf(DeskOrderService::editStatus(std::move(body))),
                           [showOverlay, status](DeskCartForRetailController* self, TaskOutcome<void> answer) {
                               if (showOverlay) self->hideLoading();
                               if (answer.failure) {
                                   ToastMan::showErrorMessage(answer.failure);
                                   return false;
                               }
                               // The tables held take the new status only once the back end has
                               // accepted it, so a failed change leaves them showing the old one.
                               // The group's own entry keeps its status.
                               for (const std::size_t index : self->orderTables())
                                   if (!deskIsGroupEntry(self->m_tables[index]->desk))
                                       self->m_tables[index]->desk.status = status;
                               return true;
                           });
    co_return co_await std::move(changing);
}

QCoro::Task<bool> DeskCartForRetailController::goBackCheck(bool isBack)
{
    if (m_submitting || refusePricingDish()) co_return false;
    // One dish without a deskOrderId is enough to save the whole order, because a save always
    // carries complete lists.
    bool neverSaved = false;
    for (const std::size_t index : orderTables())
        for (const GoodsBean& dish : m_tables[index]->dishes().lines()) neverSaved = neverSaved || !dish.deskOrderId;
    if (neverSaved) {
        // A failed save keeps the screen; leaving then asks whether to stay.
        auto saving = continueWhileAlive(this, makeUnOrder(deskModels(), isBack, false),
                                         [isBack](DeskCartForRetailController* self, bool saved) -> QCoro::Task<bool> {
                                             // Our own save has ended by now, so m_submitting
                                             // means that another step is saving. Offering to drop
                                             // the unsaved dishes at that moment could discard
                                             // what that step is storing.
                                             if (saved || !isBack || self->m_submitting) return deskAnswer(saved);
                                             return self->askLeaveUnsaved();
                                         });
        co_return co_await std::move(saving);
    }
    if (isBack) emit closeScreen(1);
    co_return true;
}

QStringList DeskCartForRetailController::unsavedDishNames() const
{
    QStringList names;
    for (const std::size_t index : orderTables())
        for (const GoodsBean& dish : m_tables[index]->dishes().lines())
            if (!dish.deskOrderId) names.push_back(QString::fromStdString(dish.name.value_or("")));
    return names;
}

QCoro::Task<bool> DeskCartForRetailController::askLeaveUnsaved()
{
    const DeskCartLinks& links = DeskCartLinks::active();
    // With no dialog to ask through, the screen stays open and the dishes are kept.
    if (!links.askLeaveUnsaved) co_return false;
    auto asking = continueWhileAlive(this, links.askLeaveUnsaved(unsavedDishNames()),
                                     [](DeskCartForRetailController* self, bool leave) {
                                         if (!leave) return false;
                                         // The cashier chose to lose them: they go with the screen.
                                         for (const std::size_t index : self->orderTables()) {
                                             ShopCart& dishes = self->m_tables[index]->dishes();
                                             // The keys are gathered first and removed afterwards,
                                             // so the cart does not change while forEachLine walks
                                             // it.
                                             std::vector<CartLineKey> unsaved;
                                             dishes.forEachLine([&unsaved](CartLineKey key, const GoodsBean& dish) {
                                                 if (!dish.deskOrderId) unsaved.push_back(key);
                                             });
                                             for (const CartLineKey key : unsaved) dishes.remove(key);
                                         }
                                         self->update();
                                         emit self->closeScreen(1);
                                         return true;
                                     });
    co_return co_await std::move(asking);
}

bool DeskCartForRetailController::preBill()
{
    // On the group's own entry the bill covers all tables held; on any other table it covers that
    // one, even if the table belongs to a group.
    DeskTableCart* current = currentTable();
    if (!current || refuseUnloaded()) return false;
    // Printed from copies: the bill marks no table for a later ticket.
    std::vector<DeskModel> desks =
        deskIsGroupEntry(current->desk) ? deskModels() : std::vector<DeskModel>{current->snapshot()};
    for (DeskModel& desk : desks) desk.handleType = TicketKind::preBill;
    MakeOrderPrintService::deskMakeOrderPrint(desks, QString());
    return true;
}

bool DeskCartForRetailController::isCanRomoveOrder() const
{
    const DeskTableCart* current = currentTable();
    // A linked table answers no whatever its status; for a single table the status decides.
    if (!current || current->desk.isRelation == DeskRelation::linked) return false;
    return DeskStatuses::seated(current->desk.status);
}

QCoro::Task<bool> DeskCartForRetailController::removeGoods(GoodsBean dish)
{
    if (m_submitting) co_return false;
    // There are three ways out. A dish never saved is dropped at the station, one saved but not
    // sent is left out of a new save, and one the kitchen already has is returned with a reason
    // and a ticket.
    if (deskStateOf(dish.orderStatus) != DeskDishState::sent) {
        if (!dish.deskOrderId) {
            // Never saved: it leaves the station only.
            for (const auto& own : m_tables) {
                if (!dish.tableId || own->desk.id != dish.tableId) continue;
                if (const std::optional<CartLineKey> key = own->findDish(dish.orderStatus, dish.addMaterialId))
                    own->dishes().remove(*key);
                break;
            }
            update();
            co_return true;
        }
        // Saved: the order is saved without it and read back.
        std::vector<DeskModel> desks = deskModels();
        for (DeskModel& desk : desks) {
            if (!dish.tableId || desk.id != dish.tableId) continue;
            for (DeskOrderType& batch : desk.orderTypeList) {
                if (deskStateOf(batch.isDelete) != deskStateOf(dish.orderStatus)) continue;
                std::erase_if(batch.goodsBeanList,
                              [&](const GoodsBean& own) { return own.addMaterialId == dish.addMaterialId; });
                break;
            }
        }
        auto saving = makeUnOrder(std::move(desks));
        co_return co_await std::move(saving);
    }
    if (refuseUnloaded()) co_return false;
    const DeskCartLinks& links = DeskCartLinks::active();
    if (!links.askReason) co_return false;
    auto asking = links.askReason(trKey(QStringLiteral("str_tuicai")), trKey(QStringLiteral("str_tuicai")),
                                  trKey(QStringLiteral("str_tcyybcgesgz")));
    auto returning = continueWhileAlive(
        this, std::move(asking),
        [dish](DeskCartForRetailController* self, std::optional<QString> reason) -> QCoro::Task<bool> {
            // The snapshot is taken after the dialog, so changes made while it stood open are
            // kept. The dish is then looked up afresh, because `dish` is only the copy the call
            // came with.
            std::vector<DeskModel> desks = self->deskModels();
            deskClearTickets(desks);
            GoodsBean* own = reason ? deskDishIn(desks, dish) : nullptr;
            // Covers both a dialog left without a reason and a dish that has gone from the table
            // meanwhile.
            if (!own) return deskAnswer(false);
            deskMarkReturned(*own, *reason);
            for (DeskModel& desk : desks) {
                if (desk.id != dish.tableId) continue;
                desk.handleType = TicketKind::returnedDishes;
                // The ticket shows just this dish, marked before it is copied; the other tables
                // had their tickets cleared above and print nothing.
                desk.makeOrderGoods = std::vector<GoodsBean>{*own};
            }
            return self->returnDishes(std::move(desks), *reason);
        });
    co_return co_await std::move(returning);
}

QCoro::Task<bool> DeskCartForRetailController::removeAllGoods(int kind)
{
    if (m_submitting || refuseUnloaded()) co_return false;
    // Kind 2 drops the selected dishes that were not sent, for which a save without them is
    // enough. The other way returns the selected dishes and so needs a reason and a ticket.
    if (kind == 2) {
        std::vector<DeskModel> desks = deskModels();
        for (const std::size_t index : orderTables())
            for (DeskOrderType& batch : desks[index].orderTypeList)
                std::erase_if(batch.goodsBeanList, [](const GoodsBean& dish) {
                    return dish.isSelect.value_or(false) && deskStateOf(dish.orderStatus) == DeskDishState::notSent;
                });
        auto saving = makeUnOrder(std::move(desks));
        co_return co_await std::move(saving);
    }
    const DeskCartLinks& links = DeskCartLinks::active();
    if (!links.askReason) co_return false;
    auto asking = links.askReason(trKey(QStringLiteral("str_tuicai")), trKey(QStringLiteral("str_tuicai")),
                                  trKey(QStringLiteral("str_tcyybcgesgz")));
    auto returning =
        continueWhileAlive(this, std::move(asking),
                           [](DeskCartForRetailController* self, std::optional<QString> reason) -> QCoro::Task<bool> {
                               if (!reason) return deskAnswer(false);
                               std::vector<DeskModel> desks = self->deskModels();
                               deskClearTickets(desks);
                               for (const std::size_t index : self->orderTables()) {
                                   DeskModel& desk = desks[index];
                                   desk.makeOrderGoods = std::vector<GoodsBean>();
                                   // Set on all tables of the order, but a table without a
                                   // selected dish keeps an empty ticket list and is passed over
                                   // when returnAfterSave() prints.
                                   desk.handleType = TicketKind::returnedDishes;
                                   for (DeskOrderType& batch : desk.orderTypeList)
                                       for (GoodsBean& dish : batch.goodsBeanList) {
                                           if (!dish.isSelect.value_or(false)) continue;
                                           deskMarkReturned(dish, *reason);
                                           // Copied after the marking, so the ticket line carries
                                           // the return and its reason.
                                           desk.makeOrderGoods->push_back(dish);
                                       }
                               }
                               return self->returnDishes(std::move(desks), *reason);
                           });
    co_return co_await std::move(returning);
}

QCoro::Task<bool> DeskCartForRetailController::returnDishes(std::vector<DeskModel> desks, QString reason)
{
    // Asked again although the callers have tested it: another step may have begun to save while
    // the reason dialog was open.
    if (m_submitting) co_return false;
    Submission held(this);
    std::vector<MakeDeskOrderParam> params = unOrderParams(desks);
    // The overlay is kept because returnAfterSave() reads the order back directly after a
    // successful save.
    auto saving = continueWhileAlive(this, saveStep(std::move(params), true),
                                     [desks, reason](DeskCartForRetailController* self, bool saved) {
                                         return self->returnAfterSave(saved, desks, reason);
                                     });
    co_return co_await std::move(saving);
}

void DeskCartForRetailController::takeReturnedDishes(const std::vector<DeskModel>& desks)
{
    for (const DeskModel& desk : desks)
        for (const auto& own : m_tables) {
            if (!desk.id || own->desk.id != desk.id) continue;
            for (const DeskOrderType& batch : desk.orderTypeList)
                for (const GoodsBean& dish : batch.goodsBeanList) {
                    // Only the returned dishes are copied over; other lines may have changed at
                    // the station during the save and keep what they hold.
                    if (dish.updateType.value_or(DishUpdateType::asMade) != DishUpdateType::returned) continue;
                    const std::optional<CartLineKey> key = own->findDish(dish.orderStatus, dish.addMaterialId);
                    if (key) *own->dishes().edit(*key) = dish;
                }
        }
}

QCoro::Task<bool> DeskCartForRetailController::returnAfterSave(bool saved, std::vector<DeskModel> desks, QString reason)
{
    // Not saved: the dish stays as it was, unreturned, and no ticket prints.
    if (!saved) co_return false;
    // The returns are stored by now, so the cart takes the marks before it reads the order back.
    // Should that read fail, the dishes still show as returned and stay out of the sums.
    takeReturnedDishes(desks);
    update();
    auto loading = continueWhileAlive(
        this, loadDeskOrder(std::nullopt, true), [desks, reason](DeskCartForRetailController*, bool loaded) {
            if (!loaded) return false;
            // Only the tables of the returned dishes print, each once.
            for (const DeskModel& desk : desks)
                if (!deskIsGroupEntry(desk) && desk.handleType == TicketKind::returnedDishes && desk.makeOrderGoods &&
                    !desk.makeOrderGoods->empty())
                    MakeOrderPrintService::singleDeskMakeOrderPrint(desk, reason);
            return true;
        });
    co_return co_await std::move(loading);
}

QCoro::Task<DeskOrderCancellation> DeskCartForRetailController::deleteDeskOrder()
{
    if (m_submitting || !currentTable() || refuseUnloaded()) co_return DeskOrderCancellation{};
    // Held from before the reason dialog, so no save can begin while the cashier is deciding about
    // the cancellation.
    Submission held(this);
    const DeskCartLinks& links = DeskCartLinks::active();
    if (!links.askReason) co_return DeskOrderCancellation{};
    auto asking = links.askReason(trKey(QStringLiteral("str_cdyy")), trKey(QStringLiteral("str_chedan")),
                                  trKey(QStringLiteral("str_cdyybcgersgz")));
    auto cancelling = continueWhileAlive(this, std::move(asking),
                                         [](DeskCartForRetailController* self, std::optional<QString> reason) {
                                             return self->cancelAfterReason(std::move(reason));
                                         });
    co_return co_await std::move(cancelling);
}

QCoro::Task<DeskOrderCancellation> DeskCartForRetailController::cancelAfterReason(std::optional<QString> reason)
{
    // The table is tested again because it may have gone while the dialog was open. Without a
    // reason nothing is deleted.
    if (!reason || !currentTable()) co_return DeskOrderCancellation{};
    showLoading();
    auto deleting = DeskOrderService::deleteAll(Global::getShopId().value_or(0), currentTable()->desk.id.value_or(0));
    auto cancelling = continueWhileAlive(this, outcomeOf(std::move(deleting)),
                                         [reason](DeskCartForRetailController* self, TaskOutcome<void> deleted) {
                                             return self->cancelAfterDelete(std::move(deleted), *reason);
                                         });
    co_return co_await std::move(cancelling);
}

QCoro::Task<DeskOrderCancellation> DeskCartForRetailController::cancelAfterDelete(TaskOutcome<void> deleted,
                                                                                  QString reason)
{
    DeskOrderCancellation outcome;
    // The outcome records how far the cancellation came: the reason in any case, isSuccess once
    // the pre-orders are deleted, statusChanged once the table is free. The caller can thus
    // recognise an order that is gone while its table still counts as taken.
    outcome.refundReason = reason;
    hideLoading();
    if (deleted.failure) {
        ToastMan::showErrorMessage(deleted.failure);
        co_return outcome;
    }
    outcome.isSuccess = true;
    // The pre-orders are gone: the kitchen hears of the cancelled dishes now,
    // and the station lets them go as well.
    if (DeskTableCart* current = currentTable()) {
        current->desk.handleType = TicketKind::cancelledOrder;
        // Printed before clearDishes(), since the ticket is made from a snapshot of the table and
        // would otherwise list no dishes.
        MakeOrderPrintService::singleDeskMakeOrderPrint(current->snapshot(), reason);
        current->clearDishes();
    }
    update();
    auto freeing = continueWhileAlive(this, editeDeskStaut(true, DeskStatus::free),
                                      [outcome](DeskCartForRetailController* self, bool changed) mutable {
                                          outcome.statusChanged = changed;
                                          // A table still shown as taken keeps the screen: cancel again.
                                          if (changed) emit self->closeScreen(1);
                                          return outcome;
                                      });
    co_return co_await std::move(freeing);
}

QCoro::Task<> DeskCartForRetailController::orderPay(std::vector<GoodsBean> dishes)
{
    if (refuseUnloaded()) co_return;
    // A dish loaded from the back end is shown as it stands, but none that the
    // retail cart would refuse goes to the settlement: the toast names it.
    for (const GoodsBean& dish : dishes)
        if (refuseDish(dish)) co_return;
    SettleInfoParam param;
    param.industryMode = IndustryMode::restaurant;
    param.orderType = OrderType::cashier;
    if (!numberPlate.peek().isEmpty()) param.numberPlate = numberPlate.peek().toStdString();
    // Copied and not moved, as the promotion check below needs the same list.
    param.goodsBeans = dishes;
    param.saleManInfo = saleManBean;
    const DeskCartLinks& links = DeskCartLinks::active();
    // The settlement opens at once with the prices as they stand, and the promotions are checked
    // behind it. If they turn out different, activityChanged tells the settlement afterwards.
    if (links.openSettlement) links.openSettlement(std::move(param), getCurDesk());
    showLoading();
    auto checking =
        continueWhileAlive(this, queryGoodsActivityInfo(std::move(dishes)),
                           [](DeskCartForRetailController* self, std::optional<std::vector<GoodsBean>> changed) {
                               self->hideLoading();
                               // A check without a result and one without changes both leave the
                               // settlement open.
                               if (!changed || changed->empty()) return;
                               ToastMan::show(trKey(QStringLiteral("str_bfsphdbgqcxjs")));
                               self->activityChanged.set(true);
                           });
    co_await std::move(checking);
}

void DeskCartForRetailController::paySuccess()
{
    m_tables.clear();
    // Whatever is still awaited for the paid tables finds another number and drops its result.
    ++m_tablesHeld;
    m_orderedSinceLoad = false;
    curDeskIndex.update([](int& index) { index = 0; });
    // Comes before the closing, so the listeners and the sub-screen already have the empty cart
    // when the screen goes.
    update();
    emit closeScreen(1);
}
