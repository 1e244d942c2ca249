// Every page and dialog of the program, in Chinese and in English, against the
// sample shop with long values (a 29-character shop name, 13-digit amounts,
// long goods, member and cashier names): each shown text must show whole, and
// no word may be broken over two lines. The walk goes as a cashier would, from
// the login page into the restaurant shop, through every tab, every settings
// and user-centre entry, an order's and a take-out order's details, and the
// dialogs of the tills and the members.
#include "routes/splash/walk_fixture.h"

#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/ui/overlay_slot.h"
#include "routes/cashier/common/dialog/petty_cash_dialog.h"
#include "routes/cashier/common/dialog/shopping_guide_dialog.h"
#include "routes/cashier/restaurant/widget/desk_tile_widget.h"
#include "routes/cashier/retail/dialog/hang_order_dialog.h"
#include "routes/common/global_controller.h"
#include "routes/member/dialog/member_archives_dialog.h"
#include "routes/member/dialog/member_info_dialog.h"
#include "routes/member/dialog/member_login_dialog.h"
#include "routes/member/dialog/member_point_deduction_dialog.h"
#include "routes/member/dialog/member_recharge_dialog.h"
#include "routes/member/dialog/member_register_and_modify_dialog.h"
#include "routes/setting/setting_page.h"
#include "support/event_wait.h"
#include "support/http_wait.h"
#include "support/sample_backend_process.h"
#include "support/screenshot.h"
#include "support/test_paths.h"
#include "support/text_fit.h"
#include "widgets/base_center_dialog.h"
#include "widgets/common_edit_text_widget.h"
#include "widgets/common_text.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using nlohmann::json;

// 29 characters, as a chain's shop with its street and site may be named.
const std::string kLongShopName = "晓林小馆文二路西溪湿地科技园区北门二十四小时旗舰店分店";
const std::string kLongCashierName = "欧阳慕容晓林雪梅";
const std::string kLongMemberName = "欧阳慕容司马晓林雪梅";
// 13 digits.
constexpr double kLongAmount = 12345678901.25;

json readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return json();
    return json::parse(file.readAll().toStdString(), nullptr, false);
}

void writeJson(const QString& path, const json& value)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(QByteArray::fromStdString(value.dump()));
}

bool copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target)) return false;
    }
    return true;
}

// The sample shop's fixtures with long names and amounts put in.
void lengthenValues(const QString& dir)
{
    const auto edit = [&](const char* name, const std::function<void(json&)>& change) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(name);
        json value = readJson(path);
        change(value);
        writeJson(path, value);
    };
    edit("shops.json", [](json& shops) {
        for (json& shop : shops) shop["shop_name"] = kLongShopName;
    });
    edit("accounts.json", [](json& accounts) {
        for (json& account : accounts) account["name"] = kLongCashierName;
    });
    edit("goods.json", [](json& goods) {
        for (json& one : goods)
            if (one["name"].is_string()) one["name"] = one["name"].get<std::string>() + "（特大份家庭装精选）";
    });
    edit("sample_members.json", [](json& members) {
        for (json& member : members["members"]) member["name"] = kLongMemberName;
        for (json& member : members["archive"]) {
            member["name"] = kLongMemberName;
            member["balance"] = kLongAmount;
            member["point"] = 1234567890123;
        }
    });
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    edit("sample_orders.json", [&](json& orders) {
        for (json& member : orders["members"]) {
            member["name"] = kLongMemberName;
            member["balance"] = kLongAmount;
        }
        for (json& order : orders["offlineOrders"]) {
            for (const char* field : {"totalPrice", "paidAmount", "collection"})
                if (order[field].is_number()) order[field] = kLongAmount;
            order["cashier"] = kLongCashierName;
            // The order list shows the week up to today.
            if (order["createTime"].is_string())
                order["createTime"] = today + order["createTime"].get<std::string>().substr(10);
        }
        orders["fillerSales"]["day"] = today;
        // Dated today already: the back end moves none of them.
        orders.erase("asOf");
    });
    edit("takeout.json", [](json& takeOut) {
        for (json& order : takeOut["orders"]) {
            order["memberName"] = kLongMemberName;
            for (const char* field : {"totalPrice", "paidAmount"})
                if (order[field].is_number()) order[field] = kLongAmount;
            if (order["sendAmount"].is_number()) order["sendAmount"] = 1234567.25;
        }
    });
}

// Where the sweep's pictures go: ZARVEK_SWEEP_SHOTS when set, else build/screenshots.
QString shotsDir()
{
    const QString asked = qEnvironmentVariable("ZARVEK_SWEEP_SHOTS");
    return asked.isEmpty() ? testBinDir() + QStringLiteral("/../screenshots") : asked;
}

// Whether the label is wholly in sight of every list or pane it scrolls in: a
// row partly scrolled away is not cut, and one scrolled away is not shown.
bool inView(const QWidget* label)
{
    if (label->visibleRegion().isEmpty()) return false;
    for (const QWidget* up = label->parentWidget(); up; up = up->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
        if (area && area->viewport() == up &&
            !up->rect().contains(QRect(label->mapTo(up, QPoint(0, 0)), label->size())))
            return false;
    }
    return true;
}

template <class T>
QCoro::Task<> awaitAndDrop(QCoro::Task<T> task)
{
    co_await std::move(task);
}

class TextSweep : public WalkTest, public ::testing::WithParamInterface<const char*>
{
protected:
    static QString fixturesCopy()
    {
        static QTemporaryDir dir;
        static bool made = false;
        if (!made) {
            made = copyTree(testFixturesDir(), dir.path());
            lengthenValues(dir.path());
        }
        return dir.path();
    }

    void SetUp() override
    {
        WalkTest::SetUp();
        qputenv("ZARVEK_BASE_URL", backend.baseUrl().toUtf8());
        HttpManager::instance().init(backend.baseUrl());
    }

    void TearDown() override
    {
        // A dialog still open answers nothing: the flows that wait on it go with the window.
        frame.reset();
        pumpEvents();
        flows.clear();
        WalkTest::TearDown();
    }

    QString language() const { return QString::fromLatin1(GetParam()); }
    LocaleCode locale() const
    {
        return language() == QLatin1String("en") ? LocaleCode{QStringLiteral("en"), QStringLiteral("US")}
                                                 : LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")};
    }

    // The shown widgets whose name starts so, top to bottom.
    QList<QWidget*> shownStartingWith(const QString& prefix) const
    {
        QList<QWidget*> found;
        for (QWidget* widget : frame->findChildren<QWidget*>())
            if (widget->isVisible() && widget->objectName().startsWith(prefix)) found << widget;
        std::stable_sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) {
            return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
        });
        return found;
    }
    bool showsText(const QString& part) const
    {
        for (CommonTextLabel* label : frame->findChildren<CommonTextLabel*>())
            if (label->isVisible() && label->text().contains(part)) return true;
        return false;
    }

    // Waits for the back end's answers and the loading overlay to go, then
    // checks every shown text of the window and keeps a picture of it.
    void sweep(const QString& screen)
    {
        SCOPED_TRACE(screen.toStdString());
        waitForAnswers(std::chrono::seconds(10));
        waitUntil([&] { return frame->overlay()->kind() != OverlaySlot::Kind::loading; });
        flushEvents();
        ++screens;
        const QString dir = shotsDir();
        QDir().mkpath(dir);
        frame->grab().save(dir + QStringLiteral("/sweep_%1_%2.png").arg(screen, language()));
        // Over a dialog only the dialog's texts count: the page beneath was swept on its own.
        QWidget* within = frame.get();
        if (Route* top = topRoute(); top && top->page() && frame->navigator()->depth() > 1) within = top->page();
        for (CommonTextLabel* label : within->findChildren<CommonTextLabel*>()) {
            if (!label->isVisible() || label->text().trimmed().isEmpty() || !inView(label)) continue;
            std::string fault = textCutIn(label, label->maxLines());
            if (fault.empty()) fault = wordSplitIn(label);
            if (!fault.empty())
                ADD_FAILURE() << "cut text on " << screen.toStdString() << " (" << label->objectName().toStdString()
                              << "): " << fault << " at " << label->width() << " of " << label->sizeHint().width()
                              << " px";
        }
    }

    // Opens a dialog over the window, sweeps it and closes it.
    void sweepDialog(const QString& screen, const std::function<void()>& open, const QString& readyName = {})
    {
        const int depth = frame->navigator()->depth();
        open();
        ASSERT_TRUE(waitUntil([&] { return frame->navigator()->depth() > depth; }, std::chrono::seconds(5),
                              screen.toStdString()));
        if (!readyName.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return shown(readyName) != nullptr; }, std::chrono::seconds(5),
                                  readyName.toStdString()));
        }
        sweep(screen);
        while (frame->navigator()->depth() > depth) {
            Nav::back();
            flushEvents();
        }
    }
    template <class T>
    void keep(QCoro::Task<T> task)
    {
        flows.push_back(awaitAndDrop(std::move(task)));
    }

    void showTab(int index)
    {
        GlobalController* global = Di::find<GlobalController>();
        ASSERT_NE(global, nullptr);
        global->currentMenuTabIndex.set(index);
        flushEvents();
    }

    // Taps each entry of a side menu in turn, sweeping the page it shows.
    void sweepMenu(const QString& prefix, const QString& itemName)
    {
        const int count = shownStartingWith(itemName).size();
        ASSERT_GT(count, 0) << itemName.toStdString();
        for (int i = 0; i < count; ++i) {
            const QList<QWidget*> items = shownStartingWith(itemName);
            ASSERT_LT(i, items.size());
            tap(items[i]);
            sweep(QStringLiteral("%1_%2").arg(prefix).arg(i));
        }
    }

    // The label designer of a new label and of the built-in one, from the
    // settings' price-label item, at its top and scrolled to its buttons.
    void sweepLabelDesigner()
    {
        QWidget* item = nullptr;
        for (QWidget* one : shownStartingWith(QStringLiteral("settingMenuItem")))
            if (one->accessibleName() == trKey(QStringLiteral("str_jqdyj"))) item = one;
        tap(item);
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("editDesignButton")) != nullptr; },
                              std::chrono::seconds(10), "the price-label page"));
        const auto sweepDesigner = [&](const QString& screen) {
            ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("designerScroll")) != nullptr; },
                                  std::chrono::seconds(10), "the label designer"));
            sweep(screen);
            auto* scroll = shown<QScrollArea>(QStringLiteral("designerScroll"));
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            sweep(screen + QStringLiteral("_bottom"));
            Nav::back(QVariant(), SettingPage::kNavigatorId);
            ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("editDesignButton")) != nullptr; },
                                  std::chrono::seconds(10), "back on the price-label page"));
        };
        tapShown(QStringLiteral("newDesignButton"));
        sweepDesigner(QStringLiteral("label_designer_new"));
        tapShown(QStringLiteral("editDesignButton"));
        sweepDesigner(QStringLiteral("label_designer"));
    }

    SampleBackendProcess backend{QString(), fixturesCopy()};
    std::vector<QCoro::Task<>> flows;
    int screens = 0;
};

TEST_P(TextSweep, EveryPageAndDialogShowsItsTextsWhole)
{
    startApp();
    frame->resize(1440, 810);
    frame->relocalise(locale());
    ASSERT_TRUE(tickUntil([&] { return topPageName() == QLatin1String("LoginPage"); }));
    sweep(QStringLiteral("login"));
    typeInto(QStringLiteral("loginPhoneField"), QStringLiteral("13800000000"));
    typeInto(QStringLiteral("loginPasswordField"), QStringLiteral("123456"));
    tapShown(QStringLiteral("loginButton"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shopCard0")) != nullptr; }, std::chrono::seconds(10),
                          "the shop list"));
    sweep(QStringLiteral("shop_list"));
    // The restaurant shop: the table board, the retail till, take-out.
    tapShown(QStringLiteral("shopCard2"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("alertPanel")) != nullptr; }));
    sweep(QStringLiteral("bind_question"));
    tapShown(QStringLiteral("button1"));
    ASSERT_TRUE(waitUntil([&] { return topRoute() && topRoute()->settings().name == QLatin1String("/main"); },
                          std::chrono::seconds(10), "the main route"));

    // The table board and a table's cart.
    showTab(0);
    ASSERT_TRUE(waitUntil([&] { return !frame->findChildren<DeskTileWidget*>().isEmpty(); }, std::chrono::seconds(10),
                          "the tables"));
    sweep(QStringLiteral("tables"));
    // A table with its order: the cart screen over the board (left open as the tabs change).
    DeskTileWidget* ordered = nullptr;
    for (DeskTileWidget* tile : frame->findChildren<DeskTileWidget*>())
        if (tile->isVisible() && tile->textOf(QStringLiteral("Name")) == QLatin1String("A03")) ordered = tile;
    ASSERT_NE(ordered, nullptr);
    QTest::mouseClick(ordered, Qt::LeftButton, {}, QPoint(ordered->width() / 2, ordered->height() - 8));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("deskCartPane")) != nullptr; }, std::chrono::seconds(10),
                          "the table's cart"));
    sweep(QStringLiteral("table_cart"));

    // The retail till with its goods.
    showTab(1);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("goodsTile")) != nullptr; }, std::chrono::seconds(10),
                          "the goods"));
    sweep(QStringLiteral("retail"));
    tap(shown(QStringLiteral("goodsTileTap")));
    sweep(QStringLiteral("retail_cart"));

    // The settlement screen of that cart, in each of its payment modes.
    const int tillDepth = frame->navigator()->depth();
    tapShown(QStringLiteral("collectButton"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("settleKeyBoard")) != nullptr; }, std::chrono::seconds(10),
                          "the settlement screen"));
    sweep(QStringLiteral("settlement"));
    const int settleDepth = frame->navigator()->depth();
    const int modes = int(shownStartingWith(QStringLiteral("settleMode_")).size());
    ASSERT_GT(modes, 0);
    for (int i = 1; i < modes; ++i) {
        tap(shownStartingWith(QStringLiteral("settleMode_")).at(i));
        sweep(QStringLiteral("settlement_mode_%1").arg(i));
        // A mode with a page or dialog of its own: back to the screen.
        while (frame->navigator()->depth() > settleDepth) {
            Nav::back();
            flushEvents();
        }
    }
    while (frame->navigator()->depth() > tillDepth) {
        Nav::back();
        flushEvents();
    }

    // The till's and the members' dialogs.
    sweepDialog(QStringLiteral("member_login"), [] { MemberLoginDialog::show({}); });
    sweepDialog(QStringLiteral("member_details"), [] { MemberInfoDialog::show(QStringLiteral("13800000501"), {}); });
    sweepDialog(QStringLiteral("member_list"), [] { (void)GetDialog::show(new MemberArchivesDialog()); });
    sweepDialog(QStringLiteral("member_recharge"),
                [] { (void)GetDialog::show(new MemberRechargeDialog(501, QStringLiteral("13800000501"))); });
    sweepDialog(QStringLiteral("member_register"), [] {
        (void)GetDialog::show(new MemberRegisterAndModifyDialog(QStringLiteral("13800000777"),
                                                                MemberRegisterAndModifyDialog::Mode::register_));
    });
    sweepDialog(QStringLiteral("member_modify"), [] {
        (void)GetDialog::show(new MemberRegisterAndModifyDialog(QStringLiteral("13800000501"),
                                                                MemberRegisterAndModifyDialog::Mode::modify));
    });
    sweepDialog(QStringLiteral("petty_cash"), [this] { keep(PettyCashDialog::showForPettyCashService()); });
    sweepDialog(QStringLiteral("hang_orders"), [this] { keep(HangOrderDialog::pick()); });
    sweepDialog(QStringLiteral("shopping_guide"), [this] { keep(ShoppingGuideDialog::choose()); });

    // The order list and an order's details.
    showTab(2);
    sweep(QStringLiteral("orders"));
    // The details of the orders of each kind in sight: a recharge, a sign bill,
    // a return, a sale with add-ons and a member, a self-service order.
    const int orderRows = int(std::min<qsizetype>(5, shownStartingWith(QStringLiteral("orderRow_")).size()));
    ASSERT_GT(orderRows, 0);
    for (int i = 0; i < orderRows; ++i) {
        tap(shownStartingWith(QStringLiteral("orderRow_")).at(i));
        sweep(QStringLiteral("order_details_%1").arg(i));
    }
    // The return page of the first sale in sight that can be returned (it stays
    // open in its tab while the walk goes on).
    for (int i = 0; i < shownStartingWith(QStringLiteral("orderRow_")).size(); ++i) {
        tap(shownStartingWith(QStringLiteral("orderRow_")).at(i));
        waitForAnswers();
        waitUntil([&] { return frame->overlay()->kind() != OverlaySlot::Kind::loading; });
        if (shown(QStringLiteral("orderReturnButton")) == nullptr) continue;
        tapShown(QStringLiteral("orderReturnButton"));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("refundCard")) != nullptr; }, std::chrono::seconds(10),
                              "the order's return page"));
        sweep(QStringLiteral("order_refund"));
        break;
    }

    // Take-out: the list and an order's details.
    showTab(3);
    ASSERT_TRUE(waitUntil([&] { return !shownStartingWith(QStringLiteral("takeOutOrderRow_")).isEmpty(); },
                          std::chrono::seconds(10), "the take-out orders"));
    sweep(QStringLiteral("take_out"));
    tap(shownStartingWith(QStringLiteral("takeOutOrderRow_")).first());
    sweep(QStringLiteral("take_out_details"));
    // The refund page of the first order in sight that can be refunded.
    // A tap rebuilds the list: its rows are looked up afresh each time.
    for (int i = 0; i < shownStartingWith(QStringLiteral("takeOutOrderRow_")).size(); ++i) {
        tap(shownStartingWith(QStringLiteral("takeOutOrderRow_")).at(i));
        waitForAnswers();
        if (shown(QStringLiteral("takeOutRefundButton")) == nullptr) continue;
        tapShown(QStringLiteral("takeOutRefundButton"));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("refundConfirmButton")) != nullptr; },
                              std::chrono::seconds(10), "the refund page"));
        sweep(QStringLiteral("take_out_refund"));
        break;
    }

    showTab(4);
    sweep(QStringLiteral("messages"));

    showTab(5);
    sweepMenu(QStringLiteral("settings"), QStringLiteral("settingMenuItem"));
    sweepLabelDesigner();

    showTab(6);
    sweepMenu(QStringLiteral("user"), QStringLiteral("menuItem"));

    showTab(7);
    sweep(QStringLiteral("stock_in"));

    // Last, as it is left open: the retail till's goods search.
    showTab(1);
    tapShown(QStringLiteral("searchButton"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("goodsSearchKeyBoard")) != nullptr; },
                          std::chrono::seconds(10), "the goods search"));
    sweep(QStringLiteral("goods_search"));

    RecordProperty("screens", screens);
    std::printf("the sweep showed %d screens in %s\n", screens, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Languages, TextSweep, ::testing::Values("zh", "en"));

}  // namespace
