/*
 * Builds the refund tickets for till sales and for take-out orders from the same record type,
 * using the shared head, goods block and footer. The take-out one adds a delivery fee and the
 * goods' add-on rows, and ends with four blank lines instead of two.
 */
#include "framework/translations.h"
#include "models/ticket_print_param.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/setting/ticket_printer/template/print_templates.h"

QString RefundOrderPrintTemplate::createTemplate() const
{
    const RefundOrderTicketPrintParam& p = m_param;
    QString text = head(p.shopName, p.headerAdContent, p.orderNo, p.settleDate);
    text += pair("str_dingdanleixing0", trKey(QStringLiteral("str_shangpintuihuan")));
    if (saleAttr(SaleTicketAttr::TYPE_GOODS_INFO)) text += goodsBlock(p.commodities, false);
    // The refunded amount follows the attribute that governs the receivable amount on sale
    // receipts, so switching that off hides both.
    if (saleAttr(SaleTicketAttr::TYPE_YINGSHOU_AMOUNT)) text += pair("str_tuihuojine8", p.backAmount);
    text += footer(p.footerAdContent);
    return text + empty(2);
}

QString TakeOutRefundOrderPrintTemplate::createTemplate() const
{
    const RefundOrderTicketPrintParam& p = m_param;
    QString text = head(p.shopName, p.headerAdContent, p.orderNo, p.settleDate);
    text += pair("str_xiaopiaoleixin", trKey(QStringLiteral("str_tuikuan")));
    if (saleAttr(SaleTicketAttr::TYPE_GOODS_INFO)) text += goodsBlock(p.commodities, false, true);
    // The delivery fee has no attribute; if the record lacks it, the label prints with an empty
    // value.
    text += pair("str_peisongfei8", p.sendAmount);
    if (saleAttr(SaleTicketAttr::TYPE_YINGSHOU_AMOUNT)) text += pair("str_tuihuojine8", p.backAmount);
    text += footer(p.footerAdContent);
    return text + empty(4);
}
