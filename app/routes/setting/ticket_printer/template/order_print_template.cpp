/*
 * Builds the sale receipt and the till's ticket for one step of a table order. Both open with
 * head, append lines in print order and close with footer and two blank lines. A line may depend
 * on a shop attribute, on the record having a value, or on both; one tested by attribute alone
 * prints its label even when the value is missing. The table-order ticket also asks TicketKinds
 * what its type calls for: amounts, a reason, or neither.
 */
#include "enums/ticket_kind_codes.h"
#include "framework/translations.h"
#include "models/ticket_print_param.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/setting/ticket_printer/template/print_templates.h"
#include "routes/setting/ticket_printer/template/template_text.h"
#include "utils/string_util.h"

namespace {
// Dine in for 0, packed for any other value.
QString dinnerTypeText(int64_t dinnerType)
{
    return trKey(dinnerType == 0 ? QStringLiteral("str_tangshi") : QStringLiteral("str_dabao"));
}

QString frontTicketTypeText(const JInt& type)
{
    // An unknown type gives an empty text, which the caller takes as a sign to leave the ticket
    // type line out.
    const TicketKindRow* kind = TicketKinds::row(type);
    return kind ? trKey(QLatin1String(kind->frontTextKey)) : QString();
}
}  // namespace

QString OrderPrintTemplate::createCashierOrderTemplate() const
{
    const TicketPrintParam& p = m_param;
    QString text = head(p.shopName, p.headerAdContent, p.orderNo, p.settleDate);
    if (saleAttr(SaleTicketAttr::TYPE_SETTLE_TYPE)) text += pair("str_jiesuanfangshi8", p.settleType);
    // No attribute switches this line; the record alone decides, as it does for the number, the
    // take-meals number, the pack amount and the remark.
    if (StringUtil::isNotEmpty(p.orderType)) text += pair("str_dingdanleixing0", p.orderType);
    if (saleAttr(SaleTicketAttr::TYPE_SIGN_BILL_PERSON) && StringUtil::isNotEmpty(p.signBillPerson))
        text += pair("str_qiandanren8", p.signBillPerson);
    // The dining mode is nested under the desk, so it prints only when the desk line does. The
    // inner test is for presence: a dinnerType of 0 prints as str_tangshi.
    if (saleAttr(SaleTicketAttr::TYPE_DESK_NO) && StringUtil::isNotEmpty(p.deskNumber)) {
        text += pair("str_zhuotai8", p.deskNumber);
        if (p.dinnerType) text += pair("str_jiucanfangshi8", dinnerTypeText(*p.dinnerType));
    }
    if (StringUtil::isNotEmpty(p.number)) text += pair("str_haomapai8", p.number);
    if (StringUtil::isNotEmpty(p.takeMealsNumber)) text += pair("str_qucanhao8", p.takeMealsNumber);
    // The flag asks for the remark line under goods that have a taste; add-on rows stay off by
    // default.
    if (saleAttr(SaleTicketAttr::TYPE_GOODS_INFO)) text += goodsBlock(p.goodsBeans, true);
    if (saleAttr(SaleTicketAttr::TYPE_YINGSHOU_AMOUNT)) text += pair("str_yingshoujine8", p.shouldReceiveAmount);
    if (StringUtil::isNotEmpty(p.packAmount)) text += pair("str_dabaofei8", p.packAmount);
    if (saleAttr(SaleTicketAttr::TYPE_YOUHUI_AMOUNT)) text += pair("str_youhuizongji8", p.preferentialAmount);
    if (saleAttr(SaleTicketAttr::TYPE_SHISHOU_AMOUNT)) text += pair("str_shishoujine8", p.actualReceiveAmount);
    if (saleAttr(SaleTicketAttr::TYPE_SHOUKUAN_AMOUNT)) text += pair("str_shoukuanjine8", p.recevieAmount);
    if (saleAttr(SaleTicketAttr::TYPE_ZHAOLING_AMOUNT)) text += pair("str_zhaolingjine8", p.changeAmount);
    // Without a phone the order has no member to show, and the points and stored value lines are
    // skipped with it.
    if (StringUtil::isNotEmpty(p.memberPhone)) text += memberBlock(p);
    // labelled puts the remark straight after its label, where pair would push it to the right
    // edge.
    if (StringUtil::isNotEmpty(p.orderRemark)) text += empty() + labelled("str_beizhuxinxi", p.orderRemark);
    text += footer(p.footerAdContent);
    return text + empty(2);
}

QString RestandPrintTemplate::createCashierOrderTemplate() const
{
    const RestandPrintParam& p = m_param;
    const QString ticketType = frontTicketTypeText(p.type);
    // Both flags come from the ticket's type alone. An amount line needs its flag and its shop
    // attribute together, so a kind without amounts shows none even if the record carries them.
    const bool preCheckout = TicketKinds::amounts(p.type);
    const bool withdrawal = TicketKinds::withReason(p.type);
    QString text = head(p.shopName, p.headerAdContent, p.orderNo, p.settleDate);
    if (!ticketType.isEmpty()) text += pair("str_xiaopiaoleixing8", ticketType);
    if (saleAttr(SaleTicketAttr::TYPE_DESK_NO) && StringUtil::isNotEmpty(p.deskNumber)) {
        text += pair("str_zhuotai8", p.deskNumber);
        if (p.dinnerType) text += pair("str_jiucanfangshi8", dinnerTypeText(*p.dinnerType));
    }
    if (StringUtil::isNotEmpty(p.number)) text += pair("str_haomapai8", p.number);
    // Goods are listed for every kind of step, subject only to the attribute.
    if (saleAttr(SaleTicketAttr::TYPE_GOODS_INFO)) text += goodsBlock(p.commodities, true);
    if (preCheckout && saleAttr(SaleTicketAttr::TYPE_YINGSHOU_AMOUNT))
        text += pair("str_yingshoujine8", p.shouldReceiveAmount);
    if (preCheckout && saleAttr(SaleTicketAttr::TYPE_YOUHUI_AMOUNT))
        text += pair("str_youhuijine0", p.preferentialAmount);
    if (preCheckout && saleAttr(SaleTicketAttr::TYPE_SHISHOU_AMOUNT))
        text += pair("str_shishoujine8", p.actualReceiveAmount);
    // Unlike the kitchen's ticket, an empty reason drops the whole line. createTextLine is used
    // because labelled expects a translation key, and reasonLabel is already finished text.
    if (withdrawal && StringUtil::isNotEmpty(p.refundReason))
        text += empty() + m_style.createTextLine(TemplateText::reasonLabel() + TemplateText::value(p.refundReason));
    text += footer(p.footerAdContent);
    return text + empty(2);
}
