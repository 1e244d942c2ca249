// The order details of every type of order against the sample back end, the
// return by order through the settlement screen and the reprint of each
// ticket kind through the fake printer.

#include "order_tab_fixture.h"

#include "framework/ui/overlay_slot.h"
#include "routes/common/dialog/common_single_select_dialog.h"
#include "routes/order/widget/order_goods_item_widget.h"
#include "routes/order/widget/order_refund_goods_item_widget.h"
#include "routes/order/widget/order_ui_parts.h"
#include "support/text_fit.h"
#include "support/sample_client.h"
#include "utils/gbk_codec.h"
#include "widgets/common_text.h"
#include "widgets/number_setting_widget.h"
#include "widgets/smart_refresh_list_widget.h"

#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

// The id of the order is appended to this path, so kById + "9001" names one request. The sign-bill
// path below is complete as it stands and takes the id among its parameters.
const std::string kById = "api/order-server/offline/id/";
const std::string kSignBill = "api/order-server/orderDetail/offlineOrderDetail";

// Everything the printers took since the event `from`, per device.
QByteArray printedSince(int from, int device)
{
    // `from` has to be read from fakeusb_event_count() before the tap that prints. Bytes of an
    // earlier ticket then stay out of the result, even on the same device.
    return FakePrinters::receivedBy(device, from);
}

QByteArray gbk(const char* text)
{
    // The literals here are UTF-8 while the tickets carry Chinese text in GBK, so a text must be
    // re-encoded before it can be sought among the printed bytes.
    return GbkCodec::encode(QString::fromUtf8(text)).bytes;
}

}  // namespace

// Five orders are opened one after another in the same tab, so each block also shows that parts of
// the order before it have gone. The page is taken again from detailsState() after each openOrder,
// and the goods lines are searched below that page and not in the whole frame.
TEST_F(OrderTabTest, EachKindOfOrderShowsItsDetails)
{
    openTab();
    EXPECT_NE(shownChild(frame, QStringLiteral("orderEmptyView")), nullptr);

    // A sale with add-ons, a table and a member.
    openOrder("XS200001");
    // Orders are opened by their number, but the details are asked for by id: XS200001 is 9001.
    // Exactly one request is allowed for one tap.
    EXPECT_EQ(tabRequests(kById + "9001").size(), 1u);
    QWidget* page = detailsState()->context();
    EXPECT_NE(shownChild(page, QStringLiteral("orderReturnButton")), nullptr);
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderTypeValue")), QStringLiteral("线下销售"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderStatusValue")), QStringLiteral("已付款"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderPayType")), QStringLiteral("支付方式：现金支付"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderPaidValue")), QStringLiteral("46.50"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderWipeValue")), QStringLiteral("0.50"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderTableValue")), QStringLiteral("A03"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderDiningValue")), QStringLiteral("堂食"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderMemberName")), QStringLiteral("陈静"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderEarnedPoints")), QStringLiteral("46"));
    EXPECT_EQ(shownChild(page, QStringLiteral("orderGiftValue")), nullptr);
    auto items = page->findChildren<OrderGoodsItemWidget*>();
    // Two widgets for an order that also has two add-ons: the egg and the meat are shown inside
    // the line of their dish and get no line of their own.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(shownTextIn(items[0], QStringLiteral("orderGoodsCell0")), QStringLiteral("牛肉面"));
    EXPECT_EQ(shownTextIn(items[0], QStringLiteral("orderGoodsCell3")), QStringLiteral("20.00"));
    // Two bowls for 36.00 make 18.00 a bowl, which is 2.00 under the 20.00 in cell 3. Over two
    // bowls that gives the 4.00 in cell 7.
    EXPECT_EQ(shownTextIn(items[0], QStringLiteral("orderGoodsCell5")), QStringLiteral("36.00"));
    EXPECT_EQ(shownTextIn(items[0], QStringLiteral("orderGoodsCell6")), QStringLiteral("会员价"));
    EXPECT_EQ(shownTextIn(items[0], QStringLiteral("orderGoodsCell7")), QStringLiteral("4.00"));
    // Cell 8 holds the line's share of what was paid. With 8.55 for the add-ons and 3.78 for the
    // cola, the shares add up to the whole payment: 34.17 + 8.55 + 3.78 = 46.50. The return tests
    // below count on the same figures.
    EXPECT_EQ(shownTextIn(items[0], QStringLiteral("orderGoodsCell8")), QStringLiteral("34.17"));
    EXPECT_EQ(shownTextIn(items[0], QStringLiteral("orderGoodsAddOns")),
              QStringLiteral("加料：加蛋x2 (4元)  加肉x1 (5元)  "));
    EXPECT_TRUE(shownTextIn(items[0], QStringLiteral("orderGoodsRemark")).endsWith(QStringLiteral("不要香菜")));
    // The cola has neither add-ons nor a remark, so the extra block under its line must not show
    // at all.
    EXPECT_EQ(shownChild(items[1], QStringLiteral("orderGoodsExtra")), nullptr);
    EXPECT_EQ(shownTextIn(items[1], QStringLiteral("orderGoodsCell8")), QStringLiteral("3.78"));
    // The member was looked up by the order's phone.
    EXPECT_EQ(frame->findChild<OfflineOrdersPage*>()
                  ->findChild<QWidget*>(QStringLiteral("orderRow_XS200001"))
                  ->property("selectedRow")
                  .toBool(),
              true);

    // A return: the return card and columns, only the refund way at the bottom, no return button.
    openOrder("TK200002");
    page = detailsState()->context();
    EXPECT_EQ(shownChild(page, QStringLiteral("orderReturnButton")), nullptr);
    EXPECT_NE(shownChild(page, QStringLiteral("orderPrintButton")), nullptr);
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderTypeValue")), QStringLiteral("线下退货"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderStatusValue")), QStringLiteral("已退款"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderRefundValue")), QStringLiteral("¥27.00"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderOriginalValue")), QStringLiteral("XS199001"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderPayType")), QStringLiteral("退款方式：退回到手机支付(个人)"));
    EXPECT_EQ(shownChild(page, QStringLiteral("orderPaidValue")), nullptr);
    EXPECT_EQ(shownChild(page, QStringLiteral("orderTotalValue")), nullptr);
    EXPECT_TRUE(
        allTexts(shownChild(page, QStringLiteral("orderGoodsHeader"))).contains(QStringLiteral("整单优惠平摊")));
    items = page->findChildren<OrderGoodsItemWidget*>();
    ASSERT_EQ(items.size(), 2u);
    // No paid amount: the refund price; a paid amount: per piece returned.
    EXPECT_EQ(shownTextIn(items[0], QStringLiteral("orderGoodsCell4")), QStringLiteral("8.00"));
    EXPECT_EQ(shownTextIn(items[0], QStringLiteral("orderGoodsCell5")), QStringLiteral("16.00"));
    EXPECT_EQ(shownTextIn(items[0], QStringLiteral("orderGoodsReason")), QStringLiteral("原因：过期"));
    EXPECT_EQ(shownTextIn(items[1], QStringLiteral("orderGoodsCell4")), QStringLiteral("7.50"));
    // Two pieces went back, so 15.00 for the line gives the 7.50 a piece expected in cell 4.
    EXPECT_EQ(shownTextIn(items[1], QStringLiteral("orderGoodsCell5")), QStringLiteral("15.00"));
    EXPECT_EQ(shownChild(items[1], QStringLiteral("orderGoodsCell8")), nullptr);
    // The column a return leaves out goes with its row, not left as a window of its own.
    QWidget* leftOut = items[1]->findChild<QWidget*>(QStringLiteral("orderGoodsCell8"));
    // findChild reaches hidden widgets too, while shownChild answered null for the same name just
    // above. Together they prove that the cell exists but is hidden. The check that follows makes
    // sure it still has a parent and has not become a top-level window.
    ASSERT_NE(leftOut, nullptr);
    EXPECT_FALSE(leftOut->isWindow());

    // A recharge: its gift, no goods, no return.
    openOrder("CZ200003");
    page = detailsState()->context();
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderTypeValue")), QStringLiteral("会员充值"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderGiftValue")), QStringLiteral("20.00"));
    EXPECT_EQ(shownChild(page, QStringLiteral("orderReturnButton")), nullptr);
    EXPECT_TRUE(page->findChildren<OrderGoodsItemWidget*>().isEmpty());
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderMemberName")), QStringLiteral("王磊"));

    // A sign bill: through the sign-bill details, converted.
    openOrder("QD200004");
    const auto signBills = tabRequests(kSignBill);
    // The size is asserted before signBills[0] is read, so a missing request ends the test instead
    // of reading past the end.
    ASSERT_EQ(signBills.size(), 1u);
    // The whole parameter object is compared, so an extra parameter fails as well. Both values
    // travel as strings, "9004" and "4", not as numbers.
    EXPECT_EQ(signBills[0], (nlohmann::json{{"orderId", "9004"}, {"orderType", "4"}}));
    // The two ways of loading exclude each other: a sign bill must not be asked for on the
    // ordinary route as well.
    EXPECT_TRUE(tabRequests(kById + "9004").empty());
    page = detailsState()->context();
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderTypeValue")), QStringLiteral("签单销售"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderStatusValue")), QStringLiteral("未付款"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderPayType")), QStringLiteral("支付方式：签单支付"));
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderSignerValue")), QStringLiteral("张伟"));
    EXPECT_EQ(shownChild(page, QStringLiteral("orderMemberBlock")), nullptr) << "no phone, no member";
    EXPECT_EQ(page->findChildren<OrderGoodsItemWidget*>().size(), 1u);

    // A self-service order: its pick-up number and dining method; returnable.
    openOrder("ZZ200005");
    page = detailsState()->context();
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderPickUpValue")), QStringLiteral("A012"));
    EXPECT_NE(shownChild(page, QStringLiteral("orderReturnButton")), nullptr);
    EXPECT_EQ(shownTextIn(page, QStringLiteral("orderPayType")), QStringLiteral("支付方式：手机支付(支付宝)"));
    EXPECT_EQ(shownChild(page, QStringLiteral("orderTableCard")), nullptr);

    // Tapping the shown order again loads nothing.
    const size_t loads = tabRequests(kById + "9005").size();
    tapNamed(QStringLiteral("orderRow_ZZ200005"));
    // The count may be compared only after outstanding answers are in. Otherwise a second load
    // that was merely late would go unnoticed.
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(tabRequests(kById + "9005").size(), loads);
}

// The type under which the list shows an order decides what may be done with it. The back end is
// made to name another type in the details, or none at all, and the page must still treat the
// order as a sign bill: print button yes, return button no.
TEST_F(OrderTabTest, AnOrderListedAsASignBillIsNeverOfferedForAReturn)
{
    // The sign-bill head may name another type: the list's type holds.
    const nlohmann::json detailsTypes[] = {1, 8, nullptr};
    openTab();
    // The values are two foreign types and a JSON null. Each goes into the failure messages
    // through << type, which tells the rounds apart.
    for (const nlohmann::json& type : detailsTypes) {
        listSwitch({{"signBillDetailsType", type}});
        // Another order is opened in between because tapping the order already shown loads
        // nothing. Without this step the second and third rounds would still look at the details
        // fetched with the first type.
        openOrder("XS200001");
        openOrder("QD200004");
        QWidget* page = detailsState()->context();
        EXPECT_EQ(shownChild(page, QStringLiteral("orderReturnButton")), nullptr) << type;
        EXPECT_NE(shownChild(page, QStringLiteral("orderPrintButton")), nullptr) << type;
        EXPECT_EQ(shownTextIn(page, QStringLiteral("orderTypeValue")), QStringLiteral("签单销售")) << type;
        EXPECT_EQ(shownTextIn(page, QStringLiteral("orderPayType")), QStringLiteral("支付方式：签单支付")) << type;
        // Not even asked for directly does the order open a return.
        detailsState()->refund();
        // Lets queued work run before looking, so that a return page opened with a delay would be
        // found too.
        flushEvents();
        EXPECT_EQ(refundState(), nullptr) << type;
    }
    EXPECT_TRUE(sentTo("api/order-server/offline/refund").empty());
}

// Goes the whole way of a return: the return page, the settlement screen, the request sent, then
// the details again. The second half uses the state this leaves behind, so the order of the two
// halves matters.
TEST_F(OrderTabTest, AWholeReturnRefundsWhatWasPaidAndOnlyOnce)
{
    openTab();
    openOrder("XS200001");
    tapNamed(QStringLiteral("orderReturnButton"));
    ASSERT_TRUE(waitUntil([&] { return refundState() != nullptr; }));
    flushEvents();
    EXPECT_EQ(shownTextIn(frame, QStringLiteral("refundTotalAmount")), QStringLiteral("¥46.50"));
    // Pieces are counted, not lines, and add-ons count as well: 2 bowls, 2 eggs, 1 meat and 1 cola
    // make 6.
    EXPECT_EQ(shownTextIn(frame, QStringLiteral("refundGoodsNumber")), QStringLiteral("共6件商品退货"));
    tapNamed(QStringLiteral("refundConfirmButton"));
    // The confirm button of the return page only leads to the settlement screen. That screen must
    // have loaded before confirm() can act on it, and the success dialog must be closed before the
    // details come back.
    waitForScreenLoaded();
    confirm();
    closeSuccessDialog();
    // Both halves are needed: the return page must be gone and the details must be there again, as
    // the button tapped further down belongs to the details.
    ASSERT_TRUE(waitUntil([&] { return refundState() == nullptr && detailsState() != nullptr; }));

    const auto refunds = sentTo("api/order-server/offline/refund");
    ASSERT_EQ(refunds.size(), 1u);
    EXPECT_EQ(refunds[0]["originalOrderNo"], "XS200001");
    EXPECT_EQ(refunds[0]["refundAmount"], 46.5);
    EXPECT_EQ(refunds[0]["payWay"], 1);
    EXPECT_EQ(refunds[0]["paySoft"], -1);
    // Two goods lines become four refund lines, because each add-on is sent as a line of its own
    // right after its dish. The list of names below fixes that order.
    ASSERT_EQ(refunds[0]["refundDetails"].size(), 4u);
    std::vector<std::string> names;
    double lines = 0;
    for (const auto& line : refunds[0]["refundDetails"]) {
        names.push_back(line["name"]);
        lines += line["sumPrice"].get<double>();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"牛肉面", "加蛋", "加肉", "可乐"}));
    // The line amounts are added up as doubles, so the sum is compared with a tiny tolerance. It
    // must come to the full 46.50, with no cent lost between the lines.
    EXPECT_NEAR(lines, 46.5, 1e-9);
    // This field is a string that contains JSON, so it is compared character by character. The
    // order of the keys and the form 2.0 instead of 2 are part of what is expected.
    EXPECT_EQ(
        refunds[0]["refundDetails"][0]["sunId"],
        R"([{"commodityId":3101,"commodityNumber":2.0,"addMaterialId":"a1","id":1},{"commodityId":3102,"commodityNumber":1.0,"addMaterialId":"a2","id":2}])");
    EXPECT_EQ(refunds[0]["refundDetails"][0]["tastes"], "1,2");

    // The order is returned now: a second return only says so.
    clearToast();
    // The toast was cleared beforehand, so the text read next can only come from this tap. It is
    // read without waiting, which means the refusal has to show as soon as the button is tapped.
    tapNamed(QStringLiteral("orderReturnButton"));
    EXPECT_EQ(toast(), QStringLiteral("该订单已退货"));
    flushEvents();
    EXPECT_EQ(refundState(), nullptr);
    // The list reloaded after the refund and shows the return.
    ASSERT_TRUE(waitForAnswers());
    // The counter stands at one, so the list was told to reload for the return that went through,
    // and the refused second attempt added nothing.
    EXPECT_EQ(orders->refreshCount.peek(), 1);
    EXPECT_EQ(rowNumbers()[0].substr(0, 2), "TK");
}

// After a return the list reloads with a new row on top. The cashier must still find the returned
// order at the same place on the screen, so positions are measured in frame coordinates before and
// after.
TEST_F(OrderTabTest, AReturnKeepsTheRowsInViewWhereTheyStood)
{
    openTab();
    openOrder("XS200001");
    auto* list = static_cast<SmartRefreshListWidget*>(shownChild(frame, QStringLiteral("orderList")));
    ASSERT_NE(list, nullptr);
    // Scrolled by half a row: the returned order stands in the middle of the view.
    QWidget* first = shownChild(frame, QStringLiteral("orderRow_TK200002"));
    ASSERT_NE(first, nullptr);
    // Half a row keeps the list away from its top edge. The test needs a list that is already
    // scrolled, where a row added above would push the visible ones down.
    list->scrollArea()->verticalScrollBar()->setValue(first->height() / 2);
    flushEvents();
    // Finds the row under a point as a finger would. childAt gives the innermost widget, often a
    // label, so the search climbs through the parents until a name starts with orderRow_. It gives
    // null when there is no row at that point.
    const auto rowAt = [&](const QPoint& at) -> QWidget* {
        for (QWidget* widget = frame->childAt(at); widget; widget = widget->parentWidget())
            if (widget->objectName().startsWith(QStringLiteral("orderRow_"))) return widget;
        return nullptr;
    };
    QWidget* returned = shownChild(frame, QStringLiteral("orderRow_XS200001"));
    ASSERT_NE(returned, nullptr);
    const QPoint finger = returned->mapTo(frame, returned->rect().center());
    // A precondition of the test: the centre of the row must really be visible at this point, not
    // scrolled away or covered, or the comparison at the end would mean nothing.
    ASSERT_EQ(rowAt(finger), returned);
    const QPoint stood = returned->mapTo(frame, QPoint(0, 0));

    // Counted before the return starts, so that the wait below ends with the one list query that
    // the return causes.
    const size_t before = listQueries().size();
    tapNamed(QStringLiteral("orderReturnButton"));
    ASSERT_TRUE(waitUntil([&] { return refundState() != nullptr; }));
    tapNamed(QStringLiteral("refundConfirmButton"));
    waitForScreenLoaded();
    confirm();
    closeSuccessDialog();
    ASSERT_TRUE(waitUntil([&] { return refundState() == nullptr && detailsState() != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return listQueries().size() == before + 1; }));
    ASSERT_TRUE(waitForAnswers());
    // The return leads the list now, above the view.
    ASSERT_TRUE(waitUntil([&] { return rowNumbers().size() > 2 && rowNumbers()[2] == "XS200001"; }));
    flushEvents();

    // The row is looked up again by its position and known by its name. The pointer from before is
    // not used, since the list has been reloaded in the meantime.
    QWidget* under = rowAt(finger);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->objectName(), QStringLiteral("orderRow_XS200001"));
    // One more row now lies above, so an unchanged scroll value would show this order one row
    // lower. To keep the same position, the list has to scroll on by the height of the new row.
    EXPECT_EQ(under->mapTo(frame, QPoint(0, 0)), stood);
}

// Three visits to the return page of one order: lower and raise a line, change lines and leave,
// then return part of it. The second visit must leave no trace in the details, nor in the page
// when it is opened again.
TEST_F(OrderTabTest, APartialReturnRefundsItsLinesAndGoingBackChangesNothing)
{
    openTab();
    openOrder("XS200001");
    tapNamed(QStringLiteral("orderReturnButton"));
    ASSERT_TRUE(waitUntil([&] { return refundState() != nullptr; }));
    auto rows = frame->findChildren<OrderRefundGoodsItemWidget*>();
    ASSERT_EQ(rows.size(), 2u);

    // One bowl of two and its add-ons, and the untouched cola: 17 + 8.55 + 3.78.
    tap(static_cast<NumberSettingWidget*>(shownChild(rows[0], QStringLiteral("refundLineStepper")))->minusKey());
    // Only the bowl is lowered. Its share falls from 34.17 to 17.00, not to an exact half, while
    // the add-ons keep their full 8.55.
    ASSERT_TRUE(
        waitUntil([&] { return shownTextIn(frame, QStringLiteral("refundTotalAmount")) == QStringLiteral("¥29.33"); }));
    EXPECT_FALSE(refundState()->isSelectAll);
    // Raised back, the whole order again.
    rows = frame->findChildren<OrderRefundGoodsItemWidget*>();
    tap(static_cast<NumberSettingWidget*>(shownChild(rows[0], QStringLiteral("refundLineStepper")))->plusKey());
    ASSERT_TRUE(
        waitUntil([&] { return shownTextIn(frame, QStringLiteral("refundTotalAmount")) == QStringLiteral("¥46.50"); }));
    // The mark for the whole order follows the quantities: it went off when a line was lowered and
    // must come back by itself once every line is full again.
    EXPECT_TRUE(refundState()->isSelectAll);

    // The cola unticked and the bowl lowered, then back without returning.
    rows = frame->findChildren<OrderRefundGoodsItemWidget*>();
    tap(shownChild(rows[1], QStringLiteral("refundLineTick")));
    // The row widgets are fetched again after each change, because a change may rebuild the list
    // and leave the earlier pointers dangling.
    rows = frame->findChildren<OrderRefundGoodsItemWidget*>();
    tap(static_cast<NumberSettingWidget*>(shownChild(rows[0], QStringLiteral("refundLineStepper")))->minusKey());
    // Without the cola's 3.78 the 29.33 from before becomes 25.55.
    ASSERT_TRUE(
        waitUntil([&] { return shownTextIn(frame, QStringLiteral("refundTotalAmount")) == QStringLiteral("¥25.55"); }));
    tapNamed(QStringLiteral("refundBackButton"));
    ASSERT_TRUE(waitUntil([&] { return refundState() == nullptr; }));
    EXPECT_TRUE(sentTo("api/order-server/offline/refund").empty());
    auto items = detailsState()->context()->findChildren<OrderGoodsItemWidget*>();
    ASSERT_EQ(items.size(), 2u);
    // The bowl still stands at two in the details, although it was lowered to one on the return
    // page. The edits must stay on that page and not reach the order it was opened from.
    EXPECT_EQ(shownTextIn(items[0], QStringLiteral("orderGoodsCell2")), QStringLiteral("2"));

    // Reopened: the whole order as sold, each add-on once.
    tapNamed(QStringLiteral("orderReturnButton"));
    ASSERT_TRUE(waitUntil([&] { return refundState() != nullptr; }));
    flushEvents();
    EXPECT_EQ(shownTextIn(frame, QStringLiteral("refundTotalAmount")), QStringLiteral("¥46.50"));
    // Opening the page a second time must not add the add-ons to the dish again: there are two
    // kinds, egg and meat, and not four.
    EXPECT_EQ(refundState()->model->goodsList()[0].charging->size(), 2u);

    // Now the bowl line alone, one of two: 17 and its add-ons 8.55, never above what was paid.
    rows = frame->findChildren<OrderRefundGoodsItemWidget*>();
    tap(shownChild(rows[1], QStringLiteral("refundLineTick")));
    rows = frame->findChildren<OrderRefundGoodsItemWidget*>();
    tap(static_cast<NumberSettingWidget*>(shownChild(rows[0], QStringLiteral("refundLineStepper")))->minusKey());
    ASSERT_TRUE(
        waitUntil([&] { return shownTextIn(frame, QStringLiteral("refundTotalAmount")) == QStringLiteral("¥25.55"); }));
    tapNamed(QStringLiteral("refundConfirmButton"));
    waitForScreenLoaded();
    confirm();
    closeSuccessDialog();
    const auto refunds = sentTo("api/order-server/offline/refund");
    ASSERT_EQ(refunds.size(), 1u);
    EXPECT_EQ(refunds[0]["refundAmount"], 25.55);
    // The bowl and its two add-ons. The unticked cola is left out of the request altogether
    // instead of being sent with a count of zero.
    ASSERT_EQ(refunds[0]["refundDetails"].size(), 3u);
    EXPECT_EQ(refunds[0]["refundDetails"][0]["refundCount"], 1.0);
    EXPECT_EQ(refunds[0]["refundDetails"][0]["sumPrice"], 17.0);
}

// Runs every kind of order through the same reprint and checks the raw bytes at the fake printer:
// how the job starts, which texts it holds and that it is cut once.
TEST_F(OrderTabTest, AReprintPrintsEachKindOfTicketOnceOnTheChosenPrinter)
{
    // The only till printer is disabled: a reprint prints there all the same, without asking.
    std::vector<TicketPrinterConfiguration> printers = PrinterConfigurationHandler::queryConfigurations(std::nullopt);
    ASSERT_EQ(printers.size(), 1u);
    printers[0].status = PrinterConfigurationStatus::disable;
    // Saved before the tab is opened, so that the whole test runs with the disabled printer.
    PrinterConfigurationHandler::saveConfiguration(printers[0]);
    openTab();

    struct Case
    {
        // The texts are picked to be typical of the kind of order, such as the signer on a sign
        // bill or the pick-up number on a self-service order. The order number is among them each
        // time, which rules out a ticket of another order.
        const char* orderNo;
        std::vector<const char*> texts;
    };
    const std::vector<Case> cases{
        {"XS200001", {"XS200001", "牛肉面", "46.50", "0501"}}, {"TK200002", {"TK200002", "酸奶", "27.00"}},
        {"CZ200003", {"CZ200003", "100.00", "0502"}},          {"QD200004", {"QD200004", "套餐A", "张伟"}},
        {"ZZ200005", {"ZZ200005", "A012", "鸡腿饭"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orderNo);
        openOrder(c.orderNo);
        // Taken anew in each round, just before the tap. All rounds print on the same device, so a
        // fixed start would let the ticket before this one satisfy the checks.
        const int from = fakeusb_event_count();
        tapNamed(QStringLiteral("orderPrintButton"));
        // ESC @, then the ticket, the feed and the cut: one copy.
        ASSERT_TRUE(waitUntil([&] { return printedSince(from, printer).contains(QByteArray::fromHex("1b6d")); }));
        // The cut was seen, but the job might still go on. Once no handle is open the printer has
        // been let go, so a second copy in the same job would be in the bytes counted below.
        ASSERT_TRUE(waitUntil([&] { return fakeusb_open_handles() == 0; }));
        const QByteArray all = printedSince(from, printer);
        EXPECT_TRUE(all.startsWith(QByteArray::fromHex("1b40")));
        for (const char* expected : c.texts) EXPECT_TRUE(all.contains(gbk(expected))) << expected;
        EXPECT_EQ(all.count(QByteArray::fromHex("1b6d")), 1) << "one copy, one cut";
        EXPECT_FALSE(all.contains(QByteArray::fromHex("1b70005050"))) << "a reprint opens no drawer";
    }
}

// Goes through the three outcomes of asking for a printer: none is set up, one of several is
// chosen, and the choice is closed. It starts by deleting the till printer that the fixture set
// up.
TEST_F(OrderTabTest, WithoutAPrinterTheReprintSaysSoAndWithTwoTheCashierChooses)
{
    PrinterConfigurationHandler::deleteConfiguration(QStringLiteral("till"));
    openTab();
    openOrder("XS200001");
    tapNamed(QStringLiteral("orderPrintButton"));
    EXPECT_EQ(toast(), QStringLiteral("请先配置打印机"));

    // Two printers of one name and a third: the first of the name prints.
    const int second = FakePrinters::plug(22305, "SN2", "POS-58");
    const auto save = [](const char* id, const char* name, int product) {
        // No device name and no copy counts: the choice goes by name alone.
        TicketPrinterConfiguration till = FakePrinters::configuration(id, name, product, TicketPointType::cashier);
        till.deviceName = {};
        till.printCountBean.reset();
        PrinterConfigurationHandler::saveConfiguration(till);
    };
    // The first two share a name but point at different devices. As the choice is settled by the
    // name, the ticket is expected at the device of the first entry, and the second device must
    // stay silent.
    save("a", "前台", 22304);
    save("b", "前台", 22305);
    save("c", "后台", 22305);
    const int from = fakeusb_event_count();
    tapNamed(QStringLiteral("orderPrintButton"));
    _CommonSingleSelectDialogState* chooser = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Only a visible dialog counts, as one that was closed earlier may still be among the
        // children of the frame.
        for (auto* dialog : frame->findChildren<CommonSingleSelectDialog*>())
            if (dialog->isVisible()) chooser = qobject_cast<_CommonSingleSelectDialogState*>(dialog->state());
        return chooser != nullptr;
    }));
    tap(chooser->widget()->findChild<QWidget*>(QStringLiteral("row1")));
    ASSERT_TRUE(waitUntil([&] { return printedSince(from, printer).contains(QByteArray::fromHex("1b6d")); }));
    ASSERT_TRUE(waitUntil([&] { return fakeusb_open_handles() == 0; }));
    EXPECT_TRUE(printedSince(from, second).isEmpty()) << "the second printer of the name is never used";

    // Closed without a choice: nothing prints.
    const int next = fakeusb_event_count();
    tapNamed(QStringLiteral("orderPrintButton"));
    // Without this reset the wait would end at once with the pointer from the first dialog.
    chooser = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto* dialog : frame->findChildren<CommonSingleSelectDialog*>())
            if (dialog->isVisible()) chooser = qobject_cast<_CommonSingleSelectDialogState*>(dialog->state());
        return chooser != nullptr;
    }));
    chooser->closeDialog();
    // That nothing prints can be judged only after the work in progress has had its chance, hence
    // the wait and the flush before both devices are checked.
    ASSERT_TRUE(waitForAnswers());
    flushEvents();
    EXPECT_TRUE(printedSince(next, printer).isEmpty());
    EXPECT_TRUE(printedSince(next, second).isEmpty());
}

TEST_F(OrderTabTest, TheTabAsTheCashierSeesIt)
{
    openTab();
    openOrder("XS200001");
    // The loading overlay of the details has faded out before the shot.
    ASSERT_TRUE(waitUntil([&] { return frame->overlay()->idle(); }));
    EXPECT_FALSE(
        shootShowing(frame, QStringLiteral("orderGoodsCard"), QStringLiteral("order_list_and_details")).isNull());
    tapNamed(QStringLiteral("orderReturnButton"));
    ASSERT_TRUE(waitUntil([&] { return refundState() != nullptr; }));
    auto rows = frame->findChildren<OrderRefundGoodsItemWidget*>();
    ASSERT_EQ(rows.size(), 2u);
    // One bowl is taken off, so that the picture shows a return of part of the order and not the
    // state in which the page opens.
    tap(static_cast<NumberSettingWidget*>(shownChild(rows[0], QStringLiteral("refundLineStepper")))->minusKey());
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("refundConfirmButton"), QStringLiteral("order_return")).isNull());
}

// Puts the longest likely texts into one order and checks that nothing is cut off, in Chinese and
// in English. The back end is patched, a new window is opened for each language, and both are
// undone at the end of the round.
TEST_F(OrderTabTest, TheDetailsShowTheOrderNumberEveryLabelAndColumnNameWholeInBothLanguages)
{
    // 26 digits, against the eight characters of a number like XS200001.
    const std::string number = "20261213121530000123456789";
    for (const char* language : {"zh", "en"}) {
        SCOPED_TRACE(language);
        // The tab takes its language from this member when it opens, so it must be set before
        // openTab().
        locale = std::string(language) == "en" ? LocaleCode(QStringLiteral("en"), QStringLiteral("US"))
                                               : LocaleCode(QStringLiteral("zh"), QStringLiteral("CN"));
        // A long order number, cashier and salesman.
        httplib::Client client = sampleClient(*backend);
        // Must come before openTab(), as the list has to show the patched number:
        // openOrder(number) looks for its row by it.
        client.Post(
            "/sample/orders/patch",
            nlohmann::json{{"9001", {{"orderNo", number}, {"cashier", "欧阳晓林"}, {"salesman", "司马文静"}}}}.dump(),
            "application/json");
        openTab();
        openOrder(number);
        ASSERT_TRUE(waitUntil([&] { return frame->overlay()->idle(); }));
        QWidget* page = detailsState()->context();
        EXPECT_FALSE(shootShowing(frame, QStringLiteral("orderGoodsCard"),
                                  QStringLiteral("order_details_long_") + QString::fromLatin1(language))
                         .isNull());
        // The order number and the creation time on one line each.
        EXPECT_EQ(textCutIn(shownChild(page, QStringLiteral("orderNoValue")), 1), "");
        // textCutIn answers with a text that tells what is cut, and an empty one means that
        // everything fits. The 1 is the number of lines allowed.
        EXPECT_EQ(textCutIn(shownChild(page, QStringLiteral("orderCreateTimeValue")), 1), "");
        EXPECT_EQ(shownTextIn(page, QStringLiteral("orderNoValue")), QString::fromStdString(number));
        // Every label and value of the base card and the member.
        for (const QString& part : {QStringLiteral("orderBaseCard"), QStringLiteral("orderMemberBlock")}) {
            QWidget* shown = shownChild(page, part);
            ASSERT_NE(shown, nullptr) << part.toStdString();
            // Hidden and empty labels are passed over, since they have no text on the screen that
            // could be cut.
            for (CommonTextLabel* label : shown->findChildren<CommonTextLabel*>())
                if (label->isVisible() && !label->text().isEmpty()) {
                    EXPECT_EQ(textCutIn(label), "") << part.toStdString();
                }
        }
        // The goods table's column names whole, no word broken over two lines.
        QWidget* header = shownChild(page, QStringLiteral("orderGoodsHeader"));
        ASSERT_NE(header, nullptr);
        int captions = 0;
        for (CommonTextLabel* label : header->findChildren<CommonTextLabel*>())
            if (label->isVisible()) {
                ++captions;
                EXPECT_EQ(textCutIn(label, 3), "");
                EXPECT_EQ(wordSplitIn(label), "");
            }
        // Nine columns for a sale, cells 0 to 8. The count also keeps the loop honest: with no
        // visible caption its checks would pass without having looked at anything.
        EXPECT_EQ(captions, 9);
        // The window goes before the next language starts, and the pointer is cleared with it so
        // that nothing uses the deleted frame. The flush lets what was still queued for it run
        // out.
        delete frame;
        frame = nullptr;
        flushEvents();
        // Takes the patch back, so that the next round starts from the sample data again.
        client.Post("/sample/orders/reset");
    }
}

// The details' lines in both languages with Chinese names beside English
// labels (and English labels ending in a full-width colon): each line's
// label and value, and the two halves of a line, stand on one baseline, and
// every line puts it as far below its top, so the lines are evenly spaced;
// the member's pairs and the goods table's cells likewise.
TEST_F(OrderTabTest, EveryDetailsLineStandsItsTextsOnOneBaselineInBothLanguages)
{
    for (const char* language : {"zh", "en"}) {
        SCOPED_TRACE(language);
        locale = std::string(language) == "en" ? LocaleCode(QStringLiteral("en"), QStringLiteral("US"))
                                               : LocaleCode(QStringLiteral("zh"), QStringLiteral("CN"));
        // Drops the last character of the base URL, because the paths posted below bring their own
        // leading slash.
        httplib::Client client(backend->baseUrl().toStdString().substr(0, backend->baseUrl().size() - 1));
        client.Post("/sample/orders/patch",
                    nlohmann::json{{"9001", {{"cashier", "欧阳晓林"}, {"salesman", "司马文静"}}}}.dump(),
                    "application/json");
        openTab();
        openOrder("XS200001");
        ASSERT_TRUE(waitUntil([&] { return frame->overlay()->idle(); }));
        QWidget* page = detailsState()->context();
        EXPECT_FALSE(shootShowing(frame, QStringLiteral("orderGoodsCard"),
                                  QStringLiteral("order_details_baselines_") + QString::fromLatin1(language))
                         .isNull());
        // The lines of the order's card and of its table's card, each 40 units high.
        std::vector<double> offsets;  // each text's baseline below its line's top
        for (const char* name : {"orderBaseCard", "orderTableCard"}) {
            QWidget* card = shownChild(page, QLatin1String(name));
            ASSERT_NE(card, nullptr) << name;
            int lines = 0;
            for (QWidget* line : card->findChildren<QWidget*>()) {
                // A line is known by nothing but its minimum height of 40 units. If the layout
                // gives its lines another height, none is found here, and the count after the loop
                // fails instead of the test passing on an empty set.
                if (!line->isVisible() || line->minimumHeight() != OrderUi::units(40)) continue;
                ++lines;
                // Two labels may start at different heights and still agree: one at 8 with its
                // baseline 20 below its top, another at 10 with 18, both give 28. So the label's
                // own offset and the baseline of its first drawn line are added.
                for (CommonTextLabel* text : line->findChildren<CommonTextLabel*>())
                    if (text->isVisible() && !text->text().isEmpty())
                        offsets.push_back(text->mapTo(line, QPoint()).y() + drawnFirstLineOf(text).baseline);
            }
            EXPECT_GE(lines, 2) << name;
        }
        // Makes sure that enough texts were measured. It also keeps minmax_element from returning
        // end iterators, which are dereferenced just below.
        ASSERT_GE(offsets.size(), 16u);
        const auto [lowest, highest] = std::minmax_element(offsets.begin(), offsets.end());
        // One comparison covers two demands: texts on the same line share a baseline, and all
        // lines place it at the same depth. One pixel is left for rounding to whole pixels.
        EXPECT_LE(*highest - *lowest, 1.0)
            << "the lines' baselines lie " << *lowest << " to " << *highest << " px below their tops";
        for (const char* name : {"orderMemberBlock", "orderGoodsCard"}) {
            QWidget* part = shownChild(page, QLatin1String(name));
            ASSERT_NE(part, nullptr) << name;
            EXPECT_EQ(baselinesApartIn(part), "") << name;
        }
        // The same clean-up as in the test before: first the window, then its pointer, then the
        // queue, and last the patched data.
        delete frame;
        frame = nullptr;
        flushEvents();
        client.Post("/sample/orders/reset");
    }
}

namespace {

// A line of a sale at the till: weighed unless its type says otherwise.
struct SoldLine
{
    const char* name;
    // The list price and the price asked differ for goods on offer, such as a banana listed at
    // 7.98 and sold at 6.98. All figures are kept as text, so that a weight like 1.235 is not
    // first rounded to a double.
    const char* listPrice;
    const char* price;
    const char* quantity;
    // Weighed goods are type 2 here and take kilograms as their quantity. The bottle of water
    // overrides it with 1 and is sold by the piece.
    int64_t type = 2;
};

// The first value leaves the price alone; the others each stand for one way of lowering it on the
// settlement screen, as the switch in the test taps it.
enum class WholeOrderDiscount { none, ninetyPercent, reduction, wipeOffTenths };
enum class Returned { wholeOrder, oneLine, partOfLine };

Amount figure(const nlohmann::json& value)
{
    // A field that is missing its number, for instance a null or a string, becomes an empty amount
    // instead of throwing. The test then fails in its own comparisons, such as the one that asks
    // for a refund above zero.
    return value.is_number() ? Amount::fromReal(value.get<double>()) : Amount();
}

}  // namespace

// Weighed goods sold at the till in cash, with and without a discount, then
// returned through the order tab as a cashier does: the whole order, one line
// alone, or part of a line's weight typed in. Every return reaches the back
// end, never gives back more than the order or a line was paid, and the back
// end takes it.
TEST_F(OrderTabTest, AWeighedSaleMadeHereReturnsWholeAndInPart)
{
    // Quantities with three decimals make amounts that do not end on a cent: 12.8 x 1.235 = 15.808
    // and 6.98 x 0.856 = 5.97488, together 21.78288, of which 21.78 is paid.
    const std::vector<SoldLine> fruit{{"富士苹果", "12.8", "12.8", "1.235"}, {"香蕉", "6.98", "6.98", "0.856"}};
    const std::vector<SoldLine> grapes{
        {"葡萄", "6.98", "6.98", "0.375"}, {"樱桃", "3.99", "3.99", "0.375"}, {"西瓜", "2.58", "2.58", "12.468"}};
    const std::vector<SoldLine> riceAndWater{{"散装大米", "9.9", "9.9", "2"}, {"矿泉水", "5", "5", "1", 1}};
    const std::vector<SoldLine> onOffer{{"香蕉", "7.98", "6.98", "0.856"}, {"富士苹果", "12.8", "12.8", "1.235"}};
    struct Case
    {
        // `line` counts from zero and matters only when a single line goes back. `part` is null
        // unless a weight is typed, and `reduction` is read only for that kind of discount.
        const char* about;
        std::vector<SoldLine> lines;
        WholeOrderDiscount discount;
        Returned returned;
        size_t line;       // the line returned alone or in part
        const char* part;  // the weight typed for part of a line
        const char* reduction = "1.5";
    };
    // The first two entries have to stay where they are: the figures checked after the loop are
    // those of the first and second refund sent.
    const Case cases[] = {
        {"whole order", fruit, WholeOrderDiscount::none, Returned::wholeOrder, 0, nullptr},
        {"the banana alone", fruit, WholeOrderDiscount::none, Returned::oneLine, 1, nullptr},
        {"half a kilo of the apples", fruit, WholeOrderDiscount::none, Returned::partOfLine, 0, "0.5"},
        {"90 percent, whole order", grapes, WholeOrderDiscount::ninetyPercent, Returned::wholeOrder, 0, nullptr},
        {"90 percent, the water melon", grapes, WholeOrderDiscount::ninetyPercent, Returned::oneLine, 2, nullptr},
        {"90 percent, grapes alone", grapes, WholeOrderDiscount::ninetyPercent, Returned::oneLine, 0, nullptr},
        {"90 percent, 10 kg of melon", grapes, WholeOrderDiscount::ninetyPercent, Returned::partOfLine, 2, "10"},
        {"reduced, whole order", riceAndWater, WholeOrderDiscount::reduction, Returned::wholeOrder, 0, nullptr},
        {"reduced, the rice alone", riceAndWater, WholeOrderDiscount::reduction, Returned::oneLine, 0, nullptr},
        {"reduced, 1.5 kg of rice", riceAndWater, WholeOrderDiscount::reduction, Returned::partOfLine, 0, "1.5"},
        {"on offer, tenths wiped, whole order", onOffer, WholeOrderDiscount::wipeOffTenths, Returned::wholeOrder, 0,
         nullptr},
        {"on offer, tenths wiped, the banana", onOffer, WholeOrderDiscount::wipeOffTenths, Returned::oneLine, 0,
         nullptr},
        {"on offer, tenths wiped, 1 kg of apples", onOffer, WholeOrderDiscount::wipeOffTenths, Returned::partOfLine, 1,
         "1"},
        // 37.03 paid for 12.468 kg: 2.970003... a kilogram, whose first five decimals end on a cent.
        {"a paid price just above a cent",
         {{"西瓜", "5", "5", "12.468"}},
         WholeOrderDiscount::reduction,
         Returned::wholeOrder,
         0,
         nullptr,
         "25.31"},
    };
    openTab();
    // The order numbers of the sales made so far. They let each round tell its own new sale from
    // those of earlier rounds, which stay in the list.
    std::vector<std::string> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        // Sold at the till, in cash.
        std::vector<GoodsBean> lines;
        int64_t id = 1;
        for (const SoldLine& sold : c.lines) {
            GoodsBean goods = line(id++, sold.name, sold.listPrice, sold.quantity, sold.type);
            // line() was given the list price, so the price really asked is set on top of it. For
            // goods that are not on offer the two are equal.
            goods.sellPrice = Amount::fromText(QString::fromLatin1(sold.price));
            lines.push_back(goods);
        }
        openSale(lines);
        switch (c.discount) {
        case WholeOrderDiscount::none: break;
        case WholeOrderDiscount::ninetyPercent:
            tapNamed(QStringLiteral("settleField_str_zhekoum"));
            ASSERT_TRUE(waitUntil([&] { return shownChild(frame, QStringLiteral("settleDiscountKey90")) != nullptr; }));
            tapNamed(QStringLiteral("settleDiscountKey90"));
            break;
        case WholeOrderDiscount::reduction:
            tapNamed(QStringLiteral("settleField_str_jianmian"));
            // The amount is typed key by key, the point included. In the last case 25.31 comes off
            // 5 x 12.468 = 62.34, which leaves the 37.03 that the case speaks of.
            for (const QChar key : QString::fromLatin1(c.reduction)) {
                auto* keyboard =
                    static_cast<NumberKeyBoardWidget*>(shownChild(frame, QStringLiteral("settleKeyBoard")));
                ASSERT_NE(keyboard, nullptr);
                tap(keyboard->keyButton(QString(key)));
            }
            break;
        case WholeOrderDiscount::wipeOffTenths: tapNamed(QStringLiteral("settleMoLingKey2")); break;
        }
        // Checks that the taps took effect. A discount that was never applied would otherwise
        // leave a plain sale, and the case would pass without testing what its name says.
        ASSERT_TRUE(c.discount == WholeOrderDiscount::none || settlement->paidAmount < settlement->totalAmount);
        confirm();
        closeSuccessDialog();
        // The requests of all rounds pile up in this list, so the last one belongs to the sale
        // just made.
        const auto sales = sentTo("api/order-server/offline/cashPaid");
        ASSERT_FALSE(sales.empty());
        // What the till told the back end was paid. It is the ceiling for the refund further down.
        const Amount paid = figure(sales.back()["paidAmount"]);

        // The new sale leads the list; its return page.
        std::string orderNo;
        // After an earlier round a return may lead the list, and the list may not have reloaded
        // yet. So the wait asks for a sale at the top whose number has not been seen before.
        ASSERT_TRUE(waitUntil([&] {
            const std::vector<std::string> rows = rowNumbers();
            if (rows.empty() || rows[0].substr(0, 2) != "XS") return false;
            orderNo = rows[0];
            return std::find(seen.begin(), seen.end(), orderNo) == seen.end();
        }));
        seen.push_back(orderNo);
        ASSERT_TRUE(waitForAnswers());
        openOrder(orderNo);
        tapNamed(QStringLiteral("orderReturnButton"));
        ASSERT_TRUE(waitUntil([&] { return refundState() != nullptr; }));
        flushEvents();
        // A function and not a stored list, so that each tap works on the widgets present at that
        // moment, even if the tap before it rebuilt the rows.
        auto rows = [&] { return frame->findChildren<OrderRefundGoodsItemWidget*>(); };
        ASSERT_EQ(rows().size(), c.lines.size());
        if (c.returned == Returned::oneLine) {
            // The return page opens with every line ticked, so a single line is returned by
            // unticking all the others.
            for (size_t i = 0; i < c.lines.size(); ++i)
                if (i != c.line) tap(shownChild(rows()[int(i)], QStringLiteral("refundLineTick")));
        } else if (c.returned == Returned::partOfLine) {
            // The weight typed on the line's number, as the scale showed it.
            auto* stepper =
                static_cast<NumberSettingWidget*>(shownChild(rows()[int(c.line)], QStringLiteral("refundLineStepper")));
            ASSERT_NE(stepper, nullptr);
            tap(stepper->numberKey());
            NumberKeyBoardWidget* pad = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                pad = static_cast<NumberKeyBoardWidget*>(shownChild(frame, QStringLiteral("refundWeightKeyBoard")));
                return pad != nullptr;
            }));
            // K stands for the OK key in the string of keys: "0.5" becomes the taps 0, point, 5
            // and OK.
            for (const QChar key : QString::fromLatin1(c.part) + QLatin1Char('K'))
                tap(pad->keyButton(key == QLatin1Char('K') ? QStringLiteral("OK") : QString(key)));
            ASSERT_TRUE(
                waitUntil([&] { return shownChild(frame, QStringLiteral("refundWeightKeyBoard")) == nullptr; }));
            // The other lines are unticked only after the number pad has closed, when the taps can
            // reach the rows again.
            for (size_t i = 0; i < c.lines.size(); ++i)
                if (i != c.line) tap(shownChild(rows()[int(i)], QStringLiteral("refundLineTick")));
        }
        flushEvents();
        const size_t refundsBefore = sentTo("api/order-server/offline/refund").size();
        tapNamed(QStringLiteral("refundConfirmButton"));
        waitForScreenLoaded();
        confirm();
        // Sent, and taken by the back end.
        closeSuccessDialog();
        ASSERT_TRUE(waitUntil([&] { return refundState() == nullptr && detailsState() != nullptr; }));
        const auto refunds = sentTo("api/order-server/offline/refund");
        // Exactly one more request than before the tap. If none was sent, the toast in the message
        // tells what the page said instead.
        ASSERT_EQ(refunds.size(), refundsBefore + 1) << toast().toStdString();
        const nlohmann::json& refund = refunds.back();
        EXPECT_EQ(refund["originalOrderNo"], orderNo);
        const Amount refunded = figure(refund["refundAmount"]);
        EXPECT_GT(refunded.sign(), 0);
        EXPECT_LE(refunded, paid);
        // No line gives back more than it was paid for what goes back.
        Amount lineSum;
        for (const auto& detail : refund["refundDetails"]) {
            const Amount amount = figure(detail["sumPrice"]);
            // The price and the count are those sent for the same line, multiplied without
            // rounding. An amount that was rounded up by a fraction of a cent would already fail
            // here.
            EXPECT_LE(amount, figure(detail["refundPrice"]) * figure(detail["refundCount"])) << detail.dump();
            lineSum += amount;
        }
        // The lines may come to less than the refund, as the amount paid is rounded for the order
        // as a whole, but they must not come to more.
        EXPECT_LE(lineSum, refunded);
        switch (c.returned) {
        case Returned::wholeOrder:
            // Here the refund must match the payment exactly. Staying below it, as allowed above,
            // is not enough when everything goes back.
            EXPECT_EQ(refunded, paid);
            EXPECT_EQ(refund["refundDetails"].size(), c.lines.size());
            break;
        case Returned::oneLine:
        case Returned::partOfLine:
            ASSERT_EQ(refund["refundDetails"].size(), 1u);
            EXPECT_EQ(refund["refundDetails"][0]["name"], c.lines[c.line].name);
            // With a single line going back there is nothing to round across lines, so its amount
            // and the refund must be the same.
            EXPECT_EQ(lineSum, refunded);
            if (c.part) {
                // Compared as amounts and not as text, so the typed "10" and a count sent as 10.0
                // are equal.
                EXPECT_EQ(figure(refund["refundDetails"][0]["refundCount"]),
                          Amount::fromText(QString::fromLatin1(c.part)));
            } else {
                EXPECT_EQ(figure(refund["refundDetails"][0]["refundCount"]),
                          Amount::fromText(QString::fromLatin1(c.lines[c.line].quantity)));
            }
            break;
        }
    }
    // The figures of the first order as the cashier met them: 21.78 paid, the banana 5.97.
    const auto refunds = sentTo("api/order-server/offline/refund");
    ASSERT_GE(refunds.size(), 2u);
    // The whole order is compared as money text with two decimals, while the banana below is
    // compared to its last decimal: 6.98 x 0.856 = 5.97488, which a cashier reads as 5.97.
    EXPECT_EQ(figure(refunds[0]["refundAmount"]).toMoneyText(), QStringLiteral("21.78"));
    EXPECT_EQ(figure(refunds[1]["refundAmount"]), Amount::fromText(QStringLiteral("5.97488")));
}
