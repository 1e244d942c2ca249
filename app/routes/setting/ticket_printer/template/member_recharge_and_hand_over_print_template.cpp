/*
 * Builds the receipt of a member's recharge and the summary of a shift, each by appending lines to
 * one string in print order. The recharge receipt takes its opening and closing from head and
 * footer and follows the sale-ticket attributes. The shift summary asks handOverAttr instead and
 * writes its own opening, because head and footer depend on sale-ticket attributes. Its payment
 * section is driven by the table kHandOverTicketPayLines.
 */
#include "framework/translations.h"
#include "models/ticket_print_param.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/setting/ticket_printer/template/hand_over_pay_lines.h"
#include "routes/setting/ticket_printer/template/print_templates.h"

QString MemberRechargeOrderPrintTemplate::createTemplate() const
{
    const MemberRechargeTicketPrintParam& p = m_param;
    QString text = head(p.shopName, p.headerAdContent, p.orderNo, p.settleDate);
    text += pair("str_dingdanleixing0", trKey(QStringLiteral("str_huiyuanchongzhi")));
    // Unmasked: the member recharged in person and keeps the ticket.
    text += pair("str_huiyaunshouji8", p.memberPhone);
    text += pair("str_chongzhijine8", p.rechargeAmount);
    // Only the given amount can be switched off; the phone, the recharged amount and the stored
    // total print regardless of attributes.
    if (saleAttr(SaleTicketAttr::TYPE_MEMBER_RECHARGE_GIVE_AMOUNT)) text += pair("str_zengsongjine8", p.giveAmount);
    text += pair("str_chuzhizonge8", p.storedValueTatalAmount);
    text += footer(p.footerAdContent);
    return text + empty(2);
}

QString HandOverPrintTemplate::createTemplate() const
{
    using A = HandOverTicketAttr;
    const HandOverTicketPrintParam& p = m_param;
    // The blank lines between sections do not depend on attributes. With every attribute off the
    // ticket still has nine of them, seven from here down and two at the end, around the four
    // times-card lines.
    QString text = empty();
    if (handOverAttr(A::TYPE_SHOP_NAME)) text += centred(p.shopName);
    if (handOverAttr(A::TYPE_CASHIER)) text += pair("str_shouyinyuan", p.cashierName);
    if (handOverAttr(A::TYPE_RESERVE_AMOUNT)) text += pair("str_beiyongjin0", p.reserveAmount);
    if (handOverAttr(A::TYPE_ORDER_NUMBER)) text += pair("str_xiaoshoudanshu0", p.orderNumber);
    if (handOverAttr(A::TYPE_ORDER_TOTAL_AMOUNT)) text += pair("str_xiaoshouyingshu0", p.orderTotalAmount);
    if (handOverAttr(A::TYPE_YOUHUI_AMOUNT)) text += pair("str_youhuijine0", p.preferentialAmount);
    if (handOverAttr(A::TYPE_SHISHOU_AMOUNT)) text += pair("str_xiaoshoushishou0", p.realReceiveAmount);
    text += empty();
    if (handOverAttr(A::TYPE_MEMBER_RECHARGE_ORDER_COUNT)) text += pair("str_chongzhidanshu0", p.rechargeCount);
    // One attribute governs three lines, but the given amount, which has its own attribute, prints
    // between them. Hence the stored flag and the second test below.
    const bool recharge = handOverAttr(A::TYPE_MEMBER_RECHARGE_AMOUNT);
    if (recharge) text += pair("str_chongzhijine0", p.rechargeTotalAmount);
    if (handOverAttr(A::TYPE_MEMBER_RECHARGE_GIVE_AMOUNT)) text += pair("str_zengsongjine0", p.rechargeGiveAmount);
    if (recharge) {
        text += pair("str_chongzhishishou0", p.rechargeAmount);
        text += pair("str_chongzhiyouhui0", p.rechargePreferentialAmount);
    }
    text += empty();
    // The table's order is the print order. Both mobile entries share an attribute, so they appear
    // or vanish together. p.*line.amount reads as p.*(line.amount): the entry names the field and
    // p supplies the record.
    for (const HandOverTicketPayLine& line : kHandOverTicketPayLines)
        if (handOverAttr(line.attr)) text += pair(line.labelKey, p.*line.amount);
    text += empty();
    if (handOverAttr(A::TYPE_RETURN_GOODS_COUNT)) text += pair("str_tuihuodanshu0", p.returnOrderNumber);
    if (handOverAttr(A::TYPE_RETURN_GOODS_AMOUNT)) text += pair("str_tuhuojine0", p.returnOrderTotalAmount);
    text += empty();
    // The four times-card lines have no attribute and print on every shift summary.
    text += pair("str_ckgmje0", p.timesCardBuyAmount);
    text += pair("str_ckgmzs0", p.timesCardNumber);
    text += pair("str_ckyhje0", p.timesCardPreferentialAmount);
    text += pair("str_ckssje0", p.timesCardPaidAmount);
    text += empty();
    if (handOverAttr(A::TYPE_START_WORK_TIME)) text += pair("str_shangbanshijian0", p.goToWorkTime);
    if (handOverAttr(A::TYPE_HAND_OVER_TIME)) text += pair("str_jaojiebanshijian0", p.handOverTime);
    text += empty();
    return text + empty(2);
}
