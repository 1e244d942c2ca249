#pragma once
// The ticket records of a paid settlement, filled from the back end's answer
// (the paid order or the refund order), the settlement and the logged-in
// member. Amounts are printed with 2 decimals, points as whole numbers.

#include <optional>
#include <string>
#include <vector>

#include "models/goods_model.h"
#include "models/member_model.h"
#include "models/order_model.h"
#include "models/shop_model.h"
#include "models/ticket_print_param.h"

// The ticket template's advertising lines at the head and foot of a receipt.
struct TicketAdTexts
{
    std::string header;
    std::string footer;
};

class SettleTicketParams
{
public:
    // The sale receipt. `signer` set: a sign bill by that signer. `member`:
    // the member logged in at the till (its points already updated).
    static TicketPrintParam sale(SettleOrderInfoBean order, const std::optional<SignBillPersonBean>& signer,
                                 const MemberInfoBean* member, bool openBox, const TicketAdTexts& ads = {});
    // The kitchen part of a sale from the settlement's own lines (merged, add-ons
    // folded into their main lines); none without lines. Writes the merge data
    // and the add-on texts into `lines`.
    static std::optional<KitchenTicketParam> kitchen(const TicketPrintParam& sale, std::vector<GoodsBean>& lines);
    static RefundOrderTicketPrintParam refund(const SettleOrderInfoBean& order, std::optional<double> sendAmount,
                                              const TicketAdTexts& ads = {});
    static MemberRechargeTicketPrintParam recharge(const SettleOrderInfoBean& order, bool openBox,
                                                   const TicketAdTexts& ads = {});

    // One receipt line of an order line; `refunded`: its refund figures.
    static TicketPrintGoodsInfoBean goodsLine(const CommodityDetail& line, bool refunded);
};
