/*
 * Builds the kitchen's ticket as one string, with font and alignment commands placed between the
 * lines. createCashierOrderTemplate writes the title, the table and order details, the goods from
 * getKitchenCommodityData, then the reason and the print time. The ticket's type decides, through
 * TicketKinds, the title, whether goods are marked as changed and whether a reason is printed. A
 * font command holds until the next one, so the order of the pieces sets the size of each section.
 */
#include "enums/goods_codes.h"
#include "enums/ticket_kind_codes.h"
#include "framework/translations.h"
#include "models/ticket_print_param.h"
#include "routes/setting/ticket_printer/template/print_templates.h"
#include "routes/setting/ticket_printer/template/template_text.h"
#include "utils/string_util.h"
#include "models/ticket_printer_configuration.h"

namespace {
constexpr int64_t kLineBeforeChange = 1;

QString kitchenTitle(const JInt& type)
{
    // A type without a row, or a row without a kitchen title, gives an empty title; the ticket
    // still prints, with a blank line in its place.
    const TicketKindRow* kind = TicketKinds::row(type);
    return kind && kind->kitchenTitleKey ? trKey(QLatin1String(kind->kitchenTitleKey)) : QString();
}

QString filled(const char* key, const JText& value)
{
    // The value is cleaned before it enters the translated text, so a control character in a desk
    // or order number cannot act as a command.
    return trArgs(QLatin1String(key), {TemplateText::value(value)});
}
}  // namespace

KitchenPrintTemplate::KitchenPrintTemplate(const TicketPrinterConfiguration& configuration,
                                           const KitchenTicketParam& param)
    : m_param(param), m_style(TicketPrintTemplate::styleFor(configuration))
{
}

QString KitchenPrintTemplate::createCashierOrderTemplate() const
{
    const KitchenTicketParam& p = m_param;
    const QString end = PrintStyleHandler::newLine();
    QString text = end;
    text += PrintStyleHandler::textFontBig() + PrintStyleHandler::alignCenter();
    text += kitchenTitle(p.type) + end;
    text += end;
    // The alignment command follows a line ending because ESC/POS printers obey it only at the
    // start of a line.
    text += PrintStyleHandler::textFontMedium() + end + PrintStyleHandler::alignLeft();
    if (StringUtil::isNotEmpty(p.deskNumber)) text += filled("str_taizhuo0", p.deskNumber) + end;
    if (StringUtil::isNotEmpty(p.orderNo)) text += filled("str_dingdanhao2", p.orderNo) + end;
    if (StringUtil::isNotEmpty(p.number)) text += filled("str_haomapai2", p.number) + end;
    // Tests that a value is present, not that it is non-zero: 0 is a real value here and prints
    // str_tangshi.
    if (p.dinnerType)
        text += trKey(QStringLiteral("str_jiucanfangshi2")) +
                trKey(*p.dinnerType == 0 ? QStringLiteral("str_tangshi") : QStringLiteral("str_dabao")) + end;
    text += end;
    text +=
        PrintStyleHandler::textFontBig() + getKitchenCommodityData(p.commodities, TicketKinds::changedLines(p.type));
    // For these kinds the label prints even when the record has no reason, unlike on the till's
    // ticket, which then drops the line.
    if (TicketKinds::withReason(p.type))
        text += end + TemplateText::reasonLabel() + TemplateText::value(p.refundReason) + end;
    text += end;
    text += PrintStyleHandler::textFontMedium() + trKey(QStringLiteral("str_dayinshijian")) +
            TemplateText::value(p.settleDate) + end;
    // Back to normal size before the final feed, or whatever prints next would inherit the medium
    // font.
    text += PrintStyleHandler::textFontNormal() + PrintStyleHandler::newLine(3);
    return text;
}

QString KitchenPrintTemplate::getKitchenCommodityData(const std::optional<std::vector<TicketPrintGoodsInfoBean>>& goods,
                                                      bool modifiedOrder) const
{
    const QString end = PrintStyleHandler::newLine();
    QString text;
    // value_or returns a copy that lives as long as the loop; an absent list prints no goods.
    for (const TicketPrintGoodsInfoBean& line : goods.value_or(std::vector<TicketPrintGoodsInfoBean>())) {
        // Any status other than 1 is labelled str_gaihou, so a line counts as the old one only
        // when it says so.
        if (modifiedOrder)
            text += trKey(line.modityStatus == kLineBeforeChange ? QStringLiteral("str_gaiqian")
                                                                 : QStringLiteral("str_gaihou")) +
                    end + end;
        if (StringUtil::isNotEmpty(line.serialNumber))
            text += TemplateText::value(line.serialNumber) + QLatin1Char('.');
        // Serial number 3, name Tea and number 2 give "3.Tea x 2". The row is not padded into
        // columns, so its length follows the name.
        text += TemplateText::value(line.goodsName) + QStringLiteral(" x ") + TemplateText::value(line.number) + end;
        // A spec is printed only for goods types that have specifications, even if the record
        // carries one for another type.
        if (StringUtil::isNotEmpty(line.spec) && GoodsTypes::withSpecifications(line.commodityType))
            text += trKey(QStringLiteral("str_space")) + TemplateText::value(line.spec) + end + end;
        if (StringUtil::isNotEmpty(line.charging))
            text += trKey(QStringLiteral("str_jialiao")) + TemplateText::value(line.charging) + end + end;
        if (StringUtil::isNotEmpty(line.taste))
            text += trKey(QStringLiteral("str_beizhum")) + TemplateText::value(line.taste) + end + end;
        if (modifiedOrder) text += end;
    }
    return text;
}
