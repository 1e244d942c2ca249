/*
 * Gives a test a signed-in cashier, a running back end and the controllers it needs, with the cart
 * left to the page or to a derived fixture. One back-end process serves a whole suite, while
 * preferences, stock record and window are set up afresh per test. Input goes in as key events to
 * the focused widget or as steps of the manual clock; results are read from the shown widgets, the
 * overlay and the requests the back end recorded.
 */
#pragma once
// The stock-in against the sample shop back end (its stock record and switches
// reset for every test) as cashier 1001 of shop 101, on the offscreen platform
// with the manual clock: the controllers the main page registers, the stock-in
// tab current, and helpers to open the stock-in page, type as the scanner
// does and read what the back end received.

#include <QApplication>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "common/native_state_controller.h"
#include "framework/ui/overlay_slot.h"
#include "framework/uikit_fixture.h"
#include "http/http_manager.h"
#include "routes/common/global_controller.h"
#include "routes/member/member_controller.h"
#include "routes/setting/management/controller/stock_cart_for_retail_controller.h"
#include "routes/setting/management/stock_management_page.h"
#include "routes/setting/management/widget/stock_cart_goods_item_widget.h"
#include "support/event_wait.h"
#include "support/sample_backend_process.h"
#include "support/sample_client.h"
#include "utils/sp_util.h"
#include "widgets/common_text.h"
#include "widgets/text_field_controller.h"

class StockTest : public UiKitTest
{
protected:
    static void SetUpTestSuite() { backend = new SampleBackendProcess(); }
    static void TearDownTestSuite()
    {
        delete backend;
        backend = nullptr;
    }

    void SetUp() override
    {
        UiKitTest::SetUp();
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putInt(QStringLiteral("shopId"), 101);
        SpUtil::putInt(QStringLiteral("userId"), 1001);
        SpUtil::putString(QStringLiteral("shopName"), QStringLiteral("晓林便利文三路店"));
        SpUtil::putString(QStringLiteral("userName"), QStringLiteral("林晓"));
        SpUtil::putString(QStringLiteral("accessToken"), SampleBackendProcess::tokenOf(1001));
        HttpManager::instance().init(backend->baseUrl());
        HttpManager::instance().setCookies();
        // Answers the connectivity question with yes, so requests do not depend on the machine's
        // network. The HTTP manager outlives the test, which is why the tear-down takes the check
        // out again.
        HttpManager::instance().setConnectivityCheck([] { return true; });
        sample("/sample/stock/reset");
        global = Di::put(new GlobalController());
        global->currentMenuTabIndex.set(StockManagementPage::kTabIndex);
        member = Di::put(new MemberController());
        native = Di::put(new NativeStateController());
    }
    // The window goes first and pending events are run while the controllers and preferences still
    // exist; only then are those taken down.
    void TearDown() override
    {
        frame.reset();
        pump();
        HttpManager::instance().setConnectivityCheck({});
        UiKitTest::TearDown();
        SpUtil::resetForTesting();
    }

    // The stock-in page as the window's home page, its cart registered and the page shown.
    void openPage(QSize size = QSize(1440, 810), LocaleCode locale = {QStringLiteral("zh"), QStringLiteral("CN")})
    {
        makeFrame(
            size, [] { return new StockManagementPage(); }, locale);
        frame->activateWindow();
        // Typed keys go to the application's focus widget, and there is none until a window is
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        ASSERT_TRUE(waitUntil([this] { return state() && state()->isVisible; }));
        // Looked up only now, because showing the page is what registers the cart. Before this
        // call the pointer is null unless a derived fixture has set it.
        cart = Di::find<StockCartForRetailController>();
        ASSERT_EQ(cart, state()->stockCartController);
        pump();
    }

    StockManagementPage* page() const { return frame ? frame->findChild<StockManagementPage*>() : nullptr; }
    // Null without a window or page. Helpers that use the result directly, such as the scanner
    // focus check, need the page open.
    _StockManagementPageState* state() const
    {
        return page() ? static_cast<_StockManagementPageState*>(page()->state()) : nullptr;
    }
    QString textOf(const QString& name) const
    {
        auto* label = qobject_cast<CommonTextLabel*>(shownChild(frame.get(), name));
        // A missing or hidden label yields a marker with its name, so a failed comparison tells
        // which one was absent.
        return label ? label->text() : QStringLiteral("<none: %1>").arg(name);
    }
    // The shown cart rows, top down.
    QList<StockCartGoodsItemWidget*> rows() const
    {
        QList<StockCartGoodsItemWidget*> shown;
        for (auto* row : frame->findChildren<StockCartGoodsItemWidget*>())
            if (row->isVisible()) shown << row;
        // The child search follows the object tree, not the screen, so the rows are ordered by
        // their vertical position.
        std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return shown;
    }
    static QString rowText(StockCartGoodsItemWidget* row, const QString& name)
    {
        auto* label = row->findChild<CommonTextLabel*>(name);
        // Unlike the page-wide lookup, a missing label gives an empty text here, so expecting an
        // empty text does not prove that the label exists.
        return label ? label->text() : QString();
    }

    bool scannerHasFocus() const { return state()->scannerController->hasFocus.peek(); }
    // Keys as the scanner sends them, to whatever has the keyboard focus.
    static void typeKeys(const QString& text)
    {
        // The focus is looked up for every character, since a key may move it; without a focused
        // widget the character is dropped. Codes must stay within Latin-1.
        for (const QChar c : text)
            if (QWidget* target = QApplication::focusWidget()) QTest::keyClick(target, c.toLatin1());
    }
    void pressKey(Qt::Key key) const
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : frame.get(), key);
        pump();
    }
    void scan(const QString& code)
    {
        typeKeys(code);
        pressKey(Qt::Key_Return);
    }
    void tickKeeper(int seconds = 1)
    {
        // One period per step with the events run in between, so every tick acts on the state the
        // previous one left. A single large jump would not give that.
        for (int i = 0; i < seconds; ++i) {
            clock.advance(StockManagementPage::kFocusKeeperMs);
            pump();
        }
    }
    QString toast() const { return frame->overlay()->toastText(); }
    bool loadingShown() const { return frame->overlay()->kind() == OverlaySlot::Kind::loading; }

    // The sample shop's stock side.
    static nlohmann::ordered_json sample(const std::string& path, const nlohmann::json& body = nlohmann::json::object())
    {
        httplib::Client client = sampleClient(*backend);
        // Paths containing "recorded" are read with GET; the others change the back end and are
        // posted with a JSON body.
        auto answer = path.find("recorded") != std::string::npos ? client.Get(path)
                                                                 : client.Post(path, body.dump(), "application/json");
        if (!answered(answer, path)) return nullptr;
        // Parsing without exceptions turns a malformed body into a discarded value. Like the null
        // returned above, it has no "data" key, so the request list comes out empty.
        return nlohmann::ordered_json::parse(answer->body, nullptr, false);
    }
    static void switches(const nlohmann::json& body) { sample("/sample/stock/switches", body); }
    // The stock requests the back end received to a path ("api/..."), in order, keys as sent.
    static std::vector<nlohmann::ordered_json> requestsTo(const std::string& path)
    {
        std::vector<nlohmann::ordered_json> found;
        const nlohmann::ordered_json recorded = sample("/sample/stock/recorded");
        // No answer: the test has failed already (sample).
        if (!recorded.contains("data")) return found;
        for (const auto& request : recorded["data"]["requests"])
            if (request.value("path", "") == path) found.push_back(request);
        return found;
    }
    static std::vector<nlohmann::ordered_json> stockOrders()
    {
        return requestsTo("api/commodity-server/shopInventory/inBound");
    }

    // Shared by the tests of a suite, hence the reset of the stock record in each set-up.
    static inline SampleBackendProcess* backend = nullptr;
    GlobalController* global = nullptr;
    MemberController* member = nullptr;
    NativeStateController* native = nullptr;
    StockCartForRetailController* cart = nullptr;
};
