#include "routes/cashier/retail/shop_cart_for_retail_controller.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

#include "common/global.h"
#include "common/native_method_channel.h"
#include "framework/dependency_container.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/while_alive.h"
#include "http/http_error.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/common/handler/goods_common_handler.h"
#include "routes/cashier/retail/service/shop_cart_check_service.h"
#include "utils/log_util.h"
#include "utils/uid_generator.h"

namespace {

// Who the lines are priced for: the member's id, else its phone or card.
std::optional<std::string> cartMemberIdentity(const MemberInfoBean* member)
{
    if (!member) return std::nullopt;
    if (member->id) return std::to_string(*member->id);
    if (member->phone) return "phone:" + *member->phone;
    return "card:" + member->cardNo.value_or("");
}

// Moves the line at `index` to the front, keeping the order of the others, so
// that after the stable sort it leads the lines stamped in the same millisecond.
void moveCartLineToFront(std::vector<GoodsBean>& lines, std::size_t index)
{
    std::rotate(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(index),
                lines.begin() + static_cast<std::ptrdiff_t>(index) + 1);
}

} // namespace

ShopCartForRetailController::ShopCartForRetailController(QObject* parent)
    : Controller(parent), m_member(Di::find<MemberController>())
{
    if (!m_member) MLog::d("ShopCartForRetailController: no MemberController registered");
    if (m_member) {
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

// ---- adding, removing ---------------------------------------------------------

QCoro::Task<bool> ShopCartForRetailController::add(GoodsBean goods)
{
    if (refuseLine(goods)) co_return false;
    GoodsBean copy = GoodsBean::from(goods);
    copy.addMaterialId = UidGenerator::instance().generateUid().toStdString();
    copy.commodityExtraType = 1;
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
    copy.commodityExtraType = 1;
    // A label reading may have kept the list price beside the label's price.
    if (!copy.originalSellPrice || *copy.originalSellPrice == 0.0) GoodsCommonHandler::initSingleGoodsInfo(copy);
    GoodsCommonHandler::updateCommoditySalePrice(copy, memberLogin());
    GoodsCommonHandler::updateRelationChargingItems(copy);
    auto adding = addCopy(std::move(copy), false);
    co_return co_await std::move(adding);
}

QCoro::Task<bool> ShopCartForRetailController::settleQuantity(GoodsBean& copy)
{
    const bool weighed = copy.type == 2;
    if (weighed && copy.number.value_or(0.0) <= 0.0) {
        if (!weightAsker) {
            MLog::d("ShopCartForRetailController: no weight dialog for weighed goods");
            co_return false;
        }
        auto asking = weightAsker(copy);
        const std::optional<double> weight = co_await std::move(asking);
        if (!weight) co_return false;
        copy.number = *weight;
    } else if (!copy.number) {
        copy.number = 1.0;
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
    co_return co_await std::move(settling);
}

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
    GoodsBean* same = merge ? GoodsCommonHandler::findGoodsById(m_goodsLines, copy.id, true) : nullptr;
    if (same) {
        GoodsBean merged = *same;
        merged.number = same->number.value_or(0.0) + copy.number.value_or(0.0);
        if (refuseLine(merged)) return false;
        GoodsCommonHandler::updateGoodsOperationTime(*same);
        // Quantities of merged lines add as plain reals.
        same->number = same->number.value_or(0.0) + copy.number.value_or(0.0);
        moveCartLineToFront(m_goodsLines, static_cast<std::size_t>(same - m_goodsLines.data()));
    } else {
        GoodsCommonHandler::updateGoodsOperationTime(copy);
        m_goodsLines.insert(m_goodsLines.begin(), std::move(copy));
    }
    sort();
    update();
    return true;
}

void ShopCartForRetailController::addBatch(std::vector<GoodsBean> lines)
{
    // One stamp for the whole batch, so that the restored order keeps its line order.
    if (!lines.empty()) GoodsCommonHandler::updateGoodsOperationTime(lines.front());
    for (GoodsBean& line : lines) line.operationTime = lines.front().operationTime;
    m_goodsLines.insert(m_goodsLines.begin(), std::make_move_iterator(lines.begin()),
                        std::make_move_iterator(lines.end()));
    cleanGoodsMemberDiscountInfo();
    sort();
    update();
}

bool ShopCartForRetailController::removeOneById(const GoodsBean& line)
{
    if (!line.id) return false;
    const auto it = std::find_if(m_goodsLines.begin(), m_goodsLines.end(), [&](const GoodsBean& own) {
        if (line.addMaterialId) return own.addMaterialId == line.addMaterialId && own.id == line.id;
        return &own == &line;
    });
    if (it == m_goodsLines.end()) return false;
    m_goodsLines.erase(it);
    sort();
    update();
    return true;
}

bool ShopCartForRetailController::removeOneByLocalId(const std::optional<std::string>& localId, bool notify)
{
    const GoodsBean* found = GoodsCommonHandler::findGoodsByLocalId(m_goodsLines, localId);
    if (!found) return false;
    m_goodsLines.erase(m_goodsLines.begin() + (found - m_goodsLines.data()));
    sort();
    if (notify) update();
    return true;
}

GoodsBean* ShopCartForRetailController::lineByLocalId(const std::optional<std::string>& localId)
{
    return GoodsCommonHandler::findGoodsByLocalId(m_goodsLines, localId);
}

void ShopCartForRetailController::sort()
{
    std::stable_sort(m_goodsLines.begin(), m_goodsLines.end(), [](const GoodsBean& a, const GoodsBean& b) {
        return a.operationTime.value_or(0) > b.operationTime.value_or(0);
    });
}

// ---- reading ------------------------------------------------------------------

std::vector<GoodsBean> ShopCartForRetailController::findSettleGoodsList() const
{
    std::vector<GoodsBean> settle(m_goodsLines);
    for (const GoodsBean& line : m_goodsLines)
        if (line.chargings) settle.insert(settle.end(), line.chargings->begin(), line.chargings->end());
    return settle;
}

Amount ShopCartForRetailController::getPaidAmount() const
{
    Amount paid;
    for (const GoodsBean& line : m_goodsLines) {
        paid += GoodsCommonHandler::amountOf(line.sellPrice) * GoodsCommonHandler::amountOf(line.number);
        if (!line.chargings) continue;
        for (const GoodsBean& addOn : *line.chargings)
            paid += GoodsCommonHandler::amountOf(addOn.sellPrice) * GoodsCommonHandler::amountOf(addOn.number);
    }
    return paid;
}

Amount ShopCartForRetailController::getOrderPaidAmount() const
{
    return getPaidAmount() - (m_member ? m_member->deductionAmount.peek() : Amount());
}

Amount ShopCartForRetailController::getGoodsNumber() const
{
    Amount pieces;
    for (const GoodsBean& line : m_goodsLines) {
        pieces += line.type == 2 ? Amount(1) : GoodsCommonHandler::amountOf(line.number);
        if (!line.chargings) continue;
        for (const GoodsBean& addOn : *line.chargings) pieces += GoodsCommonHandler::amountOf(addOn.number);
    }
    return pieces;
}

// ---- notification -------------------------------------------------------------

void ShopCartForRetailController::clean()
{
    m_goodsLines.clear();
    shoppingGuide.reset();
    // The display hears of the emptied cart once, below.
    m_cleaning = true;
    numberPlate.set(QString());
    m_cleaning = false;
    // One change for observers: from whatever it was straight to 1.
    version.update([](int& value) { value = 1; });
    sendMessage2SubScreen();
}

void ShopCartForRetailController::update()
{
    version.update([](int& value) { ++value; });
    sendMessage2SubScreen();
}

ShopCartOrderInfoMessage ShopCartForRetailController::subScreenMessage() const
{
    ShopCartOrderInfoMessage message;
    if (const MemberInfoBean* member = m_member ? m_member->loggedInMember() : nullptr) {
        message.memberPhone = member->phone;
        message.point = member->point;
    }
    message.cardNumber = numberPlate.peek().toStdString();
    if (shoppingGuide) message.waiterName = shoppingGuide->assistantStaff;
    std::vector<SettleOrderGoodsInfo> commodities;
    commodities.reserve(m_goodsLines.size());
    Amount total;
    for (const GoodsBean& line : m_goodsLines) {
        const Amount lineTotal =
            GoodsCommonHandler::amountOf(line.sellPrice) * GoodsCommonHandler::amountOf(line.number);
        total += lineTotal;
        SettleOrderGoodsInfo goods;
        goods.name = line.name;
        goods.price = line.sellPrice;
        goods.count = line.number;
        goods.totalPrice = lineTotal.toReal();
        goods.type = line.type;
        goods.imageUrl = line.resUrl;
        commodities.push_back(std::move(goods));
    }
    message.commodities = std::move(commodities);
    message.totalAmount = total.toReal();
    return message;
}

void ShopCartForRetailController::sendMessage2SubScreen() const
{
    const SubScreenMessage message = SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, subScreenMessage());
    // Not awaited: without a customer display the call ends quietly.
    NativeMethodChannel::getInstance().dispatchBusinessMessageToSubScreen(QString::fromStdString(message.toText()));
}

void ShopCartForRetailController::showLoading() const
{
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
            if (!check.checked) return std::nullopt;
            self->update();
            return std::move(check.changed);
        });
    co_return co_await std::move(checking);
}

QCoro::Task<ShopCartForRetailController::ActivityCheck> ShopCartForRetailController::checkActivities(
    bool toastFailure)
{
    ActivityCheck check;
    CheckGoodsActivityInfoParam param =
        CheckGoodsActivityInfoParam::fromLines(memberLogin(), Global::getShopId(), m_goodsLines);
    if (!param.commodityBases || param.commodityBases->empty()) co_return check;
    check.checked = true;

    auto checking = continueWhileAlive(
        this, outcomeOf(ShopCartCheckService::makeUpActivityPos(std::move(param))),
        [check, toastFailure](ShopCartForRetailController* self,
                              TaskOutcome<std::optional<std::vector<CheckActivityResult>>> answer) mutable {
            return self->takeActivityResults(std::move(check), toastFailure, std::move(answer));
        });
    co_return co_await std::move(checking);
}

ShopCartForRetailController::ActivityCheck ShopCartForRetailController::takeActivityResults(
    ActivityCheck check, bool toastFailure, TaskOutcome<std::optional<std::vector<CheckActivityResult>>> answer)
{
    if (answer.failure) {
        check.failed = true;
        try {
            std::rethrow_exception(answer.failure);
        } catch (const HttpError& error) {
            if (toastFailure) ToastMan::show(error.message);
        } catch (const std::exception& error) {
            MLog::d(QStringLiteral("活动校验失败 = ") + QString::fromUtf8(error.what()));
        }
        return check;
    }
    const std::optional<std::vector<CheckActivityResult>>& results = answer.value;
    if (!results) return check;

    // Applied to the lines in the cart now; a line removed meanwhile is not found.
    const bool member = memberLogin();
    std::vector<GoodsBean> changed;
    for (const CheckActivityResult& result : *results) {
        GoodsBean* line = GoodsCommonHandler::findGoodsById(m_goodsLines, result.id);
        if (!line || !result.differsFrom(*line)) continue;
        result.applyTo(*line);
        GoodsCommonHandler::updateCommoditySalePrice(*line, member);
        GoodsCommonHandler::updateCommodityDisscountAmount(*line);
        changed.push_back(*line);
    }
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
    m_pricedLogin = login;
    m_pricedMember = std::move(identity);
    // Not awaited; a newer member change makes this one's member prices stale.
    repriceForMember(login, ++m_memberGeneration);
}

QCoro::Task<> ShopCartForRetailController::repriceForMember(bool login, quint64 generation)
{
    if (isEmpty()) co_return;
    showLoading();
    if (login) {
        auto pricing = continueWhileAlive(
            this, applyMemberPrices(generation),
            [](ShopCartForRetailController* self, bool priced) { return self->finishRepricing(!priced); });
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
            self->hideLoading();
            self->update();
        });
    co_await std::move(checking);
}

QCoro::Task<bool> ShopCartForRetailController::applyMemberPrices(quint64 generation)
{
    const MemberInfoBean* member = m_member ? m_member->loggedInMember() : nullptr;
    const std::vector<GoodsBean> settle = findSettleGoodsList();
    GoodsCheckParam param = GoodsCheckParam::fromLines(Global::getHqId(), Global::getShopId(),
                                                       member ? member->emlId : std::nullopt, settle);
    // The lines asked about, by local id: the answer is applied to them where
    // they still are, never to records that left the cart meanwhile.
    std::set<std::string> asked;
    for (const GoodsBean& line : settle)
        if (line.addMaterialId) asked.insert(*line.addMaterialId);

    auto checking = continueWhileAlive(
        this, outcomeOf(ShopCartCheckService::checkMemberPrices(std::move(param))),
        [asked = std::move(asked), generation](ShopCartForRetailController* self,
                                               TaskOutcome<std::vector<CheckGoodsAfterMemberLoginBean>> answer) {
            return self->takeMemberPrices(asked, generation, std::move(answer));
        });
    co_return co_await std::move(checking);
}

bool ShopCartForRetailController::takeMemberPrices(const std::set<std::string>& asked, quint64 generation,
                                                   TaskOutcome<std::vector<CheckGoodsAfterMemberLoginBean>> answer)
{
    if (answer.failure) {
        try {
            std::rethrow_exception(answer.failure);
        } catch (const HttpError& error) {
            ToastMan::show(error.message);
            return false;
        } catch (const std::exception& error) {
            MLog::d(QStringLiteral("会员价校验失败 = ") + QString::fromUtf8(error.what()));
        }
        return true;
    }
    const std::vector<CheckGoodsAfterMemberLoginBean>& results = answer.value;
    // The member changed again while this answer was on its way: its prices are not this member's.
    if (generation != m_memberGeneration || !memberLogin()) return true;

    std::unordered_map<int64_t, const CheckGoodsAfterMemberLoginBean*> byGoods;
    for (const CheckGoodsAfterMemberLoginBean& result : results)
        if (result.commodityId) byGoods[*result.commodityId] = &result; // a later answer for the goods wins
    const auto apply = [&](GoodsBean& line) {
        if (!line.id || !line.addMaterialId || !asked.count(*line.addMaterialId)) return;
        const auto found = byGoods.find(*line.id);
        if (found != byGoods.end()) GoodsCommonHandler::setCommodityDisscountInfo(line, *found->second, true);
    };
    for (GoodsBean& line : m_goodsLines) {
        apply(line);
        if (line.chargings)
            for (GoodsBean& addOn : *line.chargings) apply(addOn);
    }
    return true;
}

void ShopCartForRetailController::cleanGoodsMemberDiscountInfo()
{
    const bool member = memberLogin();
    for (GoodsBean& line : m_goodsLines) {
        if (line.isNoCode.value_or(false)) continue;
        line.memberDiscount = 100.0;
        line.memberPrice = line.originalSellPrice;
        GoodsCommonHandler::updateCommoditySalePrice(line, member);
        GoodsCommonHandler::updateCommodityDisscountAmount(line);
    }
}
