#pragma once
// Stateless operations on goods lines, shared by the retail cart, the table
// cart and the stock-in cart: the pricing rules of a line, the line helpers
// of the carts, the texts and records made from lines for tickets, for the
// cart row and for the order request.
//
// Money is computed as Amount; the records keep their reals, which are read
// and written only here, at the edge. A product keeps all its decimals (9.99
// at 85 % is 8.4915); rounding happens where an amount is shown or printed.
//
// The operations that depend on the member at the till come twice: with the
// login state given, and without it, reading the till's MemberController (no
// member when none is registered).

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/goods_model.h"
#include "models/json_mapping.h"
#include "models/ticket_print_param.h"
#include "models/amount.h"

struct OrderGoodsInfoBean;
struct OrderInfoGoodsBean;

class GoodsCommonHandler
{
public:
    // ---- pricing ------------------------------------------------------------

    // A member is logged in at the till.
    static bool isMemberLogin();

    // A field as an amount; absent reads 0.
    static Amount amountOf(const std::optional<Amount>& value) { return value.value_or(Amount()); }
    static Amount amountOf(const std::optional<double>& value);

    // Why a line may not be sold (translated, naming the goods); none when it
    // may. A price or quantity of the line or of an add-on line that is
    // negative or not finite is refused, and so is a member discount or a
    // promotion fold outside 0..100, and a price or line amount beyond what an
    // order request carries to the cent.
    static std::optional<QString> saleLineRefusal(const GoodsBean& line);
    // The refusal's text, naming the line.
    static QString lineRefusal(const std::optional<std::string>& name);
    // The amount is not negative and an order request carries it to the cent.
    static bool fitsOrderRequest(const Amount& amount);

    // The list price the rules start from: originalSellPrice, else the line's
    // own sellPrice (a line that never got a list price keeps its price).
    static Amount listPrice(const GoodsBean& line);

    // The promotion applies: activityId > 0 and fold > 0.
    static bool isActivityValid(const GoodsBean& line);
    // List price x fold / 100 when the promotion applies, else the list price.
    static Amount getActivityPrice(const GoodsBean& line);
    // By discountType (absent counts as 1): 1 list price x memberDiscount / 100
    // (absent counts as 100); 2 memberPrice (the list price when absent); any
    // other the list price.
    static Amount getMemberFoldPrice(const GoodsBean& line);
    // The price of a member under a promotion that applies: stacked when
    // foldUpFold is 1, otherwise the lower of member and promotion price.
    static Amount getMemberWithActivityPrice(const GoodsBean& line);

    // sellPrice by the rules (a price-edited line keeps its own), then the same
    // for each add-on line; disscountAmount is not touched.
    static void updateCommoditySalePrice(GoodsBean& line, bool memberLogin);
    static void updateCommoditySalePrice(GoodsBean& line) { updateCommoditySalePrice(line, isMemberLogin()); }
    // disscountAmount := (list price - sellPrice) x number.
    static void updateCommodityDisscountAmount(GoodsBean& line);
    // Takes over the member terms of the member price check and prices the line
    // again; a price-edited line is left untouched. Terms that would leave the
    // line, or one of its add-on lines, with a figure that adding it refuses
    // (saleLineRefusal) are not taken: the line keeps its terms and its price,
    // and the answer is false.
    static bool setCommodityDisscountInfo(GoodsBean& line, const CheckGoodsAfterMemberLoginBean& result,
                                          bool memberLogin);
    static bool setCommodityDisscountInfo(GoodsBean& line, const CheckGoodsAfterMemberLoginBean& result)
    {
        return setCommodityDisscountInfo(line, result, isMemberLogin());
    }
    // Takes over a promotion of the promotion check and prices the line again
    // (discount amount included); refused as the member terms are.
    static bool takeActivity(GoodsBean& line, const CheckActivityResult& result, bool memberLogin);
    // The one message (translated) for the goods whose member or promotion
    // price was not taken, each named once; without such goods, "str_qingqiushibai"
    // when a record of the answer that did not read named no goods; else none.
    static std::optional<QString> priceAnswerRefusal(const std::vector<std::string>& names,
                                                     bool unreadableUnnamed = false);

    // ---- line helpers of the carts -------------------------------------------

    // The first line of goods `id` (skipping price-edited lines when asked);
    // nullptr for no id or no such line.
    static GoodsBean* findGoodsById(std::vector<GoodsBean>& lines, std::optional<int64_t> id,
                                    bool filterPriceEdit = false);
    // Every line of goods `id`, in list order.
    static std::vector<GoodsBean*> findGoodsListById(std::vector<GoodsBean>& lines, std::optional<int64_t> id);
    // The first line whose addMaterialId is `localId`; nullptr for an empty id.
    static GoodsBean* findGoodsByLocalId(std::vector<GoodsBean>& lines, const std::optional<std::string>& localId);

    // operationTime := now (epoch milliseconds of the framework clock).
    static void updateGoodsOperationTime(GoodsBean& line);
    // originalSellPrice := sellPrice.
    static void initSingleGoodsInfo(GoodsBean& line);
    // New local ids for the add-on lines and the relation items rebuilt from
    // them, one per add-on line in order; nothing for a line without add-ons.
    static void updateRelationChargingItems(GoodsBean& line);
    // A line for goods without barcode, priced `amount`.
    static GoodsBean createNoCodeGoodsBean(const Amount& amount);

    // ---- ticket lines and cart-row texts --------------------------------------

    // The ticket line of a (possibly merged) goods line.
    static TicketPrintGoodsInfoBean convertPrintGoodsInfo(const GoodsBean& line);
    // The add-on summary line of a receipt; none when no add-on of `main` is in `lines`.
    static std::optional<TicketPrintGoodsInfoBean> getRelationInfoForCommodity(const GoodsBean& main,
                                                                               const std::vector<GoodsBean>& lines);
    // The add-on text of a kitchen ticket ("name x qty," per add-on); none when none.
    static std::optional<std::string> getRelationInfoForKitchen(const GoodsBean& main,
                                                                const std::vector<GoodsBean>& lines);
    // Taste names joined with full-width commas, then the remark.
    static std::optional<std::string> getTasteRemark(const std::optional<std::string>& remark,
                                                     const std::optional<std::vector<int64_t>>& tastes);
    static std::optional<std::string> getGoodsRemarksInfo(const GoodsBean& line)
    {
        return getTasteRemark(line.remark, line.tastes);
    }
    // As getTasteRemark with the ids as a text "3,12"; none when a piece is no integer.
    static std::optional<std::string> getMutilRemark(const std::optional<std::string>& remark,
                                                     const std::optional<std::string>& tasteIdText);
    // "3,5,8"; none for none or an empty list.
    static std::optional<std::string> getTasteIds(const std::optional<std::vector<int64_t>>& tastes);
    // The ids of a taste-id text; 0 for a piece that is no number.
    static std::vector<int64_t> parserTaste(const std::optional<std::string>& text);
    // The add-on text of a cart row; none for none or an empty list.
    static std::optional<QString> formatChargingRelationGoodsString(
        const std::optional<std::vector<GoodsBean>>& addOns);
    // Each line's JSON object (for the debug log).
    static std::vector<jsonmap::Json> formatPrintGoodsBeanListInfo(const std::vector<GoodsBean>& lines);
    // The relation items of a stored JSON text; none for no text, empty when unreadable.
    static std::optional<std::vector<ChargingRelationItem>> recoveryChargingRelationData(
        const std::optional<std::string>& text);
    // amount / (total - deduction), a non-terminating quotient cut to 5
    // decimals; 0 when total - deduction is 0.
    static Amount onCalOrderCommodityAveragePercent(const Amount& amount, const Amount& deduction, const Amount& total);
    // The refund amount of an order line: its sumPrice for the whole quantity,
    // else its share for `count` pieces, a positive share floored to whole
    // currency units (3.33333 gives 3); a missing original quantity counts 1,
    // a zero one gives 0.
    static Amount getSumPrice(const OrderInfoGoodsBean& line);

    // ---- order lines ----------------------------------------------------------

    static std::vector<OrderGoodsInfoBean> convertOrderGoodsFromGoodsBeans(const std::vector<GoodsBean>& lines);
    static OrderGoodsInfoBean convertOrderGoodsFromGoodsBean(const GoodsBean& line);
    // The JSON text of the line's relation items; none when it has none.
    static std::optional<std::string> generationRelationJsonString(const GoodsBean& line);
    // goodsDiscountType: 1 promotion, 2 member, 3 price edited, absent for none.
    static void setupGoodsDiscountTypeGoods(GoodsBean& line, bool memberLogin);
    static void setupGoodsDiscountTypeGoods(GoodsBean& line) { setupGoodsDiscountTypeGoods(line, isMemberLogin()); }
    static void setupGoodsDiscountTypeGoodss(std::vector<GoodsBean>& lines);
    // The restaurant ticket line of a table order line (repeat count included).
    static TicketPrintGoodsInfoBean convertRestaurantGoodsInfo(const GoodsBean& line);
};
