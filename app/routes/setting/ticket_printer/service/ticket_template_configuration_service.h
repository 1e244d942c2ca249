#pragma once
// The shop's ticket templates (advertisement texts, the attributes each ticket
// kind prints) and its catalogue of ticket attributes. Answers whether a line of
// the sale or hand-over ticket is printed, and which advertisement texts the
// tickets carry. One instance lives in GlobalController.

#include <QObject>
#include <QString>

#include <cstdint>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

#include "models/ticket_template_model.h"

// Attributes of the sale ticket; each value is the attribute's id.
enum class SaleTicketAttr : int64_t {
    TYPE_HEADER_AD = 1,
    TYPE_FOOTER_AD = 2,
    TYPE_SHOP_NAME = 3,
    TYPE_GOODS_INFO = 4,
    TYPE_SETTLE_TIME = 5,
    TYPE_ORDER_NO = 6,
    TYPE_SETTLE_TYPE = 7,
    TYPE_YINGSHOU_AMOUNT = 8,
    TYPE_YOUHUI_AMOUNT = 9,
    TYPE_SHISHOU_AMOUNT = 10,
    TYPE_SHOUKUAN_AMOUNT = 11,
    TYPE_ZHAOLING_AMOUNT = 12,
    TYPE_MEMBER_PHONE = 13,
    TYPE_GET_POINT = 14,
    TYPE_DEDUCITON_POINT = 15,
    TYPE_POINT_BALANCE = 16,
    TYPE_STROE_VALUE_BALANCE = 17,
    TYPE_PEOPLE_NUMBER = 18,
    TYPE_DESK_NO = 19,
    TYPE_TASTE = 20,
    TYPE_WELCOME_TEXT = 21,
    TYPE_SIGN_BILL_PERSON = 38,
    TYPE_MEMBER_RECHARGE_GIVE_AMOUNT = 41,
};

// Attributes of the shift hand-over ticket; each value is the attribute's id.
enum class HandOverTicketAttr : int64_t {
    TYPE_SHOP_NAME = 22,
    TYPE_CASHIER = 23,
    TYPE_ORDER_NUMBER = 24,
    TYPE_ORDER_TOTAL_AMOUNT = 25,
    TYPE_RETURN_GOODS_COUNT = 26,
    TYPE_RETURN_GOODS_AMOUNT = 27,
    TYPE_SHISHOU_AMOUNT = 28,
    TYPE_YOUHUI_AMOUNT = 29,
    TYPE_CASH_PAY_AMOUNT = 30,
    TYPE_STORE_VALUE_PAY_AMOUNT = 31,
    TYPE_MOBILE_PAY_AMOUNT = 32,
    TYPE_SIGN_BILL_PAY_AMOUNT = 33,
    TYPE_MEMBER_RECHARGE_AMOUNT = 34,
    TYPE_START_WORK_TIME = 35,
    TYPE_HAND_OVER_TIME = 36,
    TYPE_THANK_TEXT = 37,
    TYPE_MEMBER_RECHARGE_ORDER_COUNT = 39,
    TYPE_MEMBER_RECHARGE_GIVE_AMOUNT = 40,
    TYPE_RESERVE_AMOUNT = 44,
    TYPE_CARD_PAY_AMOUNT = 45,
};

// A template's `detail` holds a piece that is not a whole number.
class TicketDetailError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TicketTemplateConfigurationService : public QObject
{
    Q_OBJECT
public:
    explicit TicketTemplateConfigurationService(QObject* parent = nullptr) : QObject(parent) {}

    // Loads the templates, then the attributes, then marks which attributes are
    // printed. A failed load is toasted and absorbed; only a damaged `detail`
    // makes it fail (TicketDetailError).
    QCoro::Task<> doQuery();

    bool checkSaleTicketPrint(SaleTicketAttr attr) const;
    bool checkHandOverTicketPrint(HandOverTicketAttr attr) const;
    // Advertisement texts of the sale ticket; "" when there are none.
    QString getTopAdText() const;
    QString getBottomAdText() const;

    const std::vector<TicketTemplateConfigBean>& templates() const { return m_templates; }
    const std::vector<TicketAttrBean>& attributes() const { return m_attributes; }

    // The marking step on its own (also run by doQuery).
    void _handleTicketConfigure();
    // Replaces both lists (tests; a station that restores known settings).
    void setLists(std::vector<TicketTemplateConfigBean> templates, std::vector<TicketAttrBean> attributes);

private:
    QCoro::Task<> _queryTicketConfigure();
    QCoro::Task<> _queryTicketAttr();
    QCoro::Task<> _queryTicketAttrThenMark();
    bool _getStatus(int64_t id) const;
    // The first sale-ticket template's text, or "".
    QString _getAdTextContent(bool header) const;

    std::vector<TicketTemplateConfigBean> m_templates;
    std::vector<TicketAttrBean> m_attributes;
};
