/*
 * Holds the retail cart's lines and keeps their prices, the observers and the customer display in
 * step. Adding works on a priced copy, settles its quantity and puts it at the front; update then
 * publishes a change by committing m_lines, raising version and queuing a display message. A
 * member change starts a re-pricing in two steps, member prices first and the promotion check
 * after them. Server answers are applied through continueWhileAlive to the lines then in the cart,
 * because lines may come and go while a request runs.
 */
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"

#include <QTimer>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/global.h"
#include "models/cashier_model.h"
#include "models/json_mapping.h"
#include "common/native_method_channel.h"
#include "enums/goods_codes.h"
#include "enums/settle_enum.h"
#include "framework/dependency_container.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/while_alive.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/retail/service/shop_cart_check_service.h"
#include "utils/log_util.h"
#include "utils/uid_generator.h"

namespace {

// Who the lines are priced for: the member's id, else its phone or card.
std::optional<std::string> cartMemberIdentity(const MemberInfoBean* member)
{
    // The prefixes keep a phone and a card number with the same digits apart. A member with none
    // of the three still gets a value, so it differs from nobody being logged in.
    if (!member) return std::nullopt;
    if (member->id) return std::to_string(*member->id);
    if (member->phone) return "phone:" + *member->phone;
    return "card:" + member->cardNo.value_or("");
}

}  // namespace

ShopCartForRetailController::ShopCartForRetailController(QObject* parent)
    : Controller(parent), m_member(Di::find<MemberController>())
{
    if (!m_member) MLog::d("ShopCartForRetailController: no MemberController registered");
    if (m_member) {
        // Whoever is logged in now counts as priced for already: the new cart has no lines, so
        // only a later change of member calls for re-pricing.
        m_pricedLogin = m_member->isMemberLogin();
        m_pricedMember = cartMemberIdentity(m_member->loggedInMember());
        m_watches.push_back(m_member->listeners.listen([this] { onMemberChanged(); }));
        m_watches.push_back(m_member->deductionAmount.listen([this] {
            // A log-out clears the deduction and re-prices on its own.
            if (memberLogin()) update();
        }));
    }
    m_watches.push_back(numberPlate.listen([this] {
        if (!m_cleaning) sendMessage2SubScreen();
    }));
}

ShopCartForRetailController::~ShopCartForRetailController() = default;

bool ShopCartForRetailController::memberLogin() const
{
    return m_member && m_member->isMemberLogin();
}

// Builds the settlement parameters for returning what the cart holds, or gives the reason why not:
// an empty cart or a logged-in member. It works on copies, so the refund figures never reach the
// cart's own lines.
ShopCartForRetailController::GoodsReturn ShopCartForRetailController::returnGoods() const
{
    // Add-on lines come along as entries of their own, so their amounts are refunded too.
    std::vector<GoodsBean> goods = findSettleGoodsList();
    if (goods.empty()) return {std::nullopt, QStringLiteral("str_qxtjsp")};
    if (memberLogin()) return {std::nullopt, QStringLiteral("str_thspbnsyhy")};
    // A weighed line (0.333 kg x 12.99 = 4.33) is compared with a refund in
    // cents, not with the cart's unrounded 4.32567.
    Amount refund;
    for (GoodsBean& line : goods) {
        line.refundPrice = line.sellPrice;
        // Rounded per line, before summing: two such lines refund 4.33 + 4.33 = 8.66, while
        // rounding their sum of 8.65134 would give 8.65 and no longer match the line amounts.
        const Amount amount = (line.sellPrice.value_or(0) * line.number.value_or(0)).roundedMoney();
        line.sumPrice = amount.toNumber();
        refund += amount;
    }
    SettleInfoParam param;
    param.orderType = OrderType::refundByGoods;
    ShopSaleManBean guide;
    if (shoppingGuide) {
        guide.id = shoppingGuide->id;
        guide.assistantStaff = shoppingGuide->assistantStaff;
    }
    guide.isSelect = false;
    param.saleManInfo = guide;
    param.refundAmount = refund.toReal();
    param.goodsBeans = std::move(goods);
    return {std::move(param), QString()};
}

// ---- adding, removing ---------------------------------------------------------

QCoro::Task<bool> ShopCartForRetailController::add(GoodsBean goods)
{
    if (refuseLine(goods)) co_return false;
    GoodsBean copy = GoodsBean::from(goods);
    // A local id of its own for each added line tells two lines of the same goods apart when one
    // is removed or a price answer comes in.
    copy.addMaterialId = UidGenerator::instance().generateUid().toStdString();
    copy.commodityExtraType = GoodsLineKind::main;
    GoodsCommonHandler::initSingleGoodsInfo(copy);
    GoodsCommonHandler::updateCommoditySalePrice(copy, memberLogin());
    GoodsCommonHandler::updateRelationChargingItems(copy);
    auto adding = addCopy(std::move(copy), true);
    co_return co_await std::move(adding);
}

QCoro::Task<bool> ShopCartForRetailController::addScanCode(GoodsBean goods)
{
    if (refuseLine(goods)) co_return false;
    GoodsBean copy = GoodsBean::from(goods);
    copy.addMaterialId = UidGenerator::instance().generateUid().toStdString();
    copy.commodityExtraType = GoodsLineKind::main;
    // A label reading may have kept the list price beside the label's price.
    if (!copy.originalSellPrice || copy.originalSellPrice->isZero()) GoodsCommonHandler::initSingleGoodsInfo(copy);
    GoodsCommonHandler::updateCommoditySalePrice(copy, memberLogin());
    GoodsCommonHandler::updateRelationChargingItems(copy);
    // Not merged: the line stays separate even when the same goods is in the cart already.
    auto adding = addCopy(std::move(copy), false);
    co_return co_await std::move(adding);
}

// Weighed goods whose number is missing, 0 or negative ask for a weight through weightAsker; a
// weight of 0.333 already read from a label is kept. Other goods without a number count as 1, but
// a number given is not changed here. False means that the line must not be added, as there is no
// dialog or no weight was given.
QCoro::Task<bool> ShopCartForRetailController::settleQuantity(GoodsBean& copy)
{
    const bool weighed = GoodsTypes::weighed(copy.type);
    if (weighed && copy.number.value_or(0).sign() <= 0) {
        if (!weightAsker) {
            MLog::d("ShopCartForRetailController: no weight dialog for weighed goods");
            co_return false;
        }
        auto asking = weightAsker(copy);
        const std::optional<double> weight = co_await std::move(asking);
        if (!weight) co_return false;
        copy.number = Amount::fromReal(*weight);
    } else if (!copy.number) {
        copy.number = 1;
    }
    co_return true;
}

QCoro::Task<bool> ShopCartForRetailController::addCopy(GoodsBean copy, bool merge)
{
    // The weight dialog may have outlived the cart: the line goes in only while it is there.
    auto settling =
        continueWhileAlive(this, settleQuantity(copy), [&copy, merge](ShopCartForRetailController* self, bool settled) {
            return settled && self->insertLine(std::move(copy), merge);
        });
    // Awaited here rather than returned, because settleQuantity and the continuation both refer to
    // copy, which lives in this frame.
    co_return co_await std::move(settling);
}

// True means that the line must stay out and the cashier has been told already, so callers stop
// without a message of their own.
bool ShopCartForRetailController::refuseLine(const GoodsBean& line)
{
    const std::optional<QString> refusal = GoodsCommonHandler::saleLineRefusal(line);
    if (!refusal) return false;
    MLog::d(QStringLiteral("ShopCartForRetailController: refused goods ") + *refusal);
    ToastMan::show(*refusal);
    return true;
}

bool ShopCartForRetailController::insertLine(GoodsBean copy, bool merge)
{
    // Checked again with the quantity and the price the rules gave it.
    if (refuseLine(copy)) return false;
    // The newest line leads: a merged line moves to the front, a new one comes in there.
    const std::optional<CartLineKey> sameKey = merge ? m_lines.findByGoodsId(copy.id, true) : std::nullopt;
    if (sameKey) {
        const GoodsBean& same = *m_lines.line(*sameKey);
        // The sum is tried on a copy, so that a refused total leaves the cart's line as it was:
        // with 2 in the cart and 3 added, a line of 5 is checked first.
        GoodsBean merged = same;
        merged.number = same.number.value_or(0) + copy.number.value_or(0);
        if (refuseLine(merged)) return false;
        GoodsBean* own = m_lines.edit(*sameKey);
        GoodsCommonHandler::updateGoodsOperationTime(*own);
        // The cart's line keeps its own price and local id; from the added copy only the quantity
        // is taken.
        own->number = own->number.value_or(0) + copy.number.value_or(0);
        m_lines.moveToFront(*sameKey);
    } else {
        GoodsCommonHandler::updateGoodsOperationTime(copy);
        m_lines.insertFront(std::move(copy));
    }
    update();
    return true;
}

bool ShopCartForRetailController::addBatch(std::vector<GoodsBean> lines)
{
    // A damaged store may hold a line that adding would refuse: the order is
    // taken back whole or not at all.
    for (const GoodsBean& line : lines)
        if (refuseLine(line)) return false;
    // One stamp for the whole batch, so that the restored order keeps its line order.
    if (!lines.empty()) GoodsCommonHandler::updateGoodsOperationTime(lines.front());
    // An empty batch never reaches lines.front() here, as the loop has nothing to run over.
    for (GoodsBean& line : lines) line.operationTime = lines.front().operationTime;
    m_lines.insertFront(std::move(lines));
    // Stored member prices may belong to an earlier log-in, so they start again from the original
    // price. This covers the lines that were in the cart before the batch as well.
    cleanGoodsMemberDiscountInfo();
    update();
    return true;
}

// Removes one line and tells whether it was there. A local id decides when the line has one, and
// keyOf finds the line otherwise; a line without a goods id is never removed.
bool ShopCartForRetailController::removeOneById(const GoodsBean& line)
{
    if (!line.id) return false;
    std::optional<CartLineKey> key;
    if (line.addMaterialId) {
        key = m_lines.findByLocalId(line.addMaterialId);
        // A local id found on a line of other goods counts as not found, so the wrong line is not
        // removed.
        if (key && m_lines.line(*key)->id != line.id) key.reset();
    } else {
        key = m_lines.keyOf(line);
    }
    if (!key) return false;
    m_lines.remove(*key);
    update();
    return true;
}

// With notify false the removal is neither committed nor announced; the caller finishes its
// changes with update.
bool ShopCartForRetailController::removeOneByLocalId(const std::optional<std::string>& localId, bool notify)
{
    const std::optional<CartLineKey> key = m_lines.findByLocalId(localId);
    if (!key) return false;
    m_lines.remove(*key);
    if (notify) update();
    return true;
}

// Hands out the cart's own line for editing in place, null when no line has that id. Nothing is
// published here: observers and the display learn of the edit at the next update.
GoodsBean* ShopCartForRetailController::lineByLocalId(const std::optional<std::string>& localId)
{
    const std::optional<CartLineKey> key = m_lines.findByLocalId(localId);
    return key ? m_lines.edit(*key) : nullptr;
}

// ---- reading ------------------------------------------------------------------

std::vector<GoodsBean> ShopCartForRetailController::findSettleGoodsList() const
{
    // Full copies, so the list stays valid when the cart changes afterwards.
    std::vector<GoodsBean> settle;
    for (const GoodsBean* line : settleLines()) settle.push_back(*line);
    return settle;
}

// All main lines come first, then the add-ons in the order of their main lines: A with x and B
// with y give A, B, x, y. The pointers reach into the cart, so use them before it changes and do
// not keep them across an await.
std::vector<const GoodsBean*> ShopCartForRetailController::settleLines() const
{
    std::vector<const GoodsBean*> settle;
    settle.reserve(m_lines.size());
    for (const GoodsBean& line : m_lines.lines()) settle.push_back(&line);
    for (const GoodsBean& line : m_lines.lines())
        if (line.chargings)
            for (const GoodsBean& addOn : *line.chargings) settle.push_back(&addOn);
    return settle;
}

Amount ShopCartForRetailController::getPaidAmount() const
{
    return m_lines.totals().withAddOns;
}

Amount ShopCartForRetailController::getOrderPaidAmount() const
{
    // The deduction comes off the sum that includes the add-ons: lines of 50.00 with a deduction
    // of 5.00 leave 45.00.
    return getPaidAmount() - (m_member ? m_member->deductionAmount.peek() : Amount());
}

Amount ShopCartForRetailController::getGoodsNumber() const
{
    return m_lines.totals().pieces;
}

// ---- notification -------------------------------------------------------------

void ShopCartForRetailController::clean()
{
    // Empties the lines, the guide and the number plate; the member's log-in is not touched here.
    m_lines.clear();
    shoppingGuide.reset();
    // The display hears of the emptied cart once, below.
    m_cleaning = true;
    numberPlate.set(QString());
    m_cleaning = false;
    // One change for observers: from whatever it was straight to 1.
    m_lines.commit();
    version.update([](int& value) { value = 1; });
    sendMessage2SubScreen();
}

void ShopCartForRetailController::update()
{
    // Committed before version changes, so that observers woken by it find the new state in place.
    m_lines.commit();
    version.update([](int& value) { ++value; });
    sendMessage2SubScreen();
}

ShopCartOrderInfoMessage ShopCartForRetailController::subScreenHead() const
{
    ShopCartOrderInfoMessage message;
    if (const MemberInfoBean* member = m_member ? m_member->loggedInMember() : nullptr) {
        message.memberPhone = member->phone;
        message.point = member->point;
    }
    message.cardNumber = numberPlate.peek().toStdString();
    if (shoppingGuide) message.waiterName = shoppingGuide->assistantStaff;
    // Set even for an empty cart, because subScreenMessage fills the list through this optional
    // without testing it.
    message.commodities.emplace();
    message.totalAmount = m_lines.totals().amount.toReal();
    return message;
}

ShopCartOrderInfoMessage ShopCartForRetailController::subScreenMessage() const
{
    ShopCartOrderInfoMessage message = subScreenHead();
    message.commodities->reserve(m_lines.size());
    for (const GoodsBean& line : m_lines.lines()) message.commodities->push_back(displayGoodsOf(line));
    return message;
}

std::string ShopCartForRetailController::subScreenText() const
{
    return writeSubScreenText();
}

// Writes the head anew and hands the lines to m_displayTexts one by one with their keys. The text
// returned is a reference; subScreenText gives a copy to callers who want to keep it.
const std::string& ShopCartForRetailController::writeSubScreenText() const
{
    const std::string head = SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, subScreenHead()).toText();
    return m_displayTexts.message(head, [this](const CartDisplayTexts::LineSink& sink) {
        m_lines.forEachLine([&](CartLineKey key, const GoodsBean& line) { sink(m_lines, key, line); });
    });
}

void ShopCartForRetailController::sendMessage2SubScreen() const
{
    // The text is written by the callback and not here, so the message shows the cart as it stands
    // when it is sent.
    m_displayTexts.sendAtTurnEnd(this, [this]() -> const std::string& { return writeSubScreenText(); });
}

void ShopCartForRetailController::showLoading() const
{
    // A cart without a loading proxy simply works without the overlay.
    if (loadingProxy) loadingProxy->showLoading();
}

void ShopCartForRetailController::hideLoading() const
{
    if (loadingProxy) loadingProxy->hideLoading();
}

// ---- promotion check ----------------------------------------------------------

QCoro::Task<std::optional<std::vector<GoodsBean>>> ShopCartForRetailController::queryGoodsActivityInfo()
{
    auto checking = continueWhileAlive(
        this, checkActivities(true),
        [](ShopCartForRetailController* self, ActivityCheck check) -> std::optional<std::vector<GoodsBean>> {
            // None means that there was nothing to check. An empty list means that the check was
            // made and no line changed, which is also the result of a failed request.
            if (!check.checked) return std::nullopt;
            self->update();
            return std::move(check.changed);
        });
    co_return co_await std::move(checking);
}

// Asks the server about the promotions of the lines and applies the answer, but leaves the update
// to its callers. With toastFailure false a failed request is only logged.
QCoro::Task<ShopCartForRetailController::ActivityCheck> ShopCartForRetailController::checkActivities(bool toastFailure)
{
    ActivityCheck check;
    std::vector<const GoodsBean*> lines;
    lines.reserve(m_lines.size());
    for (const GoodsBean& line : m_lines.lines()) lines.push_back(&line);
    // The parameters are built before any waiting, so the line pointers are not needed once the
    // request runs.
    CheckGoodsActivityInfoParam param =
        CheckGoodsActivityInfoParam::fromLines(memberLogin(), Global::getShopId(), lines);
    // Nothing to ask about: no request is sent and the check is not marked as made.
    if (!param.commodityBases || param.commodityBases->empty()) co_return check;
    check.checked = true;

    // outcomeOf turns a failed request into a value, so the continuation runs in either case and
    // can deal with the failure.
    auto checking =
        continueWhileAlive(this, outcomeOf(ShopCartCheckService::makeUpActivityPos(std::move(param))),
                           [check, toastFailure](ShopCartForRetailController* self,
                                                 TaskOutcome<std::optional<PromotionCheckAnswer>> answer) mutable {
                               return self->takeActivityResults(std::move(check), toastFailure, std::move(answer));
                           });
    co_return co_await std::move(checking);
}

ShopCartForRetailController::ActivityCheck ShopCartForRetailController::takeActivityResults(
    ActivityCheck check, bool toastFailure, TaskOutcome<std::optional<PromotionCheckAnswer>> answer)
{
    if (answer.failure) {
        check.failed = true;
        try {
            // Rethrown only to read its text for the log; the toast below takes the stored failure
            // itself.
            std::rethrow_exception(answer.failure);
        } catch (const std::exception& error) {
            MLog::d(QStringLiteral("活动校验失败 = ") + QString::fromUtf8(error.what()));
        }
        if (toastFailure) ToastMan::showErrorMessage(answer.failure);
        return check;
    }
    // The answer held no list of results: the check counts as made, with every line left as it is.
    if (!answer.value) return check;
    const PromotionCheckAnswer& results = *answer.value;

    // Applied to the lines in the cart now; a line removed meanwhile is not
    // found. Each result goes to the newest line of its goods.
    std::unordered_map<int64_t, CartLineKey> newestOfGoods;
    m_lines.forEachLine([&newestOfGoods](CartLineKey key, const GoodsBean& line) {
        // emplace keeps the first entry for a goods, and the newest line leads the cart, so the
        // older of two lines of one goods is passed over.
        if (line.id) newestOfGoods.emplace(*line.id, key);
    });
    const bool member = memberLogin();
    std::vector<GoodsBean> changed;
    std::vector<std::string> refused;
    // Goods whose record did not read keep their promotion, as refused figures do.
    for (int64_t goods : results.unreadableGoods) {
        const auto found = newestOfGoods.find(goods);
        if (found != newestOfGoods.end()) refused.push_back(m_lines.line(found->second)->name.value_or(std::string()));
    }
    for (const CheckActivityResult& result : results.records) {
        if (!result.id) continue;
        const auto found = newestOfGoods.find(*result.id);
        if (found == newestOfGoods.end()) continue;
        const CartLineKey key = found->second;
        // A result that matches the line is skipped, so it neither edits the line nor appears
        // among the changed ones.
        if (!result.differsFrom(*m_lines.line(key))) continue;
        // A promotion that would give the line a figure it may not hold leaves it as it is.
        GoodsBean taken = *m_lines.line(key);
        if (!GoodsCommonHandler::takeActivity(taken, result, member)) {
            refused.push_back(taken.name.value_or(std::string()));
            continue;
        }
        *m_lines.edit(key) = taken;
        // Moved from only after the cart's line has received its copy.
        changed.push_back(std::move(taken));
    }
    // All refused goods go into one message instead of a toast for each.
    if (const std::optional<QString> refusal =
            GoodsCommonHandler::priceAnswerRefusal(refused, results.unreadableUnnamed))
        ToastMan::show(*refusal);
    check.changed = std::move(changed);
    return check;
}

// ---- member re-pricing --------------------------------------------------------

void ShopCartForRetailController::onMemberChanged()
{
    const bool login = memberLogin();
    std::optional<std::string> identity = cartMemberIdentity(m_member->loggedInMember());
    // A log-in that replaces another member re-prices as well: the flag stays true.
    if (login == m_pricedLogin && identity == m_pricedMember) return;
    // Recorded before the re-pricing starts, so another notice about the same member does not
    // start a second one.
    m_pricedLogin = login;
    m_pricedMember = std::move(identity);
    // Not awaited; a newer member change makes this one's member prices stale.
    repriceForMember(login, ++m_memberGeneration);
}

// A log-in fetches member prices from the server, a log-out resets them on the spot; both then go
// through finishRepricing, which ends the loading display.
QCoro::Task<> ShopCartForRetailController::repriceForMember(bool login, quint64 generation)
{
    // Left before showLoading, since hideLoading is only reached through finishRepricing.
    if (isEmpty()) co_return;
    showLoading();
    if (login) {
        auto pricing =
            continueWhileAlive(this, applyMemberPrices(generation), [](ShopCartForRetailController* self, bool priced) {
                // takeMemberPrices gives false only for a failed request that it has already
                // shown, so the negated value tells finishRepricing that a message is out.
                return self->finishRepricing(!priced);
            });
        co_await std::move(pricing);
    } else {
        cleanGoodsMemberDiscountInfo();
        auto finishing = finishRepricing(false);
        co_await std::move(finishing);
    }
}

QCoro::Task<> ShopCartForRetailController::finishRepricing(bool toasted)
{
    // One failure, one message: the promotion check stays quiet after a failed member check.
    auto checking =
        continueWhileAlive(this, checkActivities(!toasted), [](ShopCartForRetailController* self, ActivityCheck) {
            // Reached after a failed promotion check too, so the overlay does not stay up. The
            // update then publishes the price changes of both steps together.
            self->hideLoading();
            self->update();
        });
    co_await std::move(checking);
}

QCoro::Task<bool> ShopCartForRetailController::applyMemberPrices(quint64 generation)
{
    const MemberInfoBean* member = m_member ? m_member->loggedInMember() : nullptr;
    // Add-ons are asked about like main lines. The pointers serve only to build the request and
    // the set of ids, both done before the await.
    const std::vector<const GoodsBean*> settle = settleLines();
    GoodsCheckParam param = GoodsCheckParam::fromLines(Global::getHqId(), Global::getShopId(),
                                                       member ? member->emlId : std::nullopt, settle);
    // The lines asked about, by local id: the answer is applied to them where
    // they still are, never to records that left the cart meanwhile.
    std::unordered_set<std::string> asked;
    asked.reserve(settle.size());
    for (const GoodsBean* line : settle)
        if (line->addMaterialId) asked.insert(*line->addMaterialId);

    auto checking =
        continueWhileAlive(this, outcomeOf(ShopCartCheckService::checkMemberPrices(std::move(param))),
                           [asked = std::move(asked), generation](ShopCartForRetailController* self,
                                                                  TaskOutcome<MemberPriceCheckAnswer> answer) {
                               return self->takeMemberPrices(asked, generation, std::move(answer));
                           });
    co_return co_await std::move(checking);
}

// Applies the member prices and returns false only for a failed request. An outdated answer gives
// true although it changes nothing, as no message was shown for it. If member A logs in as
// generation 1 and B replaces A as generation 2, the late answer for A still carries 1 and is
// dropped.
bool ShopCartForRetailController::takeMemberPrices(const std::unordered_set<std::string>& asked, quint64 generation,
                                                   TaskOutcome<MemberPriceCheckAnswer> answer)
{
    if (answer.failure) {
        try {
            std::rethrow_exception(answer.failure);
        } catch (const std::exception& error) {
            MLog::d(QStringLiteral("会员价校验失败 = ") + QString::fromUtf8(error.what()));
        }
        // Told as the table tells it; the promotion check that follows stays quiet.
        ToastMan::showErrorMessage(answer.failure);
        return false;
    }
    const MemberPriceCheckAnswer& results = answer.value;
    // The member changed again while this answer was on its way: its prices are not this member's.
    if (generation != m_memberGeneration || !memberLogin()) return true;

    // Points into results.records, which stays in place until this function returns.
    std::unordered_map<int64_t, const CheckGoodsAfterMemberLoginBean*> byGoods;
    for (const CheckGoodsAfterMemberLoginBean& result : results.records)
        if (result.commodityId) byGoods[*result.commodityId] = &result;  // a later answer for the goods wins
    // Terms that would give a line a figure it may not hold, or that did not
    // read, leave it as it is, told once.
    std::vector<std::string> refused;
    // Prices one line and tells whether it changed. A line added after the request has a local id
    // that was not asked about and is left alone.
    const auto apply = [&](GoodsBean& line) {
        if (!line.id || !line.addMaterialId || !asked.count(*line.addMaterialId)) return false;
        if (results.unreadableFor(line.id)) {
            // A price set by hand stays whatever the answer says.
            if (!line.isPriceEdit.value_or(false)) refused.push_back(line.name.value_or(std::string()));
            return false;
        }
        const auto found = byGoods.find(*line.id);
        // Goods that the answer does not mention keep their price without any message.
        if (found == byGoods.end()) return false;
        if (GoodsCommonHandler::setCommodityDisscountInfo(line, *found->second, true)) return true;
        refused.push_back(line.name.value_or(std::string()));
        return false;
    };
    m_lines.editEach([&](GoodsBean& line) {
        bool changed = apply(line);
        // apply stands first in the condition on purpose: with changed in front, a changed main
        // line would keep its add-ons from being priced. A changed add-on also marks its main line
        // as changed.
        if (line.chargings)
            for (GoodsBean& addOn : *line.chargings) changed = apply(addOn) || changed;
        return changed;
    });
    if (const std::optional<QString> refusal =
            GoodsCommonHandler::priceAnswerRefusal(refused, results.unreadableUnnamed))
        ToastMan::show(*refusal);
    return true;
}

// Takes member terms off the lines without publishing it; addBatch and finishRepricing call update
// afterwards.
void ShopCartForRetailController::cleanGoodsMemberDiscountInfo()
{
    const bool member = memberLogin();
    m_lines.editEach([member](GoodsBean& line) {
        // No-code goods keep their prices and are reported as unchanged.
        if (line.isNoCode.value_or(false)) return false;
        line.memberDiscount = 100;
        // Back to the original price before the sale price and the discount amount are worked out
        // again, so neither is left over from the former terms.
        line.memberPrice = line.originalSellPrice;
        GoodsCommonHandler::updateCommoditySalePrice(line, member);
        GoodsCommonHandler::updateCommodityDisscountAmount(line);
        return true;
    });
}
