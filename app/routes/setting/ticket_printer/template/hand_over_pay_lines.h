#pragma once
// The payment lines of the hand-over ticket, in print order: the payment mode
// each belongs to, the shop's attribute that switches it on, its label and
// its field of the ticket's record. Mobile payments print two lines under one
// attribute. Every payment mode has a line (checked below): a new mode does
// not build until the ticket prints its figure.

#include "enums/enum_util.h"
#include "enums/settle_enum.h"
#include "models/ticket_print_param.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"

#include <array>

struct HandOverTicketPayLine
{
    PaymentMode mode;
    HandOverTicketAttr attr;
    const char* labelKey;
    JText HandOverTicketPrintParam::*amount;
};

inline constexpr std::array<HandOverTicketPayLine, 6> kHandOverTicketPayLines = {{
    {PaymentMode::cash, HandOverTicketAttr::TYPE_CASH_PAY_AMOUNT, "str_xianjinzhifu0",
     &HandOverTicketPrintParam::cashPayAmount},
    {PaymentMode::storedValue, HandOverTicketAttr::TYPE_STORE_VALUE_PAY_AMOUNT, "str_cuzhizhifu0",
     &HandOverTicketPrintParam::storedValuePayAmount},
    {PaymentMode::signBill, HandOverTicketAttr::TYPE_SIGN_BILL_PAY_AMOUNT, "str_qiandanjine0",
     &HandOverTicketPrintParam::signBillPayAmount},
    {PaymentMode::card, HandOverTicketAttr::TYPE_CARD_PAY_AMOUNT, "str_shuakazhifu0",
     &HandOverTicketPrintParam::cardPayAmount},
    {PaymentMode::mobile, HandOverTicketAttr::TYPE_MOBILE_PAY_AMOUNT, "str_sjzfwx0",
     &HandOverTicketPrintParam::phoneWeChatPayAmount},
    {PaymentMode::mobile, HandOverTicketAttr::TYPE_MOBILE_PAY_AMOUNT, "str_sjzfzfb0",
     &HandOverTicketPrintParam::phoneAliPayAmount},
}};

constexpr bool handOverTicketCoversEveryPaymentMode()
{
    for (const PaymentMode mode : EnumUtil<PaymentMode>::values()) {
        bool found = false;
        for (const HandOverTicketPayLine& line : kHandOverTicketPayLines) found = found || line.mode == mode;
        if (!found) return false;
    }
    return true;
}
static_assert(handOverTicketCoversEveryPaymentMode(),
              "every PaymentMode needs its line on the hand-over ticket in kHandOverTicketPayLines");
