#pragma once
// The texts of the ticket kinds. A template is made for one printer and one
// record, gives its text once and is dropped; it holds the record by reference,
// so the record must outlive it. Lines follow the shop's ticket attributes and
// which values the record carries; a line whose attribute is on but whose value
// is absent prints its label with an empty value. Values print as the record
// holds them (its builder has formatted amounts and counts already), and only
// as text: each comes through TemplateText, which leaves no control character
// in it, so that no record can add a printer command to the ticket.

#include "routes/setting/ticket_printer/style/print_style_handler.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TicketPrinterConfiguration;
struct TicketPrintParam;
struct TicketPrintGoodsInfoBean;
struct KitchenTicketParam;
struct RestandPrintParam;
struct RefundOrderTicketPrintParam;
struct MemberRechargeTicketPrintParam;
struct HandOverTicketPrintParam;
class TicketTemplateConfigurationService;
enum class SaleTicketAttr : int64_t;
enum class HandOverTicketAttr : int64_t;

// What the till tickets share: the printer, its line layout and the shop's
// ticket attributes (from GlobalController; without it, no attribute is on).
class TicketPrintTemplate
{
public:
    explicit TicketPrintTemplate(const TicketPrinterConfiguration& configuration);

    // The layout for the printer's paper; 58 mm when the width is not known,
    // so that no line runs past the edge of the narrower paper.
    static PrintStyleHandler styleFor(const TicketPrinterConfiguration& configuration);

protected:
    bool saleAttr(SaleTicketAttr attr) const;
    bool handOverAttr(HandOverTicketAttr attr) const;

    // The value centred, a line for each of its lines (a shop's ticket texts
    // may have several), then an empty line.
    QString centred(const std::optional<std::string>& value) const;
    // The text of `key` at the left, the value at the right.
    QString pair(const char* key, const std::optional<std::string>& value) const;
    QString pair(const char* key, const QString& value) const;
    // The text of `key` directly followed by the value, as one line.
    QString labelled(const char* key, const std::optional<std::string>& value) const;
    // Empty line, title row, a row per goods line (with its remark line when
    // `withTaste` and the line has a taste, and with its add-on summary row
    // when `withAddOns` and it has one), empty line.
    QString goodsBlock(const std::optional<std::vector<TicketPrintGoodsInfoBean>>& goods, bool withTaste,
                       bool withAddOns = false) const;
    // The opening lines of a till ticket: an empty line, then shop name, header
    // advertisement, order number and the time under `timeKey`, each on its
    // sale-ticket attribute.
    QString head(const std::optional<std::string>& shopName, const std::optional<std::string>& headerAd,
                 const std::optional<std::string>& orderNo, const std::optional<std::string>& time,
                 const char* timeKey = "str_jiesuanshijian0") const;
    // An empty line and the centred footer advertisement, on its attribute.
    QString footer(const std::optional<std::string>& footerAd) const;
    // The member lines of a sale or take-out receipt: an empty line, then phone
    // (masked), points earned, deducted and left, stored value, each on its attribute.
    QString memberBlock(const TicketPrintParam& param) const;
    static QString empty(int count = 1) { return PrintStyleHandler::newLine(count); }

    PrintStyleHandler m_style;
    const TicketTemplateConfigurationService* m_ticketConfiguration;
};

// The sale receipt.
class OrderPrintTemplate : public TicketPrintTemplate
{
public:
    OrderPrintTemplate(const TicketPrinterConfiguration& configuration, const TicketPrintParam& param)
        : TicketPrintTemplate(configuration), m_param(param)
    {
    }
    QString createCashierOrderTemplate() const;

private:
    const TicketPrintParam& m_param;
};

// The till's ticket of one step of a table order.
class RestandPrintTemplate : public TicketPrintTemplate
{
public:
    RestandPrintTemplate(const TicketPrinterConfiguration& configuration, const RestandPrintParam& param)
        : TicketPrintTemplate(configuration), m_param(param)
    {
    }
    QString createCashierOrderTemplate() const;

private:
    const RestandPrintParam& m_param;
};

// The kitchen's ticket: big print, same lines whatever the shop's attributes.
class KitchenPrintTemplate
{
public:
    KitchenPrintTemplate(const TicketPrinterConfiguration& configuration, const KitchenTicketParam& param);
    QString createCashierOrderTemplate() const;
    // The goods lines; a modified order marks each line as before or after the change.
    QString getKitchenCommodityData(const std::optional<std::vector<TicketPrintGoodsInfoBean>>& goods,
                                    bool modifiedOrder) const;

private:
    const KitchenTicketParam& m_param;
    PrintStyleHandler m_style;
};

class RefundOrderPrintTemplate : public TicketPrintTemplate
{
public:
    RefundOrderPrintTemplate(const TicketPrinterConfiguration& configuration, const RefundOrderTicketPrintParam& param)
        : TicketPrintTemplate(configuration), m_param(param)
    {
    }
    QString createTemplate() const;

private:
    const RefundOrderTicketPrintParam& m_param;
};

class TakeOutRefundOrderPrintTemplate : public TicketPrintTemplate
{
public:
    TakeOutRefundOrderPrintTemplate(const TicketPrinterConfiguration& configuration,
                                    const RefundOrderTicketPrintParam& param)
        : TicketPrintTemplate(configuration), m_param(param)
    {
    }
    QString createTemplate() const;

private:
    const RefundOrderTicketPrintParam& m_param;
};

// A take-out order's receipt, with its delivery fee and how it reaches the customer.
class TakeOutOrderPrintTemplate : public TicketPrintTemplate
{
public:
    TakeOutOrderPrintTemplate(const TicketPrinterConfiguration& configuration, const TicketPrintParam& param)
        : TicketPrintTemplate(configuration), m_param(param)
    {
    }
    QString createCashierOrderTemplate() const;

private:
    const TicketPrintParam& m_param;
};

class MemberRechargeOrderPrintTemplate : public TicketPrintTemplate
{
public:
    MemberRechargeOrderPrintTemplate(const TicketPrinterConfiguration& configuration,
                                     const MemberRechargeTicketPrintParam& param)
        : TicketPrintTemplate(configuration), m_param(param)
    {
    }
    QString createTemplate() const;

private:
    const MemberRechargeTicketPrintParam& m_param;
};

// The shift summary; it follows the shop's hand-over attributes.
class HandOverPrintTemplate : public TicketPrintTemplate
{
public:
    HandOverPrintTemplate(const TicketPrinterConfiguration& configuration, const HandOverTicketPrintParam& param)
        : TicketPrintTemplate(configuration), m_param(param)
    {
    }
    QString createTemplate() const;

private:
    const HandOverTicketPrintParam& m_param;
};
