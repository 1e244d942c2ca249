// The shop's tastes and ticket templates, loaded with the shop configuration.

#include "routes/main/mainpage_fixture.h"
#include "routes/cashier/common/handler/taste_handler.h"
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"

using namespace mainpage_paths;

namespace {

// Checks how tastes and ticket templates are turned from back-end answers into what the till shows
// and prints. The small builders make records by hand, so parsing, naming and marking can be
// tested without a server; the fixture tests script the answers and inspect the requests and
// toasts. For tickets, setLists supplies templates and attributes, _handleTicketConfigure lets a
// template's detail override the attributes' status, and the print checks read the result. doQuery
// runs that whole path from the network.
TasteBean taste(int64_t id, const char* name)
{
    TasteBean bean;
    bean.id = id;
    bean.propertyName = name;
    return bean;
}

// Type 3 is the sale ticket and type 1 the hand-over ticket. Detail is a comma-separated list of
// attribute ids; nullopt stands for a field the back end did not send.
TicketTemplateConfigBean ticketTemplate(int64_t type, std::optional<std::string> detail,
                                        std::optional<std::string> head = std::nullopt,
                                        std::optional<std::string> tail = std::nullopt)
{
    TicketTemplateConfigBean bean;
    bean.type = type;
    bean.detail = std::move(detail);
    bean.headmsg = std::move(head);
    bean.tailmsg = std::move(tail);
    return bean;
}

// Status 1 means printed and 0 not printed, unless a template of the same type decides otherwise.
TicketAttrBean attribute(int64_t id, int64_t type, int64_t status)
{
    TicketAttrBean bean;
    bean.id = id;
    bean.type = type;
    bean.status = status;
    return bean;
}

}  // namespace

TEST(TasteHandlerText, TasteIdsTravelAsOneCommaSeparatedText)
{
    EXPECT_EQ(TasteHandler::getTasteIdsString(std::vector<int64_t>{3, 12}), QStringLiteral("3,12"));
    EXPECT_EQ(TasteHandler::getTasteIdsString(std::vector<int64_t>{5}), QStringLiteral("5"));
    // No ids give no text at all rather than an empty one, and a missing list is treated like an
    // empty one.
    EXPECT_FALSE(TasteHandler::getTasteIdsString(std::vector<int64_t>{}).has_value());
    EXPECT_FALSE(TasteHandler::getTasteIdsString(std::nullopt).has_value());

    EXPECT_EQ(TasteHandler::getTasteIds(QStringLiteral("3,12")), (std::vector<int64_t>{3, 12}));
    // An unreadable piece becomes 0 and keeps its place, so the result has as many entries as the
    // text has pieces.
    EXPECT_EQ(TasteHandler::getTasteIds(QStringLiteral("3,x,7")), (std::vector<int64_t>{3, 0, 7}));
    EXPECT_TRUE(TasteHandler::getTasteIds(QString()).empty());
    EXPECT_TRUE(TasteHandler::getTasteIds(std::nullopt).empty());
}

TEST(TasteHandlerNames, TheLastTasteOfAnIdNamesIt)
{
    TasteHandler& handler = TasteHandler::getInstance();
    // The handler is one shared instance, so a list left by another test must be cleared first.
    handler.setTasteList({});
    // With no tastes loaded the name is an empty text; once a list is there, an unknown id gives
    // no value, as id 9 shows below.
    EXPECT_EQ(handler.getTasteNameById(1), QString());
    handler.setTasteList({taste(1, "微辣"), taste(2, "少冰"), taste(1, "特辣")});
    EXPECT_EQ(handler.getTasteNameById(1), QStringLiteral("特辣"));
    EXPECT_EQ(handler.getTasteNameById(2), QStringLiteral("少冰"));
    EXPECT_FALSE(handler.getTasteNameById(9).has_value());
}

TEST_F(MainpageFixture, TasteLoadReplacesTheListAndAFailureKeepsIt)
{
    TasteHandler& handler = TasteHandler::getInstance();
    // The old entry tells replacing from appending: after the load the size must be 2, not 3.
    handler.setTasteList({taste(1, "旧")});
    server.on("GET", kTastes,
              ScriptedAnswer::ok(Json{{"list", Json::array({Json{{"id", 4}, {"propertyName", "去葱"}},
                                                            Json{{"id", 5}, {"propertyName", "加蛋"}}})}}));
    run(handler.doQueryAsync());
    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.queryValue("shopId"), "7");
    EXPECT_EQ(request.queryValue("page"), "1");
    // One page of 9999 asks for the tastes in a single request.
    EXPECT_EQ(request.queryValue("size"), "9999");
    ASSERT_EQ(handler.tasteList().size(), 2u);
    EXPECT_EQ(handler.getTasteNameById(5), QStringLiteral("加蛋"));

    server.on("GET", kTastes, ScriptedAnswer::envelope(500, nullptr, "口味查询失败"));
    run(handler.doQueryAsync());
    EXPECT_EQ(handler.tasteList().size(), 2u);
    // value(0) yields an empty text when there is no toast, so a missing message fails the
    // comparison instead of stopping the run.
    EXPECT_EQ(overlay.toasts.value(0), QStringLiteral("口味查询失败"));

    // A damaged answer is not half taken.
    server.on("GET", kTastes, ScriptedAnswer::ok(Json{{"list", Json::array({Json{{"id", "x"}}})}}));
    run(handler.doQueryAsync());
    // The id "x" is not a number. The two tastes of the first load remain, so the list is
    // exchanged only after the whole answer has been read.
    EXPECT_EQ(handler.tasteList().size(), 2u);
}

TEST(TicketTemplateMarking, TheTemplatesDetailDecidesWhichAttributesArePrinted)
{
    TicketTemplateConfigurationService service;
    // Sale ticket (type 3) prints 3, 5 and 8 whatever the back end said; type 1 keeps its own.
    service.setLists({ticketTemplate(3, " 3, 5 ,8")}, {attribute(3, 3, 0), attribute(4, 3, 1), attribute(5, 3, 0),
                                                       attribute(8, 3, 0), attribute(22, 1, 1), attribute(23, 1, 0)});
    service._handleTicketConfigure();
    // The spaces in " 3, 5 ,8" are ignored, and the three attributes go from status 0 to printed.
    EXPECT_TRUE(service.checkSaleTicketPrint(SaleTicketAttr::TYPE_SHOP_NAME));
    EXPECT_TRUE(service.checkSaleTicketPrint(SaleTicketAttr::TYPE_SETTLE_TIME));
    EXPECT_TRUE(service.checkSaleTicketPrint(SaleTicketAttr::TYPE_YINGSHOU_AMOUNT));
    // Attribute 4 arrived with status 1 but is not in the detail, so the marking also switches
    // attributes off.
    EXPECT_FALSE(service.checkSaleTicketPrint(SaleTicketAttr::TYPE_GOODS_INFO));
    EXPECT_FALSE(service.checkSaleTicketPrint(SaleTicketAttr::TYPE_ORDER_NO));  // not in the catalogue
    // No template of type 1 was given, so 22 keeps its 1 and 23 its 0.
    EXPECT_TRUE(service.checkHandOverTicketPrint(HandOverTicketAttr::TYPE_SHOP_NAME));
    EXPECT_FALSE(service.checkHandOverTicketPrint(HandOverTicketAttr::TYPE_CASHIER));
}

TEST(TicketTemplateMarking, EdgeCases)
{
    {
        // An empty detail leaves its kind as the back end sent it.
        TicketTemplateConfigurationService service;
        service.setLists({ticketTemplate(3, "")}, {attribute(4, 3, 1)});
        service._handleTicketConfigure();
        EXPECT_TRUE(service.checkSaleTicketPrint(SaleTicketAttr::TYPE_GOODS_INFO));
    }
    {
        // No attributes: nothing is printed, also what a template lists.
        TicketTemplateConfigurationService service;
        service.setLists({ticketTemplate(3, "3")}, {});
        service._handleTicketConfigure();
        EXPECT_FALSE(service.checkSaleTicketPrint(SaleTicketAttr::TYPE_SHOP_NAME));
    }
    {
        // Two sale templates: texts from the first, marking from the last.
        TicketTemplateConfigurationService service;
        // The second detail decides alone: attribute 3 goes from 1 to not printed, and 4 from 0 to
        // printed.
        service.setLists({ticketTemplate(3, "3", "欢迎光临", "谢谢惠顾"), ticketTemplate(3, "4", "第二", "第二尾")},
                         {attribute(3, 3, 1), attribute(4, 3, 0)});
        service._handleTicketConfigure();
        EXPECT_FALSE(service.checkSaleTicketPrint(SaleTicketAttr::TYPE_SHOP_NAME));
        EXPECT_TRUE(service.checkSaleTicketPrint(SaleTicketAttr::TYPE_GOODS_INFO));
        EXPECT_EQ(service.getTopAdText(), QStringLiteral("欢迎光临"));
        EXPECT_EQ(service.getBottomAdText(), QStringLiteral("谢谢惠顾"));
    }
    {
        // An id listed by a template of another kind changes nothing of this kind.
        TicketTemplateConfigurationService service;
        // Id 3 is listed here, but its attribute has type 3 while the template has type 1, so it
        // stays at 0. Attribute 22 matches in both and is switched on.
        service.setLists({ticketTemplate(1, "3,22")}, {attribute(3, 3, 0), attribute(22, 1, 0)});
        service._handleTicketConfigure();
        EXPECT_FALSE(service.checkSaleTicketPrint(SaleTicketAttr::TYPE_SHOP_NAME));
        EXPECT_TRUE(service.checkHandOverTicketPrint(HandOverTicketAttr::TYPE_SHOP_NAME));
    }
    {
        // A sale template without header text; no sale template at all.
        TicketTemplateConfigurationService service;
        service.setLists({ticketTemplate(3, std::nullopt, std::nullopt, "尾")}, {});
        // The advertising texts come straight from the templates, so no marking has to run first.
        // A missing text reads as empty.
        EXPECT_EQ(service.getTopAdText(), QString());
        EXPECT_EQ(service.getBottomAdText(), QStringLiteral("尾"));
        service.setLists({ticketTemplate(1, std::nullopt, "交班", "交班尾")}, {});
        // The hand-over template's own header must not stand in for the sale ticket's.
        EXPECT_EQ(service.getTopAdText(), QString());
    }
    {
        // A damaged piece stops the marking there and fails.
        TicketTemplateConfigurationService service;
        // Pieces are handled from left to right: 3 is switched on, then "x" throws. Attributes 5
        // and 8, which a completed marking would have switched off, still hold their 1.
        service.setLists({ticketTemplate(3, "3,x")}, {attribute(3, 3, 0), attribute(5, 3, 1), attribute(8, 3, 1)});
        EXPECT_THROW(service._handleTicketConfigure(), TicketDetailError);
        EXPECT_TRUE(service.checkSaleTicketPrint(SaleTicketAttr::TYPE_SHOP_NAME));
        EXPECT_TRUE(service.checkSaleTicketPrint(SaleTicketAttr::TYPE_SETTLE_TIME));
    }
}

TEST_F(MainpageFixture, TicketSettingsLoadTemplatesThenAttributes)
{
    // The detail contradicts both statuses sent below, so the result shows whether the marking ran
    // after the two loads.
    server.on("GET", kTemplates,
              ScriptedAnswer::ok(Json::array({Json{{"id", 1}, {"type", 3}, {"headmsg", "欢迎"}, {"detail", "3"}}})));
    server.on("GET", kAttributes,
              ScriptedAnswer::ok(Json::array(
                  {Json{{"id", 3}, {"type", 3}, {"status", 0}}, Json{{"id", 4}, {"type", 3}, {"status", 1}}})));
    TicketTemplateConfigurationService service;
    run(service.doQuery());
    const auto requests = server.requests();
    // This must be an ASSERT, since the lines below index both requests.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, kTemplates);
    EXPECT_EQ(requests[0].queryValue("shopId"), "7");
    EXPECT_EQ(requests[0].queryValue("type"), "2");
    EXPECT_EQ(requests[1].path, kAttributes);
    EXPECT_EQ(requests[1].queryValue("type"), "2");
    // Only the template request is tied to the shop; the attributes are asked for by type alone.
    EXPECT_FALSE(requests[1].hasQuery("shopId"));
    // doQuery does the marking itself: 3 is listed and goes from 0 to printed, 4 is not listed and
    // goes from 1 to not printed.
    EXPECT_TRUE(service.checkSaleTicketPrint(SaleTicketAttr::TYPE_SHOP_NAME));
    EXPECT_FALSE(service.checkSaleTicketPrint(SaleTicketAttr::TYPE_GOODS_INFO));
    EXPECT_EQ(service.getTopAdText(), QStringLiteral("欢迎"));
}

TEST_F(MainpageFixture, AFailedTicketLoadIsToastedAndTheNextStepStillRuns)
{
    server.on("GET", kTemplates, ScriptedAnswer::envelope(500, nullptr, "模板查询失败"));
    server.on("GET", kAttributes, ScriptedAnswer::ok(Json::array({Json{{"id", 4}, {"type", 3}, {"status", 1}}})));
    TicketTemplateConfigurationService service;
    run(service.doQuery());
    EXPECT_EQ(requestsTo(kAttributes), 1u);
    EXPECT_EQ(overlay.toasts.value(0), QStringLiteral("模板查询失败"));
    // Without any template nothing overrides the attribute, so its status 1 from the back end
    // stands.
    EXPECT_TRUE(service.checkSaleTicketPrint(SaleTicketAttr::TYPE_GOODS_INFO));

    // Data that is not a list of objects: the objects before the fault stay.
    server.on("GET", kTemplates, ScriptedAnswer::ok(Json::array({Json{{"id", 1}, {"type", 3}}, 5})));
    run(service.doQuery());
    // The number 5 is not an object and ends the reading, but the template before it is kept,
    // unlike the taste list, which takes all or nothing.
    EXPECT_EQ(service.templates().size(), 1u);
    // Toasts add up over the test: one for the failed answer, one for the faulty list.
    EXPECT_EQ(overlay.toasts.size(), 2);
}
