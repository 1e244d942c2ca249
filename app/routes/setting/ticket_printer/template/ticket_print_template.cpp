/*
 * Builds the text blocks of printed tickets, each returned as a QString so that they can be joined
 * in the order a ticket needs. Two things taken in the constructor drive them: a line style made
 * for the printer's paper width, and the shop's ticket configuration. The small line helpers
 * translate captions and lay values out through the style. The head, footer and member blocks ask
 * saleAttr before adding a line, so a line switched off in the configuration drops out of the
 * ticket.
 */
#include "routes/setting/ticket_printer/template/print_templates.h"

#include "framework/dependency_container.h"
#include "framework/translations.h"
#include "models/ticket_print_param.h"
#include "models/ticket_printer_configuration.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"
#include "routes/setting/ticket_printer/template/template_text.h"
#include "utils/string_util.h"

namespace {
const TicketTemplateConfigurationService* shopTicketConfiguration()
{
    // A null result is kept as it is; saleAttr and handOverAttr test for it.
    return Di::find<TicketTemplateConfigurationService>();
}
}  // namespace

PrintStyleHandler TicketPrintTemplate::styleFor(const TicketPrinterConfiguration& configuration)
{
    // A printer with no width set is laid out for 58 mm.
    return PrintStyleHandler(configuration.ticketPaperWidth.value_or(TicketPaperWidth::mm58));
}

// The width is read once, here: a later change of the configuration's paper width needs a new
// template object.
TicketPrintTemplate::TicketPrintTemplate(const TicketPrinterConfiguration& configuration)
    : m_style(styleFor(configuration)), m_ticketConfiguration(shopTicketConfiguration())
{
}

bool TicketPrintTemplate::saleAttr(SaleTicketAttr attr) const
{
    // Without a configuration service the answer is no, so the optional lines are left out and no
    // null pointer is followed.
    return m_ticketConfiguration && m_ticketConfiguration->checkSaleTicketPrint(attr);
}

bool TicketPrintTemplate::handOverAttr(HandOverTicketAttr attr) const
{
    return m_ticketConfiguration && m_ticketConfiguration->checkHandOverTicketPrint(attr);
}

QString TicketPrintTemplate::centred(const std::optional<std::string>& value) const
{
    QString text;
    // A value can span several lines, and each is centred on its own.
    for (const QString& line : TemplateText::lines(value)) text += m_style.createCenterTextLine(line);
    return text + empty();
}

QString TicketPrintTemplate::pair(const char* key, const std::optional<std::string>& value) const
{
    return pair(key, TemplateText::value(value));
}

QString TicketPrintTemplate::pair(const char* key, const QString& value) const
{
    // Callers pass a translation key, not finished text; the caption is looked up here.
    return m_style.createJustifiedTextLine(trKey(QLatin1String(key)), value);
}

QString TicketPrintTemplate::labelled(const char* key, const std::optional<std::string>& value) const
{
    return m_style.createTextLine(trKey(QLatin1String(key)) + TemplateText::value(value));
}

QString TicketPrintTemplate::goodsBlock(const std::optional<std::vector<TicketPrintGoodsInfoBean>>& goods,
                                        bool withTaste, bool withAddOns) const
{
    QString text = empty() + m_style.createGoodsListTitleLine();
    // Used for a product and for its add-ons alike, so both fall into the same columns.
    const auto row = [this](const TicketPrintGoodsInfoBean& line) {
        return m_style.createGoodsInfoLine(TemplateText::value(line.goodsName), TemplateText::value(line.number),
                                           TemplateText::value(line.price), TemplateText::value(line.totalAmount));
    };
    // Absent goods count as an empty list: the title line and the empty() on either side still
    // print.
    for (const TicketPrintGoodsInfoBean& line : goods.value_or(std::vector<TicketPrintGoodsInfoBean>())) {
        text += row(line);
        // The add-ons' names and their amount, so that the lines add up to what was charged.
        if (withAddOns && line.chargingData) text += row(*line.chargingData);
        if (withTaste && StringUtil::isNotEmpty(line.taste)) text += labelled("str_beizhuu", line.taste);
    }
    return text + empty();
}

QString TicketPrintTemplate::head(const std::optional<std::string>& shopName,
                                  const std::optional<std::string>& headerAd, const std::optional<std::string>& orderNo,
                                  const std::optional<std::string>& time, const char* timeKey) const
{
    // timeKey only picks the caption of the time; TYPE_SETTLE_TIME decides whether it shows.
    QString text = empty();
    if (saleAttr(SaleTicketAttr::TYPE_SHOP_NAME)) text += centred(shopName);
    if (saleAttr(SaleTicketAttr::TYPE_HEADER_AD)) text += centred(headerAd);
    if (saleAttr(SaleTicketAttr::TYPE_ORDER_NO)) text += pair("str_dingdanhao0", orderNo);
    if (saleAttr(SaleTicketAttr::TYPE_SETTLE_TIME)) text += pair(timeKey, time);
    return text;
}

QString TicketPrintTemplate::footer(const std::optional<std::string>& footerAd) const
{
    // Switched off, this gives no text at all, not even the leading empty(), whereas head and
    // memberBlock start with empty() whatever the switches say.
    return saleAttr(SaleTicketAttr::TYPE_FOOTER_AD) ? empty() + centred(footerAd) : QString();
}

QString TicketPrintTemplate::memberBlock(const TicketPrintParam& param) const
{
    QString text = empty();
    if (saleAttr(SaleTicketAttr::TYPE_MEMBER_PHONE))
        text += pair("str_huiyaunshouji8", StringUtil::formatPhoneNumber(TemplateText::value(param.memberPhone)));
    if (saleAttr(SaleTicketAttr::TYPE_GET_POINT)) text += pair("str_huoqujifen8", param.memberGetPoint);
    if (saleAttr(SaleTicketAttr::TYPE_DEDUCITON_POINT)) text += pair("str_jifendikou8", param.memberDeductionPoint);
    if (saleAttr(SaleTicketAttr::TYPE_POINT_BALANCE)) text += pair("str_jifenyue8", param.memberPointBalance);
    if (saleAttr(SaleTicketAttr::TYPE_STROE_VALUE_BALANCE))
        text += pair("str_chuzhiyue8", param.memberStoreValueBalance);
    return text;
}
