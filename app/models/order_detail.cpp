/*
 * Turns cart lines into the order details sent over the wire, and details back into cart lines,
 * field by field. Amounts pass through realField on the way out and amountField on the way back.
 * Two list fields travel as text: joinTastes and relationsText write them, and splitTastes and
 * relationsFromText read them again. The trip is not an exact mirror, since empty lists and
 * missing codes can come back in another form. A new field needs a line in both conversions and in
 * the wire mapping at the end.
 */
#include "models/order_detail.h"

#include "enums/desk_order_codes.h"
#include "models/json_mapping_impl.h"

#include <charconv>

namespace {

// An absent list and an empty one both give "", which splitTastes reads back as absent. For ids 3
// and 7 the loop builds "3,7," and the last comma is then dropped.
std::string joinTastes(const JList<int64_t>& tastes)
{
    std::string text;
    if (!tastes) return text;
    for (const int64_t id : *tastes) text += std::to_string(id) + ",";
    if (!text.empty()) text.pop_back();
    return text;
}

// Each piece a decimal integer; a piece that is not one gives 0.
JList<int64_t> splitTastes(const JText& text)
{
    if (!text || text->empty()) return std::nullopt;
    std::vector<int64_t> ids;
    std::string_view rest = *text;
    // The loop ends only after the piece behind the last comma, so the result has one id more than
    // the text has commas: "5," gives 5 and 0, and "3,,7" gives 3, 0 and 7.
    while (true) {
        const auto comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        // std::from_chars does not accept a leading plus sign, so one is removed first: "+5" gives
        // 5, but "++5" gives 0.
        if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
        int64_t id = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        // Comparing `end` with the end of the piece rejects a number followed by other characters:
        // "12a" gives 0, not 12. A number too large for int64_t also gives 0.
        ids.push_back(ec == std::errc() && end == piece.data() + piece.size() && !piece.empty() ? id : 0);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return ids;
}

std::string relationsText(const JList<ChargingRelationItem>& items)
{
    return JsonText::dump(jsonmap::Slot<JList<ChargingRelationItem>>::write(items));
}

// Another client of the back end may leave `sunId` out or empty: no relations then.
JList<ChargingRelationItem> relationsFromText(const JText& text)
{
    if (!text || text->empty()) return std::nullopt;
    jsonmap::Json json;
    try {
        json = JsonText::parse(*text);
    } catch (const jsonmap::Json::exception&) {  // malformed, a number out of range, nested too deeply
        throw jsonmap::JsonTypeError("sunId", "JSON text", "malformed text");
    }
    // Text that parsed but has the wrong shape fails here, and the error is passed on with the
    // field's name added.
    try {
        return jsonmap::readList<ChargingRelationItem>(json);
    } catch (const jsonmap::JsonTypeError& e) {
        throw e.within("sunId");
    }
}

}  // namespace

OrderDetail OrderDetail::convertDetail(const GoodsBean& line)
{
    OrderDetail detail;
    detail.commodityId = line.id;
    detail.name = line.name;
    detail.totalPrice = realField(line.originalSellPrice);
    // An absent edit flag counts as not edited. With a list price of 20 and a sell price of 15, an
    // edited line sends 15 and any other sends 20, while discountAfterPrice is 15 in both cases.
    detail.price = realField(line.isPriceEdit.value_or(false) ? line.sellPrice : line.originalSellPrice);
    detail.discountAfterPrice = realField(line.sellPrice);
    detail.buyingPrice = realField(line.buyPrice);
    detail.count = realField(line.number);
    detail.specification = line.spec;
    detail.unit = line.unit;
    detail.barcode = line.barcode;
    detail.picPath = line.resUrl;
    detail.type = line.type;
    detail.commission = line.commission;
    detail.style = line.style;
    detail.tastes = joinTastes(line.tastes);
    detail.note = line.remark;
    detail.parentId = line.parentId;
    detail.childId = line.childId;
    detail.memberDiscount = realField(line.memberDiscount);
    detail.memberPrice = realField(line.memberPrice);
    detail.memberType = line.discountType;
    detail.editPrice = line.isPriceEdit;
    detail.commodityType = line.commodityExtraType;
    // An absent code is sent as asMade, so a line that had none comes back from convertGood with
    // one.
    detail.updateType = line.updateType.value_or(DishUpdateType::asMade);
    detail.reason = line.returnReason;
    detail.sunId = relationsText(line.chargingRelationItems);
    detail.addMaterialId = line.addMaterialId;
    return detail;
}

std::vector<OrderDetail> OrderDetail::convertDetaisList(const std::vector<GoodsBean>& lines)
{
    std::vector<OrderDetail> details;
    details.reserve(lines.size());
    for (const auto& line : lines) details.push_back(convertDetail(line));
    return details;
}

// `price` is not read back because it repeats another field: discountAfterPrice on an edited line,
// totalPrice otherwise.
GoodsBean OrderDetail::convertGood(const OrderDetail& detail)
{
    GoodsBean line;
    line.id = detail.commodityId;
    line.name = detail.name;
    line.originalSellPrice = amountField(detail.totalPrice);
    line.sellPrice = amountField(detail.discountAfterPrice);
    line.buyPrice = amountField(detail.buyingPrice);
    line.number = amountField(detail.count);
    line.spec = detail.specification;
    line.unit = detail.unit;
    line.barcode = detail.barcode;
    line.resUrl = detail.picPath;
    line.type = detail.type;
    line.commission = detail.commission;
    line.style = detail.style;
    line.tastes = splitTastes(detail.tastes);
    line.remark = detail.note;
    line.parentId = detail.parentId;
    line.childId = detail.childId;
    line.memberDiscount = amountField(detail.memberDiscount);
    line.memberPrice = amountField(detail.memberPrice);
    line.discountType = detail.memberType;
    line.isPriceEdit = detail.editPrice;
    line.commodityExtraType = detail.commodityType;
    line.updateType = detail.updateType;
    line.returnReason = detail.reason;
    // A throw here abandons the whole conversion, so the caller never gets a partly filled line.
    line.chargingRelationItems = relationsFromText(detail.sunId);
    line.addMaterialId = detail.addMaterialId;
    return line;
}

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(OrderDetail, JF(commodityId), JF(name), JF(totalPrice), JF(price), JF(discountAfterPrice),
                   JF(buyingPrice), JF(count), JF(specification), JF(unit), JF(barcode), JF(picPath), JF(type),
                   JF(commission), JF(style), JF(salesmanId), JF(salesman), JF(tastes), JF(note), JF(parentId),
                   JF(childId), JF(memberDiscount), JF(memberPrice), JF(memberType), JF(editPrice), JF(commodityType),
                   JF(specsIds), JF(updateType), JF(reason), JF(sunId), JF(addMaterialId))
