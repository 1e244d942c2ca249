#pragma once
// The take-out tab in a window of 1440 x 810 against the sample shop's stored
// take-out orders (newest first: two awaiting acceptance on 15 December
// 2026, a done one, one awaiting pick-up, refunded, refused, timed-out,
// refund-failed, refunding and unpaid ones, and one of November 2025 outside
// the default dates), on a manual clock, with the station's date at
// 16 December 2026. The poll is off unless a test turns the preference on;
// the settlement screen can refund in cash.

#include "../take_out_fixture.h"

#include "app_window.h"
#include "framework/clock.h"
#include "framework/translations.h"
#include "framework/ui/app_frame.h"
#include "framework/ui/nav.h"
#include "framework/ui/overlay_slot.h"
#include "framework/ui/transitions.h"
#include "routes/cashier/retail/shop_cart_for_retail_controller.h"
#include "routes/member/member_controller.h"
#include "routes/order/controller/offline_order_controller.h"
#include "routes/takeout/controller/take_out_order_details_controller.h"
#include "routes/takeout/controller/take_out_refund_controller.h"
#include "routes/takeout/dialog/take_out_refund_dialogs.h"
#include "routes/takeout/pages/take_out_order_details_page.h"
#include "routes/takeout/pages/take_out_order_list_page.h"
#include "routes/takeout/pages/take_out_order_refund_page.h"
#include "routes/takeout/take_out_order_page.h"
#include "routes/takeout/widget/take_out_order_refund_goods_item_widget.h"
#include "support/finger.h"
#include "support/screenshot.h"
#include "utils/date_util.h"
#include "widgets/common_text.h"

#include <QDateTime>
#include <QTest>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The text of a key in the current language.
inline QString keyText(const char* key)
{
    return trKey(QString::fromLatin1(key));
}

class TakeOutScreensTest : public TakeOutTest
{
protected:
    void SetUp() override
    {
        TakeOutTest::SetUp();
        Transitions::setEnabled(false);
        Clock::install(&clock);
        TakeOutNewOrderPullWorker::setInterval(TakeOutNewOrderPullWorker::kDefaultInterval);
        SpUtil::putBool(QStringLiteral("enableReceiveTakeOutOrderMessage"), false);
        SpUtil::putInt("hqId", 100);
        SpUtil::putString("deviceId", QStringLiteral("dev-001"));
        previousDate = DateUtil::setClock([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)); });
        switches({{"storeList", true}});
        // What the settlement screen of a cash refund finds, as at start.
        Di::put(new MemberController(), true);
        Di::put(new ShopCartForRetailController(), true);
        Di::put(new OfflineOrderController(), true);
        App::installSaleHooks();
    }

    void TearDown() override
    {
        sample("/sample/takeout/release");
        frame.reset();
        flushEvents();
        Clock::install(nullptr);
        DateUtil::setClock(previousDate);
        Transitions::setEnabled(true);
        Translations::setLocale(LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")});
        TakeOutTest::TearDown();
    }

    // The tab in its window, its first page of orders shown.
    void openTab(LocaleCode locale = {QStringLiteral("zh"), QStringLiteral("CN")})
    {
        AppFrameOptions options;
        options.home = [] { return new TakeOutOrderPage(); };
        options.locale = locale;
        frame = std::make_unique<AppFrame>(options);
        frame->resize(1440, 810);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        ASSERT_TRUE(waitUntil([&] { return list() && !list()->orders.empty() && !loadingShown(); }));
        flushEvents();
    }

    _TakeOutOrderListPageState* list() const
    {
        auto* page = frame ? frame->findChild<TakeOutOrderListPage*>() : nullptr;
        return page ? static_cast<_TakeOutOrderListPageState*>(page->state()) : nullptr;
    }
    static QWidget* paneTop()
    {
        Navigator* pane = Nav::byId(TakeOutOrderPage::kNavigatorId);
        return pane && pane->topRoute() ? pane->topRoute()->page() : nullptr;
    }
    static _TakeOutOrderDetailsPageState* details()
    {
        auto* page = qobject_cast<TakeOutOrderDetailsPage*>(paneTop());
        return page && page->state() ? static_cast<_TakeOutOrderDetailsPageState*>(page->state()) : nullptr;
    }
    static TakeOutOrderDetailsController* detailsController()
    {
        _TakeOutOrderDetailsPageState* state = details();
        return state ? state->controller.data() : nullptr;
    }
    static _TakeOutOrderRefundPageeState* refund()
    {
        auto* page = qobject_cast<TakeOutOrderRefundPage*>(paneTop());
        return page && page->state() ? static_cast<_TakeOutOrderRefundPageeState*>(page->state()) : nullptr;
    }

    // The shown list row of an order, none when it is not shown.
    QWidget* row(const QString& orderNo) const
    {
        for (QWidget* widget : frame->findChildren<QWidget*>())
            if (widget->isVisible() && widget->objectName().startsWith(QStringLiteral("takeOutOrderRow_")) &&
                widget->accessibleName() == orderNo)
                return widget;
        return nullptr;
    }
    QStringList shownOrders() const
    {
        QStringList numbers;
        for (const TakeOutOrderModel& order : list()->orders)
            numbers << QString::fromStdString(order.orderNo.value_or(""));
        return numbers;
    }
    template <class W = QWidget>
    W* shown(const QString& name, QWidget* within = nullptr) const
    {
        for (W* widget : (within ? within : frame.get())->template findChildren<W*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }
    QString shownText(const QString& name, QWidget* within = nullptr) const
    {
        auto* label = shown<CommonTextLabel>(name, within);
        return label ? label->text() : QString();
    }
    // The captions of the shown buttons of the details' title bar, left to right.
    QStringList detailButtons() const
    {
        QStringList captions;
        QList<QWidget*> found;
        for (const char* name : {"takeOutRefundButton", "takeOutRefuseButton", "takeOutPrintButton",
                                 "takeOutAcceptButton", "takeOutPickUpButton"})
            if (QWidget* button = shown(QString::fromLatin1(name))) found << button;
        std::sort(found.begin(), found.end(),
                  [](QWidget* a, QWidget* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
        for (QWidget* button : found) captions << button->accessibleName();
        return captions;
    }

    void tap(QWidget* widget, QPoint at = QPoint(-1, -1))
    {
        ::tap(widget, at);
        flushEvents();
    }
    void tapNamed(const QString& name)
    {
        // What a load brings is drawn a turn after it came: the finger waits to see it.
        QWidget* widget = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (widget = shown(name)) != nullptr; }, kWaitLimit, name.toStdString()));
        tap(widget);
    }

    // Taps the order's row and waits for its details.
    void openOrder(const QString& orderNo)
    {
        QWidget* orderRow = row(orderNo);
        ASSERT_NE(orderRow, nullptr) << orderNo.toStdString();
        // The finger scrolls a row below the fold into view before it taps it.
        scrollIntoView(orderRow);
        flushEvents();
        // A reload that landed meanwhile rebuilt the rows: the finger taps the row now shown.
        ASSERT_TRUE(waitUntil([&] { return row(orderNo) != nullptr; })) << orderNo.toStdString();
        tap(row(orderNo));
        ASSERT_TRUE(waitUntil([&] {
            TakeOutOrderDetailsController* controller = detailsController();
            return controller && controller->order && controller->order->orderNo == orderNo.toStdString() &&
                   !loadingShown();
        }));
        flushEvents();
    }

    bool loadingShown() const { return frame && frame->overlay()->kind() == OverlaySlot::Kind::loading; }
    QString toast() const { return frame->overlay()->toastText(); }
    template <class D>
    D* dialog() const
    {
        for (D* d : frame->findChildren<D*>())
            if (d->isVisible()) return d;
        return nullptr;
    }

    // The stored order as the sample shop has it now.
    static nlohmann::json storedOrder(const std::string& orderNo)
    {
        return sample("/sample/takeout/stored?orderNo=" + orderNo)["data"];
    }
    static void patchOrders(const nlohmann::json& patches) { sample("/sample/takeout/orders", patches); }
    // The queries of the order list the back end received, in order.
    static std::vector<nlohmann::json> listQueries() { return requestsTo(kTakeOutListPath); }

    ManualClock clock;
    DateUtil::Clock previousDate;
    std::unique_ptr<AppFrame> frame;
};
