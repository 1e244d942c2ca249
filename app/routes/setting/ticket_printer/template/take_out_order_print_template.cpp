/*
 * Builds the take-out receipt: opening lines, payment type, goods, amounts and member lines, then
 * a section that depends on how the order reaches the customer. Amounts follow the shop's sale
 * attributes, except the delivery fee, which always prints. The remark and the member lines need a
 * value in the record.
 */
#include "framework/translations.h"
#include "models/ticket_print_param.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/setting/ticket_printer/template/print_templates.h"
#include "utils/string_util.h"

namespace {
constexpr int64_t kDeliveredByShop = 0;
constexpr int64_t kPickedUpInStore = 1;
}  // namespace

QString TakeOutOrderPrintTemplate::createCashierOrderTemplate() const
{
    const TicketPrintParam& p = m_param;
    // Passes its own time key, replacing the settlement label that head uses by default.
    QString text = head(p.shopName, p.headerAdContent, p.orderNo, p.settleDate, "str_chuangjianshijian8");
    if (saleAttr(SaleTicketAttr::TYPE_SETTLE_TYPE)) text += pair("str_zhifufangshi8", p.settleType);
    if (saleAttr(SaleTicketAttr::TYPE_GOODS_INFO)) text += goodsBlock(p.goodsBeans, true, true);
    if (saleAttr(SaleTicketAttr::TYPE_YINGSHOU_AMOUNT)) text += pair("str_yingshoujine8", p.shouldReceiveAmount);
    text += pair("str_peisongfei8", p.sendAmount);
    if (saleAttr(SaleTicketAttr::TYPE_YOUHUI_AMOUNT)) text += pair("str_youhuizongji8", p.preferentialAmount);
    if (saleAttr(SaleTicketAttr::TYPE_SHISHOU_AMOUNT)) text += pair("str_shishoujine8", p.actualReceiveAmount);
    if (StringUtil::isNotEmpty(p.memberPhone)) text += memberBlock(p);
    text += empty();
    // A sendType equal to neither constant prints no delivery details, leaving just the blank line
    // above.
    if (p.sendType == kDeliveredByShop) {
        text += pair("str_peisongfangshi8", trKey(QStringLiteral("str_shangjiazipeisong")));
        text += pair("str_shouhuoren8", p.receiverName);
        text += pair("str_shoujihao8", p.receiverPhone);
        // The address follows its label directly rather than being justified to the right edge.
        text += labelled("str_shouhuodizhii", p.receiverAddress);
    } else if (p.sendType == kPickedUpInStore) {
        text += pair("str_peisongfangshi8", trKey(QStringLiteral("str_mendianziqu")));
        text += pair("str_yyqhsj8", p.pickUpDate);
        text += pair("str_qhrsjh8", p.reserveMobile);
    }
    if (StringUtil::isNotEmpty(p.orderRemark)) text += empty() + labelled("str_beizhuxinxi", p.orderRemark);
    // This blank line prints even with the footer attribute off, so the ticket then ends in five
    // line endings, this one and the four below.
    text += empty();
    if (saleAttr(SaleTicketAttr::TYPE_FOOTER_AD)) text += centred(p.footerAdContent);
    return text + empty(4);
}
