/*
 * Checks how the goods records move between C++ and JSON, and what the helpers that work on cart
 * lines do with them. Cases build a record in memory or read it from a small JSON object, then
 * compare fields or the exact written text. A value can come from a constructor, from a read or
 * from a conversion out of another record, and the same field may end up different in each, so
 * several cases set these ways side by side. Later cases follow a line through equality, copying,
 * scan matching, promotion checks and member prices. The cases share no mutable state, so their
 * order does not matter.
 */
#include <unordered_set>

#include <gtest/gtest.h>

#include "models/goods_model.h"
#include "models/record_table_check.h"
#include "support/amount_literal.h"

using jsonmap::Json;
using recordcheck::K;
using recordcheck::table;

namespace {

// Makes a cart line from the goods id and the line's own addMaterialId. The remaining fields keep
// their constructor values, so such a line has memberDiscount 100 and isPriceEdit false, where a
// line read from JSON without those keys would have neither.
GoodsBean line(int64_t id, std::string addMaterialId)
{
    GoodsBean goods;
    goods.id = id;
    goods.addMaterialId = std::move(addMaterialId);
    return goods;
}

}  // namespace

// Each row pairs a JSON key with the kind of value it holds, and a third entry gives the value a
// read fills in when the key is missing. In GoodsBaseBean memberDiscount has 100 there, while the
// GoodsBean row has none, and that difference decides what a later reader finds. A new mapped
// field needs a row here, and for GoodsBean also a higher key count in
// StationOnlyFieldsStayOffTheWire.
TEST(GoodsRecords, KeyTables)
{
    // GoodsBean repeats the 36 keys of GoodsBaseBean, but the last two swap places: commodityCost
    // then shopName in the base, shopName then commodityCost in GoodsBean. Keys are spelled here
    // as they travel, including lableId, disscountAmount and isAiDerection, so correcting a
    // spelling would change the wire format.
    recordcheck::checkAll({
        table<GoodsBaseBean>("GoodsBaseBean", {{"id", K::Int},
                                               {"name", K::Text},
                                               {"supplierId", K::Int},
                                               {"sellPrice", K::Real},
                                               {"buyPrice", K::Real},
                                               {"number", K::Real},
                                               {"type", K::Int},
                                               {"inventoryNum", K::Real},
                                               {"isDeleted", K::Bool},
                                               {"shopId", K::Int},
                                               {"barcode", K::Text},
                                               {"supplierName", K::Text},
                                               {"resUrl", K::Text},
                                               {"spec", K::Text},
                                               {"unit", K::Text},
                                               {"brandId", K::Int},
                                               {"brand", K::Text},
                                               {"lableId", K::Int},
                                               {"lableName", K::Text},
                                               {"memberDiscount", K::Real, 100},
                                               {"parentId", K::Int},
                                               {"childId", K::Int},
                                               {"categoryName", K::Text},
                                               {"commission", K::Real},
                                               {"style", K::Int},
                                               {"discountType", K::Int},
                                               {"memberPrice", K::Real},
                                               {"activityName", K::Text},
                                               {"activityId", K::Int},
                                               {"foldUpFold", K::Int},
                                               {"fold", K::Real},
                                               {"minimumPrice", K::Real},
                                               {"goodsStatus", K::Int},
                                               {"stockTakingStatus", K::Bool},
                                               {"commodityCost", K::Real},
                                               {"shopName", K::Text}}),
        table<GoodsBean>("GoodsBean", {{"id", K::Int},
                                       {"name", K::Text},
                                       {"supplierId", K::Int},
                                       {"sellPrice", K::Real},
                                       {"buyPrice", K::Real},
                                       {"number", K::Real},
                                       {"type", K::Int},
                                       {"inventoryNum", K::Real},
                                       {"isDeleted", K::Bool},
                                       {"shopId", K::Int},
                                       {"barcode", K::Text},
                                       {"supplierName", K::Text},
                                       {"resUrl", K::Text},
                                       {"spec", K::Text},
                                       {"unit", K::Text},
                                       {"brandId", K::Int},
                                       {"brand", K::Text},
                                       {"lableId", K::Int},
                                       {"lableName", K::Text},
                                       {"memberDiscount", K::Real},
                                       {"parentId", K::Int},
                                       {"childId", K::Int},
                                       {"categoryName", K::Text},
                                       {"commission", K::Real},
                                       {"style", K::Int},
                                       {"discountType", K::Int},
                                       {"memberPrice", K::Real},
                                       {"activityName", K::Text},
                                       {"activityId", K::Int},
                                       {"foldUpFold", K::Int},
                                       {"fold", K::Real},
                                       {"minimumPrice", K::Real},
                                       {"goodsStatus", K::Int},
                                       {"stockTakingStatus", K::Bool},
                                       {"addMaterialId", K::Text},
                                       {"beforeEditSpecMaterialId", K::Text},
                                       {"originalSellPrice", K::Real},
                                       {"isPriceEdit", K::Bool},
                                       {"isSelect", K::Bool},
                                       {"isNoCode", K::Bool},
                                       {"remark", K::Text},
                                       {"orderStatus", K::Int},
                                       {"commodityExtraType", K::Int},
                                       {"chargings", K::RecordList},
                                       {"chargingRelationItems", K::RecordList},
                                       {"timesCardId", K::Int},
                                       {"consumeTimes", K::Int},
                                       {"goodsDiscountType", K::Int},
                                       {"operationTime", K::Int},
                                       {"disscountAmount", K::Real},
                                       {"tastes", K::IntList},
                                       {"originalBuyNumber", K::Real},
                                       {"refundPrice", K::Real},
                                       {"fromScanCodeAdd", K::Bool},
                                       {"isEditMultiSpec", K::Bool},
                                       {"tableId", K::Int},
                                       {"tableName", K::Text},
                                       {"newAdd", K::Bool},
                                       {"useMemberFoldOrPriceStatus", K::Int, 0},
                                       {"sumPrice", K::Number, 0},
                                       {"updateType", K::Int},
                                       {"relationInfoForKitchen", K::Text},
                                       {"relationInfoCommodity", K::Record},
                                       {"serialNumber", K::Int},
                                       {"modifyStatus", K::Int},
                                       {"attribute", K::Int, 0},
                                       {"poolDeductionRate", K::Real},
                                       {"shopName", K::Text},
                                       {"commodityCost", K::Real},
                                       {"isAiDerection", K::Bool}}),
        table<GoodsCategoryBean>("GoodsCategoryBean", {{"level", K::Int},
                                                       {"id", K::Int},
                                                       {"shopId", K::Int},
                                                       {"categoryName", K::Text},
                                                       {"parentId", K::Int},
                                                       {"queue", K::Int}}),
        table<GoodsQueryParam>("GoodsQueryParam", {{"page", K::Int},
                                                   {"size", K::Int},
                                                   {"shopId", K::Int},
                                                   {"type", K::Int},
                                                   {"parentId", K::Int},
                                                   {"childId", K::Int},
                                                   {"login", K::Bool},
                                                   {"memberLevel", K::Int},
                                                   {"systemType", K::Int},
                                                   {"isStop", K::Bool},
                                                   {"queryStockTakingStatus", K::Bool},
                                                   {"key", K::Text}}),
        table<ChargingRelationItem>(
            "ChargingRelationItem",
            {{"commodityId", K::Int}, {"commodityNumber", K::Real}, {"addMaterialId", K::Text}, {"id", K::Int}}),
        table<CheckGoodsActivityInfoParam>("CheckGoodsActivityInfoParam",
                                           {{"login", K::Bool}, {"commodityBases", K::RecordList}}),
        table<CheckActivityGoodsParam>(
            "CheckActivityGoodsParam",
            {{"id", K::Int}, {"shopId", K::Int}, {"barcode", K::Text}, {"parentId", K::Int}}),
        table<CheckActivityResult>("CheckActivityResult", {{"id", K::Int},
                                                           {"shopId", K::Int},
                                                           {"barcode", K::Text},
                                                           {"parentId", K::Int},
                                                           {"activityName", K::Text},
                                                           {"activityId", K::Int},
                                                           {"foldUpFold", K::Int},
                                                           {"fold", K::Real}}),
        table<GoodsCheckParam>("GoodsCheckParam", {{"isMember", K::Bool},
                                                   {"hqId", K::Int},
                                                   {"shopId", K::Int},
                                                   {"memberLevel", K::Int},
                                                   {"commodityChecks", K::RecordList}}),
        table<GoodsChecksEntity>("GoodsChecksEntity", {{"buyingPrice", K::Real},
                                                       {"memberPrice", K::Real},
                                                       {"commodityId", K::Int},
                                                       {"barcode", K::Text},
                                                       {"memberDiscount", K::Real}}),
        table<CheckGoodsAfterMemberLoginBean>("CheckGoodsAfterMemberLoginBean", {{"buyingPrice", K::Real},
                                                                                 {"memberPrice", K::Real},
                                                                                 {"commodityId", K::Int},
                                                                                 {"barcode", K::Text},
                                                                                 {"memberDiscount", K::Real}}),
        table<ScanCodeQueryResultBean>("ScanCodeQueryResultBean", {{"isSpecs", K::Int},
                                                                   {"commShopSpecList", K::RecordList},
                                                                   {"associatedGoodsList", K::RecordList},
                                                                   {"commodityName", K::Text},
                                                                   {"barcode", K::Text},
                                                                   {"list", K::RecordList}}),
        table<SpecGroup>("SpecGroup", {{"id", K::Int}, {"name", K::Text}, {"list", K::RecordList}}),
        table<Spec>("Spec", {{"id", K::Int}, {"specId", K::Int}, {"value", K::Text}, {"isSelect", K::Bool}}),
    });
}

// Both constructors set 100, but a read of JSON without the key keeps 100 for the base bean and
// leaves the GoodsBean field empty. Code that takes a GoodsBean from JSON must therefore be ready
// for a missing discount.
TEST(GoodsRecords, MemberDiscountDefaultDependsOnClassAndWay)
{
    // The id is the one key given, so whatever memberDiscount holds afterwards comes from the read
    // rules and not from the data.
    const Json noDiscount = {{"id", 1}};
    EXPECT_FALSE(GoodsBean::fromJson(noDiscount).memberDiscount.has_value());
    EXPECT_EQ(GoodsBaseBean::fromJson(noDiscount).memberDiscount, Amount(100));
    EXPECT_EQ(GoodsBean().memberDiscount, Amount(100));
    EXPECT_EQ(GoodsBaseBean().memberDiscount, Amount(100));
}

// A read does not start from the constructor's values: a mapped field whose key is missing is
// emptied unless its table row names a default. For example, updateType is 1 on a new bean and
// empty after reading an empty object.
TEST(GoodsRecords, ConstructorDefaultsDoNotSurviveARead)
{
    const GoodsBean made;
    // Comparing an optional with a plain value is true only if the optional is filled, so these
    // lines prove both presence and value: an empty isPriceEdit would not equal false.
    EXPECT_EQ(made.isPriceEdit, false);
    EXPECT_EQ(made.isSelect, false);
    EXPECT_EQ(made.isNoCode, false);
    EXPECT_EQ(made.commodityExtraType, 1);
    EXPECT_EQ(made.updateType, 1);

    // An empty object takes the missing-key path for the whole table. useMemberFoldOrPriceStatus,
    // attribute and sumPrice come out as 0 because their rows carry that default.
    const GoodsBean read = GoodsBean::fromJson(Json::object());
    EXPECT_FALSE(read.isPriceEdit.has_value());
    EXPECT_FALSE(read.commodityExtraType.has_value());
    EXPECT_FALSE(read.updateType.has_value());
    EXPECT_EQ(read.useMemberFoldOrPriceStatus, 0);
    EXPECT_EQ(read.attribute, 0);
    // Stops the test here if the value is missing, since the next line dereferences it. The
    // default must be an integer zero, because sumPrice remembers its kind and a real zero would
    // be written differently.
    ASSERT_TRUE(read.sumPrice.has_value());
    EXPECT_TRUE(read.sumPrice->isInteger());
}

// sumPrice remembers whether it arrived as an integer or a real, while sellPrice is written as a
// real. The same input 5 thus goes out as 5 for sumPrice and as 5.0 for sellPrice, and a sumPrice
// of 5.5 stays 5.5.
TEST(GoodsRecords, SumPriceKeepsTheNumberAsSent)
{
    const Json written = GoodsBean::fromJson({{"sumPrice", 5}, {"sellPrice", 5}}).toJson();
    EXPECT_EQ(JsonText::dump(written["sumPrice"]), "5");
    EXPECT_EQ(JsonText::dump(written["sellPrice"]), "5.0");
    EXPECT_EQ(JsonText::dump(GoodsBean::fromJson({{"sumPrice", 5.5}}).toJson()["sumPrice"]), "5.5");
}

// mergeKey, mergeCount, deskOrderId and returnReason live on the bean but have no row in its key
// table, so passing a line through JSON loses them. Code that needs them after such a trip has to
// carry them over itself.
TEST(GoodsRecords, StationOnlyFieldsStayOffTheWire)
{
    GoodsBean goods;
    goods.mergeKey = "k";
    goods.mergeCount = 2.0;
    goods.deskOrderId = 9;
    goods.returnReason = "cold";
    const Json written = goods.toJson();
    // 70 is the number of GoodsBean rows in KeyTables. The count holds although hardly anything
    // was set on this bean, because mapped fields without a value are written too.
    EXPECT_EQ(written.size(), 70u);
    for (const char* key : {"mergeKey", "mergeCount", "deskOrderId", "returnReason"})
        EXPECT_FALSE(written.contains(key));
    const GoodsBean back = GoodsBean::fromJson(written);
    // The operators test presence, not content, so even a mergeCount of 0 would make this fail.
    EXPECT_FALSE(back.mergeKey || back.mergeCount || back.deskOrderId || back.returnReason);
}

// Two lines are equal when their ids are, whatever their price, number or addMaterialId. The hash
// must follow the same rule, since unordered containers need equal values to have equal hashes. To
// compare the contents of two lines, compare their toJson() results instead.
TEST(GoodsRecords, EqualityAndHashFollowTheIdAlone)
{
    GoodsBean a = line(7, "a");
    GoodsBean b = line(7, "b");
    // The two lines are made to differ in price, number and addMaterialId, so that if one of these
    // entered the comparison or the hash, the checks below would fail.
    a.sellPrice = 1;
    b.sellPrice = 2;
    b.number = 3;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.hashCode(), b.hashCode());
    EXPECT_EQ(std::hash<GoodsBean>{}(a), std::hash<GoodsBean>{}(b));
    EXPECT_FALSE(a == line(8, "a"));
    EXPECT_TRUE(GoodsBean() == GoodsBean());  // two absent ids count as equal
    EXPECT_EQ(GoodsBean().hashCode(), 0u);

    // A search by equality finds the first line of the goods; a search by line id the line itself.
    const std::vector<GoodsBean> cart = {line(7, "first"), line(8, "other"), line(7, "second")};
    EXPECT_EQ(std::find(cart.begin(), cart.end(), line(7, "second"))->addMaterialId, "first");
    // The ids 7, 8, 7 leave two entries: the set treats the second line of goods 7 as a duplicate
    // and drops it. A set of beans therefore holds distinct goods, not distinct cart lines.
    std::unordered_set<GoodsBean> unique(cart.begin(), cart.end());
    EXPECT_EQ(unique.size(), 2u);
}

// The types count here as well as the id: both beans carry id 7 and still compare unequal. Both
// operand orders are tried, because each may pick a different operator.
TEST(GoodsRecords, ABaseBeanNeverEqualsAGoodsBean)
{
    GoodsBaseBean base;
    base.id = 7;
    const GoodsBean goods = line(7, "a");
    EXPECT_FALSE(goods == base);
    EXPECT_FALSE(base == goods);
    EXPECT_TRUE(base == base);
}

// Fills the nested parts of a line, copies it, changes the copy at several depths and checks that
// the source stays as it was.
TEST(GoodsRecords, CopyThroughJsonSharesNothing)
{
    GoodsBean main = line(1, "m");
    GoodsBean addOn = line(2, "a1");
    addOn.commodityExtraType = 2;
    addOn.number = 1.5_amt;
    main.chargings = std::vector<GoodsBean>{addOn};
    // The values are positional and line up with the key table: commodityId 2, commodityNumber
    // 1.5, addMaterialId "a1" and id 2, which point at the add-on built above.
    main.chargingRelationItems = std::vector<ChargingRelationItem>{{2, 1.5, "a1", 2}};
    // The summary contains another record of its own type. A type cannot hold itself by value, so
    // the inner one sits behind some indirection, which is where a shallow copy would end up
    // shared.
    TicketPrintGoodsInfoBean summary;
    summary.goodsName = "加料";
    TicketPrintGoodsInfoBean inner;
    inner.goodsName = "inner";
    summary.chargingData = inner;
    main.relationInfoCommodity = summary;

    GoodsBean copy = GoodsBean::from(main);
    // The JSON is compared because == on beans looks at the id alone and would pass even if the
    // nested data were lost.
    EXPECT_EQ(copy.toJson(), main.toJson());
    // Guards the indexing below: an absent or empty list ends the test here instead of reading
    // past the end.
    ASSERT_TRUE(copy.chargings && copy.chargings->size() == 1);
    EXPECT_EQ((*copy.chargings)[0].toJson(), addOn.toJson());
    EXPECT_EQ(copy.relationInfoCommodity->chargingData->goodsName, "inner");

    (*copy.chargings)[0].number = 9;
    copy.chargings->push_back(addOn);
    copy.relationInfoCommodity->chargingData->goodsName = "changed";
    // The copy now has an add-on amount of 9, a second add-on and a changed inner name. The source
    // must still show one add-on, 1.5 and "inner", which covers the list, its elements and the
    // nested record.
    EXPECT_EQ(main.chargings->size(), 1u);
    EXPECT_EQ((*main.chargings)[0].number, 1.5_amt);
    EXPECT_EQ(main.relationInfoCommodity->chargingData->goodsName, "inner");
}

// Turning a base bean into a GoodsBean behaves like a read: values present in the base come
// across, and fields the base does not know get their read default or stay empty. The constructor
// values of GoodsBean do not show up.
TEST(GoodsRecords, BaseBeanBecomesAGoodsBeanWithOnlyTheReadDefaults)
{
    // The JSON has no memberDiscount, so this read already fills in 100 on the base bean.
    GoodsBaseBean base = GoodsBaseBean::fromJson(
        {{"id", 5}, {"name", "可乐"}, {"sellPrice", 3.5}, {"commodityCost", 2.0}, {"shopName", "店"}});
    base.number = 2;  // set on the goods information page
    const GoodsBean goods = GoodsBean::from(base);
    EXPECT_EQ(goods.id, 5);
    EXPECT_EQ(goods.name, "可乐");
    EXPECT_EQ(goods.number, Amount(2));
    EXPECT_EQ(goods.commodityCost, 2.0);
    EXPECT_EQ(goods.shopName, "店");
    // This 100 was carried over from the base bean. The read rules of GoodsBean alone would have
    // left the field empty.
    EXPECT_EQ(goods.memberDiscount, Amount(100));
    // Tests presence, so a filled isPriceEdit of false would fail too. On a bean fresh from its
    // constructor it would be filled, as would commodityExtraType and updateType.
    EXPECT_FALSE(goods.isPriceEdit || goods.commodityExtraType || goods.updateType || goods.originalSellPrice);
    EXPECT_EQ(goods.attribute, 0);
    EXPECT_EQ(goods.useMemberFoldOrPriceStatus, 0);
}

// Covers how a scan answer without specifications is judged from its list: missing or empty gives
// notFound, several entries give ambiguous, and a single entry is found or notSold depending on
// its goodsStatus.
TEST(GoodsRecords, PlainScanOutcomes)
{
    using M = ScanCodeQueryResultBean::PlainMatch;
    // goodsStatus is what separates the two samples for the match: 1 leads to found, 2 to notSold.
    const Json sellable = {{"id", 1}, {"name", "水"}, {"goodsStatus", 1}};
    const Json stopped = {{"id", 2}, {"goodsStatus", 2}};
    const struct
    {
        // A brace list becomes a JSON object only when its elements are pairs that start with a
        // text. {stopped} is therefore an array with one entry, and {sellable, sellable} an array
        // of two. Those two share an id and still count as ambiguous, so the number of entries
        // decides, not the number of distinct goods.
        Json answer;
        M match;
    } cases[] = {
        {{{"isSpecs", 0}}, M::notFound},
        {{{"isSpecs", 0}, {"list", Json::array()}}, M::notFound},
        {{{"isSpecs", 0}, {"list", {sellable, sellable}}}, M::ambiguous},
        {{{"isSpecs", 0}, {"list", {stopped}}}, M::notSold},
        {{{"isSpecs", 0}, {"list", {sellable}}}, M::found},
    };
    for (const auto& c : cases) {
        // Prints the answer with a failure, as the rows have no names of their own.
        SCOPED_TRACE(c.answer.dump());
        const auto result = ScanCodeQueryResultBean::fromJson(c.answer).plainMatch();
        EXPECT_EQ(result.match, c.match);
        // goods is filled for found and empty for the other outcomes, even for notSold where one
        // entry was there. Callers must look at match before they dereference goods.
        EXPECT_EQ(result.goods.has_value(), c.match == M::found);
    }
    // The same match comes out when the answer has no isSpecs key at all.
    const auto found = ScanCodeQueryResultBean::fromJson({{"list", {sellable}}}).plainMatch();
    EXPECT_EQ(found.goods->name, "水");
}

// Builds the promotion request from four lines, two of which must be left out: the one marked
// isNoCode and the one marked fromScanCodeAdd.
TEST(GoodsRecords, PromotionCheckLeavesOutNoCodeAndScannedLines)
{
    GoodsBean plain = line(1, "a");
    plain.barcode = "690";
    GoodsBean withCategory = line(2, "b");
    withCategory.parentId = 12;
    GoodsBean noCode = line(3, "c");
    noCode.isNoCode = true;
    GoodsBean scanned = line(4, "d");
    scanned.fromScanCodeAdd = true;

    // The unwanted lines are placed between and after the others, so the result also shows that
    // the order is kept: ids 1 and 2 remain. The shop id 88 is the argument, as the lines have
    // none set. A missing parentId is sent as 0, while a missing barcode is sent as null.
    const auto param = CheckGoodsActivityInfoParam::fromLines(true, 88, {plain, noCode, withCategory, scanned});
    EXPECT_EQ(JsonText::dump(param.toJson()),
              R"({"login":true,"commodityBases":[{"id":1,"shopId":88,"barcode":"690","parentId":0},)"
              R"({"id":2,"shopId":88,"barcode":null,"parentId":12}]})");
    // When nothing is left the list is present but empty, so callers can dereference
    // commodityBases without a check for this case.
    EXPECT_TRUE(CheckGoodsActivityInfoParam::fromLines(false, 88, {noCode, scanned}).commodityBases->empty());
}

// Comparing and taking over are two steps: differsFrom tells whether the promotion changed, and
// applyTo writes it to the line. The line starts with activity 4, fold 80 and foldUpFold 1, the
// same terms as the first answer.
TEST(GoodsRecords, PromotionResultTakenOverOnlyWhenItDiffers)
{
    GoodsBean cartLine = line(1, "a");
    cartLine.activityId = 4;
    cartLine.fold = 80;
    cartLine.foldUpFold = 1;
    cartLine.activityName = "old";
    auto result = CheckActivityResult::fromJson(
        {{"id", 1}, {"activityId", 4}, {"fold", 80}, {"foldUpFold", 1}, {"activityName", "new"}});
    EXPECT_FALSE(result.differsFrom(cartLine));  // the name alone does not count
    // Moving the fold from 80 to 70 is enough to count as a change.
    result.fold = 70;
    EXPECT_TRUE(result.differsFrom(cartLine));
    result.applyTo(cartLine);
    EXPECT_EQ(cartLine.fold, Amount(70));
    // The name comes along once the result is applied, although a new name by itself would not
    // have triggered the update.
    EXPECT_EQ(cartLine.activityName, "new");
    // The line has activity 4 by now and the result has none. A missing id against a filled one
    // counts as a difference, so the end of a promotion is noticed.
    result.activityId.reset();  // a promotion that ended
    EXPECT_TRUE(result.differsFrom(cartLine));
}

// Goes from the request for member terms to applying the answer, once without terms and once with
// them.
TEST(GoodsRecords, MemberPriceCheckRequestAndTerms)
{
    GoodsBean cartLine = line(6, "a");
    cartLine.buyPrice = 1.2_amt;
    cartLine.barcode = "69";
    // Set because a member price missing from the answer falls back to this value.
    cartLine.originalSellPrice = 9.9_amt;
    // The arguments arrive as hqId 100, shopId 101 and memberLevel 3. isMember is sent as true
    // without being passed in.
    const auto param = GoodsCheckParam::fromLines(100, 101, 3, {cartLine});
    // In the request buyingPrice is taken from the line's buyPrice and commodityId from its id.
    // memberDiscount goes out as null although the line holds 100 from its constructor, so the
    // request does not repeat the line's current discount.
    EXPECT_EQ(JsonText::dump(param.toJson()),
              R"({"isMember":true,"hqId":100,"shopId":101,"memberLevel":3,"commodityChecks":[)"
              R"({"buyingPrice":1.2,"memberPrice":null,"commodityId":6,"barcode":"69","memberDiscount":null}]})");

    // An answer that names the goods but no terms resets the line: discount 100, and the original
    // price of 9.9 as member price.
    CheckGoodsAfterMemberLoginBean::fromJson({{"commodityId", 6}}).applyTo(cartLine);
    EXPECT_EQ(cartLine.memberDiscount, Amount(100));
    EXPECT_EQ(cartLine.memberPrice, 9.9_amt);
    // Applied to the same line, so the given 85 and 8 must replace the fallback values written
    // just before.
    CheckGoodsAfterMemberLoginBean::fromJson({{"commodityId", 6}, {"memberDiscount", 85}, {"memberPrice", 8}})
        .applyTo(cartLine);
    EXPECT_EQ(cartLine.memberDiscount, Amount(85));
    EXPECT_EQ(cartLine.memberPrice, Amount(8));
}

// systemType 1, isStop true and queryStockTakingStatus false are sent although the test never sets
// them. Fields left unset, such as type and key, go out as null rather than being dropped, and a
// parentId of -1 is passed through unchanged.
TEST(GoodsRecords, GoodsQueryAlwaysSendsItsFixedValues)
{
    GoodsQueryParam query;
    query.page = 1;
    query.size = 20;
    query.shopId = 3;
    query.parentId = -1;
    query.login = false;
    EXPECT_EQ(JsonText::dump(query.toJson()),
              R"({"page":1,"size":20,"shopId":3,"type":null,"parentId":-1,"childId":null,"login":false,)"
              R"("memberLevel":null,"systemType":1,"isStop":true,"queryStockTakingStatus":false,"key":null})");
}
