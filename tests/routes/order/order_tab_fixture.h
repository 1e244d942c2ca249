#pragma once
// The order tab in the settlement screen's test window: the order list and
// the details stack 6001 against the sample back end (its in-store orders,
// and every sale and refund paid in the test), the real settlement screen
// for returns and the fake libusb with the till printer for reprints.

#include "routes/cashier/settlement/settlement_screen_fixture.h"

#include "common/text_editing_controller.h"
#include "framework/installed.h"
#include "framework/ui/nav.h"
#include "routes/order/handler/order_print_links.h"
#include "routes/order/order_page.h"
#include "routes/order/pages/offline_orders_page.h"
#include "routes/order/pages/order_details_page.h"
#include "routes/order/pages/order_refund_page.h"
#include "routes/setting/ticket_printer/service/order_reprint_printing.h"
#include "support/http_wait.h"
#include "support/sample_client.h"
#include "widgets/common_edit_text_widget.h"
#include "widgets/drop_down_filter_widget.h"
#include "widgets/number_key_board_widget.h"

class OrderTabTest : public SettlementScreenTest
{
protected:
    void SetUp() override
    {
        SettlementScreenTest::SetUp();
        Installed<OrderPrintLinks>::install(OrderReprintPrinting::links());
    }
    void TearDown() override
    {
        Installed<OrderPrintLinks>::install(nullptr);
        SettlementScreenTest::TearDown();
    }

    // The window with the order tab as its page; waits for the first list answer.
    void openTab()
    {
        AppFrameOptions options;
        options.home = [] { return new OrderPage(); };
        showFrame(std::move(options));
        ASSERT_TRUE(waitUntil([&] { return listState() && listState()->isBuildFinish; }));
        ASSERT_TRUE(waitForAnswers());
        ASSERT_TRUE(waitUntil([&] { return !loadingShown(); }));
    }

    _OfflineOrdersPageState* listState() const
    {
        auto* page = frame ? frame->findChild<OfflineOrdersPage*>() : nullptr;
        return page ? static_cast<_OfflineOrdersPageState*>(page->state()) : nullptr;
    }
    _OrderDetailsPageState* detailsState() const
    {
        OrderDetailsPage* shown = nullptr;
        for (auto* page : frame->findChildren<OrderDetailsPage*>())
            if (page->isVisible()) shown = page;
        return shown ? static_cast<_OrderDetailsPageState*>(shown->state()) : nullptr;
    }
    _OrderRefundPageState* refundState() const
    {
        auto* page = frame->findChild<OrderRefundPage*>();
        return page && page->isVisible() ? static_cast<_OrderRefundPageState*>(page->state()) : nullptr;
    }

    // Taps the type selector and waits until its panel has dropped down whole:
    // while it drops, the rows lower down are not yet under the finger.
    void openTypePanel()
    {
        tapNamed(QStringLiteral("orderTypeSelector"));
        ASSERT_TRUE(waitUntil([&] {
            auto* filter = qobject_cast<DropDownFilterWidget*>(shownChild(frame, QStringLiteral("orderTypeFilter")));
            return filter && filter->isExpanded() && filter->animationValue() >= 1;
        }));
    }

    // The order numbers of the list's rows, in order.
    std::vector<std::string> rowNumbers() const
    {
        std::vector<std::string> numbers;
        for (const OfflineOrderSimpleBean& row : listState()->orders) numbers.push_back(row.orderNo.value_or(""));
        return numbers;
    }

    // Taps the row of an order number and waits until its details are shown.
    void openOrder(const std::string& orderNo)
    {
        QWidget* row = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                row = shownChild(frame, QStringLiteral("orderRow_") + QString::fromStdString(orderNo));
                return row != nullptr;
            },
            kWaitLimit, orderNo));
        tap(row);
        ASSERT_TRUE(waitUntil([&] { return detailsState() && detailsState()->loaded; }, kWaitLimit, orderNo));
        ASSERT_TRUE(waitForAnswers());
        ASSERT_TRUE(waitUntil([&] { return !loadingShown(); }));
        flushEvents();
    }

    // The GETs the station sent to one order-server path, their query parameters in order.
    static std::vector<nlohmann::json> tabRequests(const std::string& path)
    {
        httplib::Client client = sampleClient(*backend);
        const auto answer = client.Get("/sample/orders/tabRequests");
        std::vector<nlohmann::json> out;
        if (!answered(answer, "/sample/orders/tabRequests")) return out;
        const nlohmann::json body = nlohmann::json::parse(answer->body, nullptr, false);
        if (!body.is_object() || !body["data"].is_array()) return out;
        for (const auto& request : body["data"])
            if (request["path"] == path) out.push_back(request["query"]);
        return out;
    }
    static std::vector<nlohmann::json> listQueries() { return tabRequests("api/order-server/offline/list"); }
    static void listSwitch(const nlohmann::json& body)
    {
        httplib::Client client = sampleClient(*backend);
        client.Post("/sample/orders/listSwitch", body.dump(), "application/json");
    }

    // Forgets the last toast, so that the same text shown again is seen.
    void clearToast()
    {
        frame->overlay()->showToast(QString());
        frame->overlay()->dismiss();
    }

    QString shownTextIn(QWidget* root, const QString& name) const
    {
        auto* label = qobject_cast<CommonTextLabel*>(shownChild(root, name));
        return label ? label->text() : QString();
    }
    // The texts of every shown text element under `root`, joined.
    static QString allTexts(QWidget* root)
    {
        QStringList texts;
        for (auto* label : root->findChildren<CommonTextLabel*>())
            if (label->isVisible()) texts << label->text();
        return texts.join(QLatin1Char('|'));
    }
};
