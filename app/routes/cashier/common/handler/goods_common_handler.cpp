// Pricing rules and the line helpers of the carts.
#include "routes/cashier/common/handler/goods_common_handler.h"

#include <QDateTime>
#include <QStringList>

#include "enums/goods_codes.h"
#include "framework/dependency_container.h"
#include "framework/translations.h"
#include "routes/member/member_controller.h"
#include "utils/date_util.h"
#include "utils/uid_generator.h"

namespace {

// Serves as the divisor of a rate, as its upper limit and as the member discount of a line that
// has none.
const Amount kPercentBase(100);

// A percent rate as a factor: 85 -> 0.85 (a division by 100 always terminates).
Amount pricingRateFactor(const Amount& percent)
{
    return percent.divideKeepingTerminating(kPercentBase, 5);
}

// Picks the rule for the line. Without a member only the promotion counts; with one, the promotion
// and the member terms are combined if the promotion applies, else the member terms stand alone.
Amount ruledSellPrice(const GoodsBean& line, bool memberLogin)
{
    if (!memberLogin) return GoodsCommonHandler::getActivityPrice(line);
    if (GoodsCommonHandler::isActivityValid(line)) return GoodsCommonHandler::getMemberWithActivityPrice(line);
    return GoodsCommonHandler::getMemberFoldPrice(line);
}

}  // namespace

bool GoodsCommonHandler::isMemberLogin()
{
    const MemberController* member = Di::find<MemberController>();
    return member && member->isMemberLogin();
}

Amount GoodsCommonHandler::amountOf(const std::optional<double>& value)
{
    return value ? Amount::fromReal(*value) : Amount();
}

namespace {

// The largest amount a real still holds to the cent (2^53 cents).
const Amount& largestOrderAmount()
{
    static const Amount largest = Amount::fromText(QStringLiteral("90071992547409.92"));
    return largest;
}

// An absent field passes and so does zero; only a negative or too large amount fails.
bool saleFieldUsable(const JAmount& value)
{
    return !value || (value->sign() >= 0 && *value <= largestOrderAmount());
}

// A percent rate: a member discount or a promotion fold.
bool saleRateUsable(const JAmount& value)
{
    return !value || (value->sign() >= 0 && *value <= kPercentBase);
}

// Checks the line's own fields, then each add-on line in the same way, down through add-ons of
// add-ons.
bool saleLineUsable(const GoodsBean& line)
{
    if (!saleFieldUsable(line.sellPrice) || !saleFieldUsable(line.originalSellPrice) ||
        !saleFieldUsable(line.memberPrice) || !saleFieldUsable(line.number) || !saleRateUsable(line.fold) ||
        !saleRateUsable(line.memberDiscount))
        return false;
    // Two factors within the limit can still give a product beyond it: 60000000000000 x 2 exceeds
    // the limit of about 90 trillion. With either factor absent there is no product to check.
    if (line.sellPrice && line.number && *line.sellPrice * *line.number > largestOrderAmount()) return false;
    if (line.chargings)
        for (const GoodsBean& addOn : *line.chargings)
            if (!saleLineUsable(addOn)) return false;
    return true;
}

}  // namespace

// The text names the main line even when one of its add-ons is the cause.
std::optional<QString> GoodsCommonHandler::saleLineRefusal(const GoodsBean& line)
{
    if (saleLineUsable(line)) return std::nullopt;
    return lineRefusal(line.name);
}

QString GoodsCommonHandler::lineRefusal(const std::optional<std::string>& name)
{
    return trArgs(QStringLiteral("str_spjgjebzq"), {QString::fromStdString(name.value_or(std::string()))});
}

bool GoodsCommonHandler::fitsOrderRequest(const Amount& amount)
{
    return amount.sign() >= 0 && amount <= largestOrderAmount();
}

// Presence decides, not the value: an originalSellPrice of 0 is used rather than sellPrice. With
// neither set the list price is 0.
Amount GoodsCommonHandler::listPrice(const GoodsBean& line)
{
    return (line.originalSellPrice ? line.originalSellPrice : line.sellPrice).value_or(Amount());
}

bool GoodsCommonHandler::isActivityValid(const GoodsBean& line)
{
    return line.activityId.value_or(0) > 0 && line.fold.value_or(0).sign() > 0;
}

Amount GoodsCommonHandler::getActivityPrice(const GoodsBean& line)
{
    const Amount list = listPrice(line);
    if (!isActivityValid(line)) return list;
    // fold is read without a default because isActivityValid has just found it present and
    // positive.
    return list * pricingRateFactor(*line.fold);
}

Amount GoodsCommonHandler::getMemberFoldPrice(const GoodsBean& line)
{
    const Amount list = listPrice(line);
    switch (line.discountType.value_or(1)) {
    case 1: return list * pricingRateFactor(line.memberDiscount.value_or(kPercentBase));
    // memberPrice is taken as given, even when it is above the list price.
    case 2: return line.memberPrice.value_or(list);
    default: return list;
    }
}

Amount GoodsCommonHandler::getMemberWithActivityPrice(const GoodsBean& line)
{
    if (line.foldUpFold == 1) {
        // Call this only for a promotion that applies, as ruledSellPrice does: an absent fold
        // reads 0 here and would bring the price down to 0.
        const Amount fold = pricingRateFactor(line.fold.value_or(0));
        switch (line.discountType.value_or(1)) {
        case 1: return (listPrice(line) * fold) * pricingRateFactor(line.memberDiscount.value_or(kPercentBase));
        case 2: return line.memberPrice.value_or(listPrice(line)) * fold;
        // Any other discountType carries no member terms, so only the promotion is left.
        default: return getActivityPrice(line);
        }
    }
    const Amount member = getMemberFoldPrice(line);
    const Amount activity = getActivityPrice(line);
    return member <= activity ? member : activity;
}

// The price-edited flag protects just the line that carries it. The add-ons of an edited line are
// still priced again unless they are marked themselves.
void GoodsCommonHandler::updateCommoditySalePrice(GoodsBean& line, bool memberLogin)
{
    if (!line.isPriceEdit.value_or(false)) line.sellPrice = ruledSellPrice(line, memberLogin);
    if (line.chargings)
        for (GoodsBean& addOn : *line.chargings) updateCommoditySalePrice(addOn, memberLogin);
}

// Reads the current sellPrice, so it has to run after the line is priced. A price above the list
// price gives a negative discount: (10 - 12) x 2 = -4. Add-on lines are not updated.
void GoodsCommonHandler::updateCommodityDisscountAmount(GoodsBean& line)
{
    line.disscountAmount = (listPrice(line) - line.sellPrice.value_or(0)) * line.number.value_or(0);
}

namespace {

// The line as `take` changes it, when that leaves nothing adding the line
// would refuse; else the line stays as it was: false.
template <class Take>
bool takePriceAnswer(GoodsBean& line, Take&& take)
{
    // The change is tried on a copy because pricing overwrites several fields, add-ons included,
    // and a refusal must leave no half-changed line. The whole copy is checked, so a figure that
    // was already unusable before the change also leads to false.
    GoodsBean taken = line;
    take(taken);
    if (GoodsCommonHandler::saleLineRefusal(taken)) return false;
    line = std::move(taken);
    return true;
}

}  // namespace

bool GoodsCommonHandler::setCommodityDisscountInfo(GoodsBean& line, const CheckGoodsAfterMemberLoginBean& result,
                                                   bool memberLogin)
{
    // An edited line counts as a success though nothing is taken, so the caller does not report it
    // as refused.
    if (line.isPriceEdit.value_or(false)) return true;
    return takePriceAnswer(line, [&](GoodsBean& taken) {
        result.applyTo(taken);
        updateCommoditySalePrice(taken, memberLogin);
        updateCommodityDisscountAmount(taken);
    });
}

// Unlike the member terms, a promotion is applied to a price-edited line as well;
// updateCommoditySalePrice then leaves its sellPrice alone, and the discount amount is worked out
// from that price.
bool GoodsCommonHandler::takeActivity(GoodsBean& line, const CheckActivityResult& result, bool memberLogin)
{
    return takePriceAnswer(line, [&](GoodsBean& taken) {
        result.applyTo(taken);
        updateCommoditySalePrice(taken, memberLogin);
        updateCommodityDisscountAmount(taken);
    });
}

std::optional<QString> GoodsCommonHandler::priceAnswerRefusal(const std::vector<std::string>& names,
                                                              bool unreadableUnnamed)
{
    QStringList named;
    for (const std::string& name : names)
        if (!named.contains(QString::fromStdString(name))) named.push_back(QString::fromStdString(name));
    if (named.isEmpty()) {
        if (unreadableUnnamed) return trKey(QStringLiteral("str_qingqiushibai"));
        return std::nullopt;
    }
    return trArgs(QStringLiteral("str_hyjhdjbzq"), {named.join(trKey(QStringLiteral("str_mcfgf")))});
}

GoodsBean* GoodsCommonHandler::findGoodsById(std::vector<GoodsBean>& lines, std::optional<int64_t> id,
                                             bool filterPriceEdit)
{
    // Two absent ids compare equal, so without this check a search for no id would return the
    // first line that has none. The pointer returned points into the vector and is good only until
    // lines are added or removed.
    if (!id) return nullptr;
    for (GoodsBean& line : lines) {
        if (line.id != id) continue;
        // The search goes on past an edited line, so a later unedited line of the same goods can
        // still be found.
        if (filterPriceEdit && line.isPriceEdit.value_or(false)) continue;
        return &line;
    }
    return nullptr;
}

// The pointers lead into the given vector, so use them before it grows or shrinks.
std::vector<GoodsBean*> GoodsCommonHandler::findGoodsListById(std::vector<GoodsBean>& lines, std::optional<int64_t> id)
{
    std::vector<GoodsBean*> found;
    if (!id) return found;
    for (GoodsBean& line : lines)
        if (line.id == id) found.push_back(&line);
    return found;
}

GoodsBean* GoodsCommonHandler::findGoodsByLocalId(std::vector<GoodsBean>& lines,
                                                  const std::optional<std::string>& localId)
{
    if (!localId || localId->empty()) return nullptr;
    for (GoodsBean& line : lines)
        if (line.addMaterialId == localId) return &line;
    return nullptr;
}

void GoodsCommonHandler::updateGoodsOperationTime(GoodsBean& line)
{
    line.operationTime = DateUtil::now().toMSecsSinceEpoch();
}

// Pricing overwrites sellPrice, and this sets the figure it starts from. Call it while sellPrice
// is still undiscounted: a line of 10 already reduced to 8 would get 8 as its list price, and the
// next discount would come off that.
void GoodsCommonHandler::initSingleGoodsInfo(GoodsBean& line)
{
    line.originalSellPrice = line.sellPrice;
}

void GoodsCommonHandler::updateRelationChargingItems(GoodsBean& line)
{
    // A line without add-ons keeps whatever relation items it already has.
    if (!line.chargings || line.chargings->empty()) return;
    std::vector<ChargingRelationItem> items;
    items.reserve(line.chargings->size());
    for (GoodsBean& addOn : *line.chargings) {
        const std::string localId = UidGenerator::instance().generateUid().toStdString();
        // The same id goes to the add-on line and to its relation item, which ties the two
        // together; changing only one would break the link.
        addOn.addMaterialId = localId;
        ChargingRelationItem item;
        item.commodityId = addOn.id;
        if (addOn.number) item.commodityNumber = addOn.number->toReal();
        item.addMaterialId = localId;
        bool ok = false;
        const qlonglong numeric = QString::fromStdString(localId).toLongLong(&ok);
        // The numeric id is filled only when the generated id reads as a 64-bit decimal number;
        // otherwise the item has just its text id.
        if (ok) item.id = numeric;
        items.push_back(std::move(item));
    }
    line.chargingRelationItems = std::move(items);
}

// The current time in milliseconds stands in for both the goods id and the barcode. The amount is
// not checked here.
GoodsBean GoodsCommonHandler::createNoCodeGoodsBean(const Amount& amount)
{
    GoodsBean line;
    const qint64 now = DateUtil::now().toMSecsSinceEpoch();
    line.id = now;
    line.isNoCode = true;
    line.barcode = std::to_string(now);
    line.name = trKey(QStringLiteral("str_wumashangping")).toStdString();
    line.number = 1;
    line.sellPrice = amount;
    line.originalSellPrice = amount;
    line.buyPrice = 0;
    line.type = GoodsType::ordinary;
    // Type 1 at 100 % leaves the member price equal to the amount, so a login does not change what
    // such a line costs.
    line.discountType = 1;
    line.memberDiscount = 100;
    line.commodityExtraType = GoodsLineKind::main;
    line.goodsStatus = 1;
    return line;
}
