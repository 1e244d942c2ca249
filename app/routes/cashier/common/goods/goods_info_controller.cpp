/*
 * Prepares one goods line from a cart line or a scan answer and gives back the finished line. The
 * constructor copies the start values, and load() then brings in specifications, add-ons and
 * tastes. Price, quantity, remark, tastes and add-ons are edited in fields beside goodsBean, and
 * the edits made by the methods here are announced with changed(). Only confirm() merges those
 * fields into a line. Answers to requests arrive in the take... methods, which run only while the
 * controller exists.
 */
#include "routes/cashier/common/goods/goods_info_controller.h"

#include <algorithm>

#include "enums/desk_order_codes.h"
#include "enums/goods_codes.h"
#include "framework/dependency_container.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/member/member_controller.h"
#include "routes/common/service/goods_list_service.h"
#include "routes/cashier/common/goods/goods_pane_cart.h"
#include "routes/cashier/common/handler/taste_handler.h"
#include "routes/cashier/retail/retail_till.h"
#include "models/amount.h"

// A given line wins over a scan answer, since that branch returns early. Without a line a new one
// is started with quantity 1 and price 0, and it has no id until a full choice of specifications
// has fetched the goods.
GoodsInfoController::GoodsInfoController(IndustryMode industryMode, std::optional<GoodsBean> line,
                                         std::optional<ScanCodeQueryResultBean> scanCodeResult,
                                         CommonLoadingProxy loading, QObject* parent, GoodsPaneCart::Lines cartLines)
    : QObject(parent), industryMode(industryMode), scanCodeResult(std::move(scanCodeResult)),
      m_loading(std::move(loading)), m_cartLines(std::move(cartLines))
{
    if (line) {
        goodsBean = std::move(*line);
        // Keeps the id of the cart line being edited, because a change of specification replaces
        // goodsBean with other goods.
        goodsBean.beforeEditSpecMaterialId = goodsBean.addMaterialId;
        goodsPrice = goodsBean.sellPrice.value_or(0);
        goodsNumber = goodsBean.number.value_or(0);
        remark = goodsBean.remark;
        openedGoodsId = goodsBean.id;
        return;
    }
    // `this->` is needed here: the parameter of the same name has already been moved from and
    // hides the member.
    if (this->scanCodeResult) {
        goodsBean.name = this->scanCodeResult->commodityName;
        goodsBean.barcode = this->scanCodeResult->barcode;
    }
    goodsBean.number = 1;
    // A retail line's state would read as a checked-out dish at a table:
    // scanned goods there are a new, unsent dish.
    goodsBean.orderStatus = industryMode == IndustryMode::restaurant ? DeskDishState::notSent : RetailLineState::rungUp;
    goodsBean.newAdd = true;
    goodsBean.sellPrice = 0;
    goodsBean.originalSellPrice = 0;
    goodsPrice = 0;
    goodsNumber = 1;
}

// Empty when there is no member controller, no logged-in member or no level on the member; the
// goods queries are then sent without a level.
std::optional<int64_t> GoodsInfoController::memberLevel() const
{
    const MemberController* member = Di::find<MemberController>();
    const MemberInfoBean* loggedIn = member ? member->loggedInMember() : nullptr;
    return loggedIn ? loggedIn->emlId : std::nullopt;
}

// A scan answer already carries specifications and add-ons, so it needs no request. Otherwise the
// goods type decides which query runs. Tastes follow as a continuation tied to the controller's
// life, and nothing after the awaits uses members, because the page may have closed meanwhile.
QCoro::Task<> GoodsInfoController::load()
{
    if (scanCodeResult) {
        handleScanMoreSpecsGoodsSpecsAndRelation();
        queryTasteDataSource();
    } else if (GoodsTypes::withSpecifications(goodsBean.type)) {
        auto specs = continueWhileAlive(this, querySpecsAndRelationGoods(), &GoodsInfoController::queryTasteDataSource);
        co_await std::move(specs);
    } else {
        auto relations = continueWhileAlive(this, queryRelationGoods(), &GoodsInfoController::queryTasteDataSource);
        co_await std::move(relations);
    }
}

void GoodsInfoController::takeRelationGoods(const std::vector<GoodsBaseBean>& associated)
{
    for (const GoodsBaseBean& goods : associated) {
        GoodsBean relation = GoodsBean::from(goods);
        // Each add-on starts at 0, and updateRelationGoods() afterwards puts back the quantities
        // the line already has.
        relation.number = 0;
        relation.originalSellPrice = relation.sellPrice;
        relationGoodsBeans.push_back(std::move(relation));
    }
    updateRelationGoods();
}

// Fills the same lists as takeSpecsAndRelationGoods(), but from the scan answer. currentSpecGroups
// stays empty, as no specification has been chosen yet.
void GoodsInfoController::handleScanMoreSpecsGoodsSpecsAndRelation()
{
    relationGoodsBeans.clear();
    allSpecGroups.clear();
    currentSpecGroups.clear();
    if (scanCodeResult->commShopSpecList) allSpecGroups = *scanCodeResult->commShopSpecList;
    if (scanCodeResult->associatedGoodsList && !scanCodeResult->associatedGoodsList->empty())
        takeRelationGoods(*scanCodeResult->associatedGoodsList);
    emit changed();
}

QCoro::Task<> GoodsInfoController::querySpecsAndRelationGoods()
{
    m_loading.showLoading();
    auto loaded = continueWhileAlive(
        this,
        goodsAnswerOf(GoodsListService::querySpecsAndRelationGoods(goodsBean.id, goodsBean.barcode, memberLevel())),
        &GoodsInfoController::takeSpecsAndRelationGoods);
    co_await std::move(loaded);
}

void GoodsInfoController::takeSpecsAndRelationGoods(GoodsAnswer<std::optional<GoodsSpecModel>> loaded)
{
    // Hidden before the failure check, so the indicator shown by querySpecsAndRelationGoods() goes
    // away on both outcomes. A failure leaves the lists as they were, while a successful answer
    // without a value empties them.
    m_loading.hideLoading();
    if (loaded.failure) {
        ToastMan::show(*loaded.failure);
        return;
    }
    std::optional<GoodsSpecModel>& answer = loaded.value;
    relationGoodsBeans.clear();
    allSpecGroups.clear();
    currentSpecGroups.clear();
    if (answer) {
        // Has to run before the groups are copied out below, or the copies would lack the marks it
        // sets.
        answer->markChosenSpecs();
        if (answer->commShopSpecList) allSpecGroups = *answer->commShopSpecList;
        if (answer->specs) currentSpecGroups = *answer->specs;
        if (answer->associatedGoodsList) takeRelationGoods(*answer->associatedGoodsList);
    }
    emit changed();
}

QCoro::Task<> GoodsInfoController::queryRelationGoods()
{
    auto loaded =
        continueWhileAlive(this, goodsAnswerOf(GoodsListService::queryRelationGoods(goodsBean.id, memberLevel())),
                           &GoodsInfoController::takeRelationGoodsAnswer);
    co_await std::move(loaded);
}

void GoodsInfoController::takeRelationGoodsAnswer(GoodsAnswer<std::vector<GoodsBean>> answer)
{
    if (answer.failure) {
        ToastMan::show(*answer.failure);
        return;
    }
    relationGoodsBeans.clear();
    // Unlike takeRelationGoods(), this keeps the quantities that came with the answer; only
    // add-ons found on the line are overwritten by updateRelationGoods().
    for (GoodsBean& relation : answer.value) {
        relation.originalSellPrice = relation.sellPrice;
        relationGoodsBeans.push_back(std::move(relation));
    }
    updateRelationGoods();
    emit changed();
}

// Matches by id, so relationGoodsBeans must be filled first. If the line has add-on 7 twice, the
// entry with id 7 gets quantity 2 and the others keep theirs. Entries without an id are skipped,
// as two empty ids would compare equal.
void GoodsInfoController::updateRelationGoods()
{
    if (relationGoodsBeans.empty() || !goodsBean.chargings || goodsBean.chargings->empty()) return;
    for (const GoodsBean& charging : *goodsBean.chargings)
        for (GoodsBean& relation : relationGoodsBeans)
            if (relation.id && relation.id == charging.id) relation.number = charging.number;
}

void GoodsInfoController::queryTasteDataSource()
{
    tasteBeans.clear();
    for (const TasteBean& taste : TasteHandler::getInstance().tasteList()) {
        // The handler's list is shared, so the page works on copies with the selection cleared;
        // ticking a taste here must not mark it for other lines. The line stores only taste ids:
        // with tastes {2}, only the copy with id 2 is selected again.
        TasteBean copy = jsonmap::copyViaJson<TasteBean>(taste);
        copy.isSelect = false;
        tasteBeans.push_back(std::move(copy));
    }
    if (goodsBean.tastes && !goodsBean.tastes->empty())
        for (TasteBean& taste : tasteBeans)
            if (taste.id &&
                std::find(goodsBean.tastes->begin(), goodsBean.tastes->end(), *taste.id) != goodsBean.tastes->end())
                taste.isSelect = true;
    emit changed();
}

void GoodsInfoController::onSpecClicked(int group, int index)
{
    if (group < 0 || group >= int(allSpecGroups.size())) return;
    SpecGroup& chosenGroup = allSpecGroups[std::size_t(group)];
    if (!chosenGroup.list || index < 0 || index >= int(chosenGroup.list->size())) return;
    // One value per group: choosing index 2 selects it and clears the rest of that group.
    for (std::size_t i = 0; i < chosenGroup.list->size(); ++i) (*chosenGroup.list)[i].isSelect = int(i) == index;
    emit changed();

    // Ids and values are collected in group order. The first group that is empty or has no choice
    // ends the method, so no request is sent until the choice is complete. Ids 11 and 25 are sent
    // as "11,25".
    QStringList ids;
    QStringList values;
    for (const SpecGroup& specGroup : allSpecGroups) {
        if (!specGroup.list || specGroup.list->empty()) return;
        bool any = false;
        for (const Spec& spec : *specGroup.list) {
            if (!spec.isSelect.value_or(false)) continue;
            any = true;
            ids << (spec.id ? QString::number(*spec.id) : QString());
            values << QString::fromStdString(spec.value.value_or(""));
        }
        if (!any) return;
    }

    m_loading.showLoading();
    // `values` is captured by copy, so the text stored on the line describes the choice that was
    // asked for, even if another value is clicked before the answer arrives.
    QCoro::connect(
        goodsAnswerOf(GoodsListService::queryGoodsBySpec(ids.join(QLatin1Char(',')).toStdString(), goodsBean.barcode,
                                                         memberLevel())),
        this, [this, values](GoodsAnswer<std::vector<GoodsBean>> answer) { takeSpecGoods(values, std::move(answer)); });
}

void GoodsInfoController::takeSpecGoods(const QStringList& values, GoodsAnswer<std::vector<GoodsBean>> answer)
{
    m_loading.hideLoading();
    if (answer.failure) {
        ToastMan::show(*answer.failure);
        return;
    }
    // With no goods for the combination the line stays as it is. Otherwise the first goods of the
    // answer is used.
    if (answer.value.empty()) {
        ToastMan::show(trKey(QStringLiteral("str_wcdgggsp")));
        return;
    }
    GoodsBean next = std::move(answer.value.front());
    // The line being edited, also after a second change of specification
    // (the goods of the first change has no line of its own).
    next.beforeEditSpecMaterialId =
        goodsBean.beforeEditSpecMaterialId ? goodsBean.beforeEditSpecMaterialId : goodsBean.addMaterialId;
    // Carries over what belongs to the line rather than to the goods. Tastes and remark need no
    // copy, because confirm() takes them from tasteBeans and `remark`, which this change leaves
    // alone.
    next.orderStatus = goodsBean.orderStatus;
    next.number = goodsBean.number;
    next.chargingRelationItems = goodsBean.chargingRelationItems;
    next.tableId = goodsBean.tableId;
    next.tableName = goodsBean.tableName;
    // The new goods' own price becomes its list price, and goodsPrice is set from it below. A
    // price edited earlier is dropped, and isDiscounted() is false again.
    next.originalSellPrice = next.sellPrice;
    next.spec = values.join(QLatin1Char(',')).toStdString();
    goodsBean = std::move(next);
    goodsPrice = goodsBean.sellPrice.value_or(0);
    emit changed();
}

void GoodsInfoController::stepNumber(int direction)
{
    // Minus stops at 1: 2 goes to 1, while 1 or a weighed 0.35 stays. Plus stops once kMaxNumber
    // is reached.
    if (direction < 0 && goodsNumber <= 1) return;
    if (direction > 0 && goodsNumber >= kMaxNumber) return;
    goodsNumber += direction < 0 ? -1 : 1;
    emit changed();
}

void GoodsInfoController::stepRelation(int index, int direction)
{
    if (index < 0 || index >= int(relationGoodsBeans.size())) return;
    GoodsBean& relation = relationGoodsBeans[std::size_t(index)];
    if (direction > 0) {
        // A missing quantity counts as 0, so the first plus gives 1. Unlike the line itself, an
        // add-on may go down to 0, which means not chosen: confirm() leaves it out.
        const Amount number = relation.number.value_or(0);
        if (number >= kMaxNumber) return;
        relation.number = number + 1;
    } else {
        if (!relation.number || relation.number->isZero()) return;
        relation.number = *relation.number - 1;
    }
    emit changed();
}

void GoodsInfoController::toggleTaste(int index)
{
    if (index < 0 || index >= int(tasteBeans.size())) return;
    TasteBean& taste = tasteBeans[std::size_t(index)];
    // An unset selection counts as off, so the first tap turns the taste on.
    taste.isSelect = !taste.isSelect.value_or(false);
    emit changed();
}

bool GoodsInfoController::isDiscounted() const
{
    // Compares with the list price, not with the price the line was opened at. A line opened at 8
    // with list price 10 is discounted from the start.
    return goodsPrice != goodsBean.originalSellPrice.value_or(0);
}

void GoodsInfoController::cancelDiscount()
{
    goodsPrice = goodsBean.originalSellPrice.value_or(0);
    emit changed();
}

// Lines supplied by the opener come first, then the retail till's in retail mode. In any other
// mode without supplied lines the list is empty and nothing counts as a duplicate.
bool GoodsInfoController::goodsInCart(int64_t id) const
{
    std::vector<GoodsBean> lines;
    if (m_cartLines)
        lines = m_cartLines();
    else if (industryMode == IndustryMode::retail)
        lines = RetailTill::cartLines();
    return std::any_of(lines.begin(), lines.end(), [id](const GoodsBean& line) { return line.id == id; });
}

// Changes nothing in the controller, so the edits survive a refusal and the cashier can go on. The
// checks run in order and the first that fails gives the message; an empty refusal means `result`
// is set.
GoodsInfoController::Confirmed GoodsInfoController::confirm() const
{
    if (!goodsBean.id) return {QStringLiteral("str_qxzspgg"), std::nullopt};
    // The checked-out code depends on the mode, just as the constructor picks the starting state
    // by mode.
    const int64_t closed =
        industryMode == IndustryMode::retail ? RetailLineState::checkedOut : DeskDishState::checkedOut;
    if (goodsBean.orderStatus == closed) return {QStringLiteral("str_yjzspbnbj"), std::nullopt};
    // A line edited without a change of specification never collides with itself.
    if ((!openedGoodsId || *openedGoodsId != *goodsBean.id) && goodsInCart(*goodsBean.id))
        return {QStringLiteral("str_gggspycz"), std::nullopt};

    GoodsBean result = goodsBean;
    // Must run before sellPrice is overwritten. For a line at 8 with list price 10, confirming 8
    // keeps the flag as it came, 9 sets it to true, and 10 sets it to false.
    if (goodsPrice != result.sellPrice.value_or(0))
        result.isPriceEdit = goodsPrice != result.originalSellPrice.value_or(0);
    result.sellPrice = goodsPrice;
    result.number = goodsNumber;
    result.remark = remark;
    std::vector<int64_t> tastes;
    for (const TasteBean& taste : tasteBeans)
        if (taste.isSelect.value_or(false) && taste.id) tastes.push_back(*taste.id);
    // Replaces the line's tastes even when none is selected; that is how unticking the last one
    // takes effect.
    result.tastes = std::move(tastes);
    // Add-ons are rebuilt only if add-on goods were loaded. If the first query failed, the list is
    // empty and the line keeps the add-ons it had.
    if (!relationGoodsBeans.empty()) {
        std::vector<GoodsBean> chargings;
        for (const GoodsBean& relation : relationGoodsBeans) {
            if (relation.number.value_or(0) <= 0) continue;
            GoodsBean charging = GoodsBean::from(relation);
            charging.commodityExtraType = GoodsLineKind::addOn;
            // An add-on takes the state and table of its line, so that both stay at the same stage
            // and place.
            charging.orderStatus = result.orderStatus;
            charging.tableId = result.tableId;
            charging.tableName = result.tableName;
            chargings.push_back(std::move(charging));
        }
        result.chargings = std::move(chargings);
    }
    return {std::nullopt, std::move(result)};
}
