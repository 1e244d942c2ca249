// Every page and dialog of the program, in Chinese and in English, against the
// sample shop with long values (a 29-character shop name, 13-digit amounts,
// long goods, member and cashier names): each shown text must show whole, and
// no word may be broken over two lines. The walk goes as a cashier would, from
// the login page into the restaurant shop, through every tab, every settings
// and user-centre entry, an order's and a take-out order's details, and the
// dialogs of the tills and the members.
#include "routes/splash/walk_fixture.h"

#include "routes/splash/goods_tables.h"

#include "common/global.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/ui/overlay_slot.h"
#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "framework/installed.h"
#include "framework/size_adapter.h"
#include "models/cashier_model.h"
#include "models/common_more_select_bean.h"
#include "models/es_balance_configuration.h"
#include "models/goods_model.h"
#include "routes/account/shop/create_shop_page.h"
#include "routes/cashier/common/dialog/add_new_goods_dialog.h"
#include "routes/cashier/common/dialog/combined_goods_dialog.h"
#include "routes/cashier/common/dialog/goods_inventory_query_dialog.h"
#include "routes/cashier/common/dialog/number_plate_dialog.h"
#include "routes/cashier/common/dialog/petty_cash_dialog.h"
#include "routes/cashier/common/dialog/refund_order_dialog.h"
#include "routes/cashier/common/dialog/stock_goods_weight_dialog.h"
#include "routes/cashier/common/dialog/ware_house_dialog.h"
#include "routes/common/dialog/common_more_select_dialog.h"
#include "routes/common/dialog/common_single_select_dialog.h"
#include "routes/common/dialog/multi_choice_goods_dialog.h"
#include "routes/common/dialog/single_choice_goods_category_dialog.h"
#include "routes/setting/es_balance/pages/es_balance_brands.h"
#include "routes/setting/es_balance/pages/es_balance_configuration_page.h"
#include "routes/setting/es_balance/pages/es_balance_operation_page.h"
#include "routes/setting/upgrade/app_upgrade_handler.h"
#include "routes/setting/upgrade/dialog/app_update_dialog.h"
#include "routes/cashier/settlement/widget/settle_amount_text_field.h"
#include "routes/member/member_controller.h"
#include "routes/subscreen/pages/settle_info_page.h"
#include "widgets/common_date_range_picker_dialog.h"
#include "widgets/report_dialog.h"
#include "routes/cashier/common/dialog/shopping_guide_dialog.h"
#include "enums/goods_codes.h"
#include "models/member_model.h"
#include "routes/cashier/common/goods/widget/goods_item_builder.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/restaurant/widget/desk_tile_widget.h"
#include "routes/cashier/retail/dialog/hang_order_dialog.h"
#include "routes/common/service/hang_order_service.h"
#include "routes/common/global_controller.h"
#include "routes/member/dialog/member_archives_dialog.h"
#include "routes/member/dialog/member_info_dialog.h"
#include "routes/member/dialog/member_login_dialog.h"
#include "routes/member/dialog/member_point_deduction_dialog.h"
#include "routes/member/dialog/member_recharge_dialog.h"
#include "routes/member/dialog/member_register_and_modify_dialog.h"
#include "routes/setting/setting_page.h"
#include "support/chinese_system_font.h"
#include "support/event_wait.h"
#include "support/http_wait.h"
#include "support/picture_file.h"
#include "support/sample_backend_process.h"
#include "support/screenshot.h"
#include "support/test_paths.h"
#include "support/text_fit.h"
#include "widgets/asset_image.h"
#include "widgets/base_center_dialog.h"
#include "widgets/common_edit_text_widget.h"
#include "widgets/common_text.h"
#include "widgets/text_fit.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHBoxLayout>
#include <QDir>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;

// 29 characters, as a chain's shop with its street and site may be named.
const std::string kLongShopName = "晓林小馆文二路西溪湿地科技园区北门二十四小时旗舰店分店";
const std::string kLongCashierName = "欧阳慕容晓林雪梅";
const std::string kLongMemberName = "欧阳慕容司马晓林雪梅";
const std::string kLongSpec = "500克*2份/盒";
// A customer's note of 60 characters, as a table order or a take-out order may carry.
const std::string kLongRemark =
    "少辣，不要香菜，葱花另外装，汤底少盐，小朋友的餐具多给两套，谢谢！Please knock twice, no bell";
// 13 digits.
constexpr double kLongAmount = 12345678901.25;
constexpr long long kLongPoints = 1234567890123;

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

// Changes the fixture file `name` of the copy in `dir`.
void editFixture(const QString& dir, const char* name, const std::function<void(json&)>& change)
{
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    json value = readJson(path);
    change(value);
    writeJson(path, value);
}

// The sample shop's fixtures with long names and amounts put in.
void lengthenValues(const QString& dir)
{
    const auto edit = [&](const char* name, const std::function<void(json&)>& change) {
        editFixture(dir, name, change);
    };
    edit("shops.json", [](json& shops) {
        for (json& shop : shops) shop["shop_name"] = kLongShopName;
    });
    edit("accounts.json", [](json& accounts) {
        for (json& account : accounts) account["name"] = kLongCashierName;
    });
    edit("goods.json", [](json& goods) {
        for (json& one : goods) {
            if (one["name"].is_string()) one["name"] = one["name"].get<std::string>() + "（特大份家庭装精选）";
            // The walked shop's goods: a name of two lines over its size, at a 13-digit price.
            if (one["shopId"] == 103) {
                one["spec"] = kLongSpec;
                one["sellPrice"] = kLongAmount;
                // The soups are weighed: the scale's goods list shows them.
                if (one["parentId"] == 53) {
                    one["type"] = 2;
                    one["unit"] = "kg";
                }
            }
        }
    });
    edit("sample_members.json", [](json& members) {
        for (json& member : members["members"]) member["name"] = kLongMemberName;
        for (json& member : members["archive"]) {
            member["name"] = kLongMemberName;
            member["balance"] = kLongAmount;
            member["point"] = kLongPoints;
        }
    });
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    edit("sample_orders.json", [&](json& orders) {
        for (json& member : orders["members"]) {
            member["name"] = kLongMemberName;
            member["balance"] = kLongAmount;
            member["point"] = kLongPoints;
        }
        for (json& order : orders["offlineOrders"]) {
            for (const char* field : {"totalPrice", "paidAmount", "collection"})
                if (order[field].is_number()) order[field] = kLongAmount;
            order["cashier"] = kLongCashierName;
            if (order["remark"].is_string()) order["remark"] = kLongRemark;
            // The order list shows the week up to today.
            if (order["createTime"].is_string())
                order["createTime"] = today + order["createTime"].get<std::string>().substr(10);
        }
        orders["fillerSales"]["day"] = today;
        // Dated today already: the back end moves none of them.
        orders.erase("asOf");
    });
    edit("takeout.json", [](json& takeOut) {
        takeOut["order"]["remark"] = kLongRemark;
        for (json& order : takeOut["orders"]) {
            order["memberName"] = kLongMemberName;
            // Delivered and picked up alike.
            order["remark"] = kLongRemark;
            for (const char* field : {"totalPrice", "paidAmount"})
                if (order[field].is_number()) order[field] = kLongAmount;
            if (order["sendAmount"].is_number()) order["sendAmount"] = 1234567.25;
        }
    });
}

// The sample's first sale (the one whose return the walk opens) also sold two
// weighed goods, by the kilogram to three decimals.
void addWeighedLines(const QString& dir)
{
    editFixture(dir, "sample_orders.json", [](json& orders) {
        for (json& order : orders["offlineOrders"]) {
            if (order.value("orderNo", std::string()) != "XS200001") continue;
            int line = 0;
            for (const auto& [name, count, price] :
                 {std::tuple{"红富士苹果", 1.235, 12.8}, std::tuple{"香蕉", 0.856, 6.98}})
                order["orderOfflineDetail"].push_back({{"name", name},
                                                       {"specification", "散装"},
                                                       {"count", count},
                                                       {"price", price},
                                                       {"totalPrice", price},
                                                       {"commodityId", 200025 + line},
                                                       {"type", 2},
                                                       {"unit", "kg"},
                                                       {"commodityType", 1},
                                                       {"addMaterialId", "w" + std::to_string(++line)},
                                                       {"discountType", 1}});
        }
    });
}

// A member of a long Latin name, once with everyday figures and once with
// 13-digit ones; a combination of a two-line name with its parts line beside
// an ordinary goods of the same name (in the restaurant shop's drinks), at an
// everyday price and at a 13-digit one; the cashier account of a long Latin name.
const std::string kLatinMemberName = "Alexandria Konstantinopoulou-Wellington";
const QString kLatinMemberPhone = QStringLiteral("13800000591");
const QString kLatinRichMemberPhone = QStringLiteral("13800000592");
const std::string kComboName = "零食大礼包（薯片巧克力可乐超值组合装）";
// The same at a 13-digit price.
const std::string kDearComboName = "年货坚果大礼包（每日坚果组合装）";
constexpr double kDearComboPrice = 12345678901.50;
// Typed on the search keys, it finds the goods of both names.
const QString kComboBarcodePart = QStringLiteral("7860086");
// The cashier account's name, long and Latin.
const std::string kLatinCashierName = "Christopher Montgomery-Fairweather";

void addLatinMembersAndCombination(const QString& dir)
{
    const auto edit = [&](const char* name, const std::function<void(json&)>& change) {
        editFixture(dir, name, change);
    };
    const std::vector<std::tuple<int, QString, double, long long>> members = {
        {591, kLatinMemberPhone, 1000.00, 5300}, {592, kLatinRichMemberPhone, 98765432109.87, 1234567890123}};
    edit("sample_members.json", [&](json& fixture) {
        for (const auto& [id, phone, balance, point] : members)
            fixture["members"].push_back({{"id", id},
                                          {"shopId", 103},
                                          {"name", kLatinMemberName},
                                          {"phone", phone.toStdString()},
                                          {"gender", "2"},
                                          {"status", 1},
                                          {"emlId", 2},
                                          {"memberLevelName", "金卡会员"},
                                          {"growthValue", 360},
                                          {"countAddBalance", 4}});
    });
    edit("sample_orders.json", [&](json& fixture) {
        for (const auto& [id, phone, balance, point] : members)
            fixture["members"].push_back({{"id", id},
                                          {"name", kLatinMemberName},
                                          {"phone", phone.toStdString()},
                                          {"balance", balance},
                                          {"point", point}});
    });
    edit("accounts.json", [](json& accounts) {
        for (json& account : accounts)
            if (account["username"] == "13900000000") account["name"] = kLatinCashierName;
    });
    edit("goods.json", [&](json& goods) {
        for (const auto& [id, type, name, price] :
             {std::tuple{300020, 3, kComboName, 39.9}, std::tuple{300021, 1, kComboName, 39.9},
              std::tuple{300022, 3, kDearComboName, kDearComboPrice},
              std::tuple{300023, 1, kDearComboName, kDearComboPrice}})
            goods.push_back({{"id", id},
                             {"name", name},
                             {"type", type},
                             {"spec", "薯片+巧克力+可乐"},
                             {"sellPrice", price},
                             {"commodityCost", 25.5},
                             {"inventoryNum", 20.0},
                             {"isDeleted", false},
                             {"shopId", 103},
                             {"barcode", kComboBarcodePart.toStdString() + std::to_string(id)},
                             {"parentId", 54},
                             {"categoryName", "酒水饮料"},
                             {"memberDiscount", 100.0},
                             {"discountType", 1},
                             {"goodsStatus", 1}});
    });
}

// Where the sweep's pictures go: ZARVEK_SWEEP_SHOTS when set, else build/screenshots.
QString shotsDir()
{
    const QString asked = qEnvironmentVariable("ZARVEK_SWEEP_SHOTS");
    return asked.isEmpty() ? testBinDir() + QStringLiteral("/../screenshots") : asked;
}

// Whether the widget is wholly in sight along every side its lists and panes
// scroll: a row partly scrolled away is not cut, and one scrolled away is not
// shown. What a pane clips along a side it does not scroll is cut, and is
// left to textClippedIn.
bool inView(const QWidget* widget)
{
    if (widget->visibleRegion().isEmpty()) return false;
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
        if (!area || area->viewport() != up) continue;
        const QRect box(widget->mapTo(up, QPoint(0, 0)), widget->size());
        if (scrollsAlong(area, Qt::Horizontal) && (box.left() < 0 || box.right() > up->width() - 1)) return false;
        if (scrollsAlong(area, Qt::Vertical) && (box.top() < 0 || box.bottom() > up->height() - 1)) return false;
    }
    return true;
}

// What is wrong with a settlement amount field, which paints its caption and
// its amount: a caption cut with "…", an amount wider than its room (cut on
// the left), or shrunk below half its size; empty for any other widget.
std::string amountFieldFault(const QWidget* widget)
{
    const auto* field = qobject_cast<const SettleAmountTextField*>(widget);
    if (!field) return {};
    const SettleAmountTextField::Layout parts = field->layout();
    const std::string what = "\"" + parts.title.toStdString() + "\" beside \"" + parts.value.toStdString() + "\"";
    if (parts.title != field->title()) return what + " (caption cut)";
    if (QFontMetricsF(parts.titleFont).horizontalAdvance(parts.title) > parts.titleRect.width() + 1)
        return what + " (caption wider than its room)";
    if (QFontMetricsF(parts.valueFont).horizontalAdvance(parts.value) > parts.valueRect.width() + 1)
        return what + " (amount wider than its room)";
    if (parts.valueShare < 0.5) return what + " (amount shrunk to " + std::to_string(parts.valueShare) + ")";
    const QRectF box = QRectF(field->rect()).adjusted(-1, -1, 1, 1);
    for (const QRectF& part : {parts.titleRect, parts.valueRect})
        if (!box.contains(part)) return what + " (drawn past its box)";
    return {};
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
            GoodsTables::lengthenLines(dir.path());
            addWeighedLines(dir.path());
            addLatinMembersAndCombination(dir.path());
        }
        return dir.path();
    }

    void SetUp() override
    {
        // Chinese as a Chinese system shows it, in its font.
        m_font.emplace(ChineseSystemFont::askedBy(GetParam()));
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
        m_font.reset();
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
        waitForAnswers();
        waitUntil([&] { return frame->overlay()->kind() != OverlaySlot::Kind::loading; });
        flushEvents();
        ++screens;
        const QString dir = shotsDir();
        QDir().mkpath(dir);
        savePicture(frame->grab().toImage(), dir + QStringLiteral("/sweep_%1_%2.png").arg(screen, language()));
        // Over a dialog only the dialog's texts count: the page beneath was swept on its own.
        QWidget* within = frame.get();
        if (Route* top = topRoute(); top && top->page() && frame->navigator()->depth() > 1) within = top->page();
        checkTexts(within, screen);
        for (const std::string& fault : GoodsTables::columnFaults(within))
            ADD_FAILURE() << "columns on " << screen.toStdString() << ": " << fault;
        // A goods table's last lines, scrolled into view.
        if (const GoodsTables::TableEnds ends(within); !ends.empty()) {
            flushEvents();
            savePicture(frame->grab().toImage(), dir + QStringLiteral("/sweep_%1_end_%2.png").arg(screen, language()));
            checkTexts(within, screen + QStringLiteral("_end"));
        }
    }

    // Every shown text under `within`: a label's text whole, no word split
    // over two lines, and no text of any kind clipped by its box or a box around it.
    void checkTexts(QWidget* within, const QString& screen)
    {
        for (QWidget* widget : within->findChildren<QWidget*>()) {
            if (!widget->isVisible() || !inView(widget)) continue;
            std::string fault;
            if (auto* label = qobject_cast<CommonTextLabel*>(widget)) {
                if (label->text().trimmed().isEmpty() || (cutByDesign && cutByDesign(label))) continue;
                fault = textCutIn(label, label->maxLines());
                if (fault.empty()) fault = wordSplitIn(label);
            }
            if (fault.empty()) fault = textClippedIn(widget);
            if (fault.empty()) fault = amountFieldFault(widget);
            if (!fault.empty())
                ADD_FAILURE() << "cut text on " << screen.toStdString() << " (" << widget->metaObject()->className()
                              << " " << widget->objectName().toStdString() << "): " << fault << " at "
                              << widget->width() << " of " << widget->sizeHint().width() << " px";
        }
    }

    // Back, page by page, to the window's depth `depth`.
    void backTo(int depth)
    {
        while (frame->navigator()->depth() > depth) {
            Nav::back();
            flushEvents();
        }
    }

    // Opens a dialog over the window, sweeps it and closes it.
    void sweepDialog(const QString& screen, const std::function<void()>& open, const QString& readyName = {})
    {
        const int depth = frame->navigator()->depth();
        open();
        ASSERT_TRUE(waitUntil([&] { return frame->navigator()->depth() > depth; }, kWaitLimit, screen.toStdString()));
        if (!readyName.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return shown(readyName) != nullptr; }, kWaitLimit, readyName.toStdString()));
        }
        sweep(screen);
        backTo(depth);
    }
    template <class T>
    void keep(QCoro::Task<T> task)
    {
        flows.push_back(awaitAndDrop(std::move(task)));
    }

    // The cart of the table of that name, over the board in sight.
    void openTable(const QString& name)
    {
        DeskTileWidget* table = nullptr;
        for (DeskTileWidget* tile : frame->findChildren<DeskTileWidget*>())
            if (tile->isVisible() && tile->textOf(QStringLiteral("Name")) == name) table = tile;
        ASSERT_NE(table, nullptr) << name.toStdString();
        tap(table, QPoint(table->width() / 2, table->height() - 8));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("deskCartPane")) != nullptr; }, kWaitLimit,
                              "the table's cart"));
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

    // Taps the side menu's entry of that text and waits for the widget its page shows.
    void openEntry(const QString& itemName, const QString& textKey, const QString& readyName)
    {
        QWidget* item = nullptr;
        for (QWidget* one : shownStartingWith(itemName))
            if (one->accessibleName() == trKey(textKey)) item = one;
        tap(item);
        ASSERT_TRUE(waitUntil([&] { return shown(readyName) != nullptr; }, kWaitLimit, readyName.toStdString()));
    }

    // The label designer of a new label and of the built-in one, from the
    // settings' price-label item, at its top and scrolled to its buttons.
    void sweepLabelDesigner()
    {
        openEntry(QStringLiteral("settingMenuItem"), QStringLiteral("str_jqdyj"), QStringLiteral("editDesignButton"));
        const auto sweepDesigner = [&](const QString& screen) {
            ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("designerScroll")) != nullptr; }, kWaitLimit,
                                  "the label designer"));
            sweep(screen);
            auto* scroll = shown<QScrollArea>(QStringLiteral("designerScroll"));
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            sweep(screen + QStringLiteral("_bottom"));
            Nav::back(QVariant(), SettingPage::kNavigatorId);
            ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("editDesignButton")) != nullptr; }, kWaitLimit,
                                  "back on the price-label page"));
        };
        tapShown(QStringLiteral("newDesignButton"));
        sweepDesigner(QStringLiteral("label_designer_new"));
        tapShown(QStringLiteral("editDesignButton"));
        sweepDesigner(QStringLiteral("label_designer"));
    }

    // A page opened over the window by a tap, swept, and left by the back key.
    void sweepPage(const QString& screen, const QString& button, const QString& readyName)
    {
        const int depth = frame->navigator()->depth();
        tapShown(button);
        ASSERT_TRUE(waitUntil([&] { return shown(readyName) != nullptr; }, kWaitLimit, readyName.toStdString()));
        sweep(screen);
        backTo(depth);
    }

    // Forgotten password (before and while its code's count-down runs) and
    // register, from the login page.
    void sweepAccountPages()
    {
        const int depth = frame->navigator()->depth();
        tapShown(QStringLiteral("forgetPasswordButton"));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("forgetConfirmButton")) != nullptr; }, kWaitLimit,
                              "the forgotten-password page"));
        sweep(QStringLiteral("forget_password"));
        typeInto(QStringLiteral("forgetPhoneField"), QStringLiteral("13800000000"));
        tapShown(QStringLiteral("verifyCodeButton"));
        ASSERT_TRUE(waitUntil(
            [&] {
                auto* caption = shown<CommonTextLabel>(QStringLiteral("verifyCodeCaption"));
                return caption && caption->text() != trKey(QStringLiteral("str_hqyzm"));
            },
            kWaitLimit, "the code's count-down"));
        sweep(QStringLiteral("forget_password_count_down"));
        backTo(depth);
        sweepPage(QStringLiteral("register"), QStringLiteral("registerButton"),
                  QStringLiteral("registerConfirmButton"));
    }

    // A goods of the sample shop as the till holds it.
    GoodsBean sampleGoods(int64_t id) const
    {
        for (const json& one : readJson(fixturesCopy() + QStringLiteral("/goods.json")))
            if (one.value("id", int64_t(0)) == id) return GoodsBean::fromJson(jsonmap::Json::parse(one.dump()));
        ADD_FAILURE() << "no goods " << id;
        return {};
    }

    // The till's smaller dialogs, the refund reason, the select dialogs, the
    // date picker, the long report and the update dialog.
    void sweepSmallDialogs()
    {
        // No-code goods from its button on the till; the rest are opened as their flows open them.
        sweepDialog(QStringLiteral("no_code_goods"), [this] { tapShown(QStringLiteral("noCodeButton")); });
        sweepDialog(QStringLiteral("new_goods"),
                    [this] { keep(AddNewGoodsDialog::open(true, std::string("6901234567892"), std::nullopt)); });
        sweepDialog(QStringLiteral("combined_goods"), [this] { keep(CombinedGoodsDialog::confirm(200031)); });
        sweepDialog(QStringLiteral("stock_query"),
                    [this] { (void)GetDialog::show(new GoodsInventoryQueryDialog(sampleGoods(200001))); });
        sweepDialog(QStringLiteral("number_plate"), [] { (void)GetDialog::show(new NumberPlateDialog()); });
        sweepDialog(QStringLiteral("weight"),
                    [this] { keep(StockGoodsWeightDialog::ask(sampleGoods(200025), false)); });
        sweepDialog(QStringLiteral("weight_stock_in"),
                    [this] { keep(StockGoodsWeightDialog::ask(sampleGoods(200025), true)); });
        sweepDialog(QStringLiteral("stock_in_confirmation"), [] {
            WareHouseSummary summary;
            summary.goodsType = 1234;
            summary.goodsNumber = Amount::fromText(QStringLiteral("1234567890.125"));
            summary.totalBuyAmount = Amount::fromText(QStringLiteral("12345678901.25"));
            summary.lineCount = 1234;
            (void)GetDialog::show(new WareHouseDialog(summary));
        });
        sweepDialog(QStringLiteral("refund_reason_dish"), [] {
            (void)GetDialog::show(new RefundOrderDialog(trKey(QStringLiteral("str_tuicai")),
                                                        trKey(QStringLiteral("str_tuicai")),
                                                        trKey(QStringLiteral("str_tcyybcgesgz"))));
        });
        sweepDialog(QStringLiteral("refund_reason_order"), [] {
            (void)GetDialog::show(new RefundOrderDialog(trKey(QStringLiteral("str_cdyy")),
                                                        trKey(QStringLiteral("str_chedan")),
                                                        trKey(QStringLiteral("str_cdyybcgersgz"))));
        });
        sweepDialog(QStringLiteral("date_range"), [] {
            (void)GetDialog::show(new CommonDateRangePickerDialog(CommonDateRangePickerDialog::Mode::range));
        });
        sweepDialog(QStringLiteral("date_single"), [] {
            (void)GetDialog::show(new CommonDateRangePickerDialog(CommonDateRangePickerDialog::Mode::single));
        });
        const QStringList longChoices = {QString::fromStdString(kLongShopName), trKey(QStringLiteral("str_dqbdsjh")),
                                         trKey(QStringLiteral("str_tcyybcgesgz"))};
        sweepDialog(QStringLiteral("single_select"), [&] {
            (void)GetDialog::show(
                new CommonSingleSelectDialog(trKey(QStringLiteral("str_xznydyddj")), longChoices, longChoices.at(1)));
        });
        sweepDialog(QStringLiteral("more_select"), [&] {
            QList<CommonMoreSelectDialog::Entry> entries;
            for (int i = 0; i < longChoices.size(); ++i)
                entries << std::make_shared<CommonMoreSelectBean>(
                    CommonMoreSelectBean::create(i, longChoices.at(i).toStdString(), std::to_string(i), i % 2 == 0));
            (void)GetDialog::show(new CommonMoreSelectDialog(trKey(QStringLiteral("str_xznydyddj")), entries));
        });
        sweepDialog(QStringLiteral("category_select"),
                    [] { (void)GetDialog::show(new SingleChoiceGoodsCategoryDialog(false, std::nullopt)); });
        sweepDialog(QStringLiteral("goods_select"), [this] {
            std::vector<GoodsBean> goods;
            for (int64_t id : {200001, 200002, 200025, 200031}) goods.push_back(sampleGoods(id));
            (void)GetDialog::show(new MultiChoiceGoodsDialog(goods, {goods.front()}));
        });
        // The long report: a list longer than its room, of items of one to three
        // lines, their names a character longer each, so that some item breaks
        // its last line just where the list's scroll bar takes its width.
        QStringList items;
        const QString longName = QString::fromStdString(kLongShopName);
        for (int i = 0; i < 24; ++i)
            items << trArgs(QStringLiteral("str_dzcspjgcc"), {longName.left(4 + i), QStringLiteral("12345.00")});
        sweepDialog(
            QStringLiteral("long_report"),
            [&] { (void)GetDialog::show(new ReportDialog(trKey(QStringLiteral("str_bqdytgbt")), items)); },
            QStringLiteral("reportItem"));
        const int depth = frame->navigator()->depth();
        (void)GetDialog::show(new ReportDialog(trKey(QStringLiteral("str_bqdytgbt")), items));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("reportItem")) != nullptr; }));
        flushEvents();
        for (QScrollArea* scroll : topRoute()->page()->findChildren<QScrollArea*>())
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        sweep(QStringLiteral("long_report_end"));
        backTo(depth);
        sweepUpdateDialog();
    }

    // The update dialog of a release with long notes; it is closed by its icon.
    void sweepUpdateDialog()
    {
        Installed<AppUpdateLinks>::install(AppUpdateDialog::links());
        AppUpgradeHandler handler(false, std::nullopt, [](bool) {});
        AppVersionInfo info;
        info.versionNo = "3";
        info.versionName = "V1.0.2";
        info.isForce = false;
        info.content = "收银台启动更快，小票打印店铺的标志和" + kLongShopName +
                       "<br>Receipts print the shop's logo and its long name on two lines<br>备用金可以为零";
        handler.appVersionInfo = info;
        const int depth = frame->navigator()->depth();
        handler.showUpgradeDialog();
        ASSERT_TRUE(waitUntil([&] { return frame->navigator()->depth() > depth; }, kWaitLimit, "the update dialog"));
        sweep(QStringLiteral("app_update"));
        backTo(depth);
    }

    // The scale pages of the settings: a new scale's form, and each brand's
    // operation page and upload pages.
    void sweepScalePages()
    {
        openEntry(QStringLiteral("settingMenuItem"), QStringLiteral("str_dzcsz"), QStringLiteral("addScaleButton"));
        const auto pushed = [&](const QString& screen, QWidget* page) {
            Navigator* pane = Nav::byId(SettingPage::kNavigatorId);
            ASSERT_NE(pane, nullptr);
            const int depth = pane->depth();
            (void)Nav::to(page, SettingPage::kNavigatorId);
            ASSERT_TRUE(waitUntil([&] { return pane->depth() > depth && pane->topRoute()->page() == page; }, kWaitLimit,
                                  screen.toStdString()));
            sweep(screen);
            while (pane->depth() > depth) {
                Nav::back(QVariant(), SettingPage::kNavigatorId);
                flushEvents();
            }
        };
        pushed(QStringLiteral("scale_new"), new EsBalanceConfigurationPage(std::nullopt));
        for (EsBalanceBrand brand : {EsBalanceBrand::daHua, EsBalanceBrand::dingJian}) {
            EsBalanceConfiguration scale;
            scale.id = 1;
            scale.name = "晓林小馆文二路西溪湿地科技园区";  // a scale name's 15 characters
            scale.brand = brand;
            scale.ipAddress = "192.168.100.200";
            scale.createOrUpdateTime = "2026-05-01 08:00:00";
            const QString prefix =
                brand == EsBalanceBrand::daHua ? QStringLiteral("scale_dahua") : QStringLiteral("scale_dingjian");
            pushed(prefix, new EsBalanceOperationPage(scale));
            const EsBalanceBrandPages* pages = EsBalanceBrands::of(brand);
            ASSERT_NE(pages, nullptr);
            pushed(prefix + QStringLiteral("_goods"), pages->goodsPage(scale));
            if (pages->hasLabels()) pushed(prefix + QStringLiteral("_labels"), pages->labelPage(scale));
            if (pages->hasHotKeys()) pushed(prefix + QStringLiteral("_hot_keys"), pages->hotKeyPage(scale));
        }
    }

    // The table's cart with a dish at a 13-digit price among its ordinary
    // dishes, then with a member logged in (one of everyday values: the
    // member's long values are the member screens' own), who leaves after.
    void sweepTableCartAtLongValues()
    {
        const auto dishRows = [this] { return shownStartingWith(QStringLiteral("dishRow")).size(); };
        const qsizetype ordinary = dishRows();
        ASSERT_GT(ordinary, 0);
        // A dish sold by the piece (a weighed one would open the scale first), in the table's goods pane.
        QWidget* tile = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                for (GoodsItemBuilder* one : frame->findChildren<GoodsItemBuilder*>())
                    if (!tile && one->isVisible() && one->goods().type == GoodsType::ordinary)
                        tile = one->findChild<QWidget*>(QStringLiteral("goodsTileTap"));
                return tile != nullptr;
            },
            kWaitLimit, "a goods tile of the table"));
        tap(tile);
        ASSERT_TRUE(waitUntil([&] { return dishRows() > ordinary; }, kWaitLimit, "the dish at a 13-digit price"));
        sweep(QStringLiteral("table_cart_long"));
        auto* member = Di::find<MemberController>();
        ASSERT_NE(member, nullptr);
        MemberInfoBean someone;
        someone.id = 501;
        someone.name = "林晓";
        someone.phone = "13800000501";
        someone.balance = 120.5;
        someone.point = 1560;
        someone.status = 1;
        someone.emlId = 2;
        someone.memberLevelName = "金卡";
        member->setMember(someone);
        sweep(QStringLiteral("table_cart_member"));
        member->logout();
        waitForAnswers();
    }

    // The second step of changing the phone number, from the user centre's
    // entry: its first step with a code asked for, then the second.
    void sweepPhoneChange()
    {
        openEntry(QStringLiteral("menuItem"), QStringLiteral("str_shoujihao"),
                  QStringLiteral("phoneStepOneNextButton"));
        tapShown(QStringLiteral("verifyCodeButton"));
        waitForAnswers();
        sweep(QStringLiteral("user_phone_count_down"));
        typeInto(QStringLiteral("phoneStepOneCodeField"), QStringLiteral("731904"));
        tapShown(QStringLiteral("phoneStepOneNextButton"));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("phoneStepTwoSubmitButton")) != nullptr; }, kWaitLimit,
                              "the phone change's second step"));
        sweep(QStringLiteral("user_phone_step_two"));
        typeInto(QStringLiteral("phoneStepTwoPhoneField"), QStringLiteral("13912345678"));
        tapShown(QStringLiteral("verifyCodeButton"));
        waitForAnswers();
        sweep(QStringLiteral("user_phone_step_two_count_down"));
    }

    // The customer display's panels as its own process lays them out, on a
    // landscape screen (the panel beside the advertisements) and a portrait
    // one (the panel over them), with a long cart and then its settlement.
    void sweepDisplay()
    {
        frame->hide();
        const nlohmann::json cart = {{"memberPhone", "13800001234"},
                                     {"point", 1234567890123},
                                     {"waiterName", kLongCashierName},
                                     {"cardNumber", "1234"},
                                     {"deskNumber", "A03"},
                                     {"commodities",
                                      {{{"name", "宫保鸡丁（特大份家庭装精选）Kung Pao chicken, family size"},
                                        {"price", kLongAmount},
                                        {"count", 1},
                                        {"totalPrice", kLongAmount},
                                        {"type", 1}},
                                       {{"name", "富士苹果（特大份家庭装精选）"},
                                        {"price", 7.8},
                                        {"count", 1234.567},
                                        {"totalPrice", 9629.62},
                                        {"type", 2}}}},
                                     {"totalAmount", kLongAmount}};
        const nlohmann::json settle = {{"memberPhone", "13800001234"}, {"point", 1234567890123},
                                       {"collection", kLongAmount},    {"change", kLongAmount},
                                       {"totalAmount", kLongAmount},   {"paidAmount", kLongAmount},
                                       {"preferential", kLongAmount},  {"payType", 1},
                                       {"isAdShowSettleView", true}};
        struct Screen
        {
            const char* name;
            QSizeF design;
            QSize window;
        };
        for (const Screen& screen : {Screen{"display_landscape", QSizeF(1920, 1080), QSize(1280, 720)},
                                     Screen{"display_portrait", QSizeF(1080, 1920), QSize(540, 960)}}) {
            SizeAdapter::setup(screen.design);
            SizeAdapter::setWindowSize(QSizeF(screen.window));
            const bool landscape = screen.design.width() > screen.design.height();
            const ShopCartOrderInfoMessage cartMessage =
                ShopCartOrderInfoMessage::fromJson(jsonmap::Json::parse(cart.dump()));
            auto window = std::make_unique<QWidget>();
            auto* row = new QHBoxLayout(window.get());
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            BaseWidget* panel = nullptr;
            if (landscape) {
                row->addStretch(1406);
                panel = new SettleInfoPage();
                row->addWidget(panel, 514);
            } else {
                panel = new VerticalSettleInfoPage(cartMessage);
                row->addWidget(panel);
            }
            window->resize(screen.window);
            window->show();
            ASSERT_TRUE(waitUntil([&] { return panel->state() && panel->state()->isBuildFinish; }));
            const auto sweepDisplayAs = [&](const QString& name) {
                flushEvents();
                const QString dir = shotsDir();
                savePicture(window->grab().toImage(), dir + QStringLiteral("/sweep_%1_%2.png").arg(name, language()));
                ++screens;
                checkTexts(window.get(), name);
            };
            EventManager::post(
                ShopCartOrderChangedEvent{std::make_shared<const ShopCartOrderInfoMessage>(cartMessage)});
            sweepDisplayAs(QString::fromLatin1(screen.name) + QStringLiteral("_cart"));
            EventManager::post(
                SettleInfoChangedEvent{SettleInfoMessage::fromJson(jsonmap::Json::parse(settle.dump()))});
            sweepDisplayAs(QString::fromLatin1(screen.name) + QStringLiteral("_settle"));
        }
    }

    // ---- a member of long name and figures, and the settlement at long amounts ----

    // The settlement screen opened by `button`, swept in each payment mode
    // but the first (it opens in the mode last used), then left.
    void sweepSettlementModes(const QString& prefix, const QString& button)
    {
        const int depth = frame->navigator()->depth();
        tapShown(button);
        ASSERT_TRUE(waitUntil([&] { return !shownStartingWith(QStringLiteral("settleMode_")).isEmpty(); }, kWaitLimit,
                              "the settlement screen"));
        const int settleDepth = frame->navigator()->depth();
        const int modes = int(shownStartingWith(QStringLiteral("settleMode_")).size());
        for (int i = 1; i < modes; ++i) {
            tap(shownStartingWith(QStringLiteral("settleMode_")).at(i));
            sweep(QStringLiteral("%1_mode_%2").arg(prefix).arg(i));
            backTo(settleDepth);
        }
        backTo(depth);
    }

    // The cart's member bar keeps the member's name and level whole and its
    // log-out inside it: a squeezed label or icon may have no room to show at
    // all, which the text checks alone would pass over.
    void checkMemberBar(const QString& screen)
    {
        SCOPED_TRACE(screen.toStdString());
        QWidget* bar = shown(QStringLiteral("memberInfoLabel"));
        ASSERT_NE(bar, nullptr);
        const auto whole = [&](const QWidget* part) {
            if (!part || !part->isVisible() || part->width() <= 0 || part->height() <= 0) return false;
            for (const QWidget* up = part->parentWidget(); up; up = up->parentWidget()) {
                if (!up->rect().contains(QRect(part->mapTo(up, QPoint()), part->size()))) return false;
                if (up == bar) break;
            }
            return true;
        };
        for (const QString& text : {QString::fromStdString(kLongMemberName), QStringLiteral("金卡会员")}) {
            CommonTextLabel* found = nullptr;
            for (CommonTextLabel* label : bar->findChildren<CommonTextLabel*>())
                if (label->text() == text) found = label;
            ASSERT_NE(found, nullptr) << text.toStdString();
            EXPECT_TRUE(whole(found)) << "\"" << text.toStdString() << "\" has no room in the member bar, "
                                      << found->width() << " px";
            EXPECT_EQ(textCutIn(found, found->maxLines()), "");
        }
        QWidget* logout = bar->findChild<QWidget*>(QStringLiteral("memberLogoutButton"));
        ASSERT_NE(logout, nullptr);
        auto* icon = logout->findChild<AssetImageView*>();
        EXPECT_TRUE(whole(logout) && whole(icon))
            << "the log-out icon is clipped: " << logout->width() << " px for " << (icon ? icon->width() : 0);
    }

    // A member with a long name and 13-digit balance and points logged in at
    // the till: the cart's member bar, her details, the settlement beside her
    // panel in each payment mode at 14 digits (nine of a 13-digit goods), and
    // the table's settlement at 13.
    void sweepLongMember()
    {
        auto* member = Di::find<MemberController>();
        ASSERT_NE(member, nullptr);
        showTab(1);
        ASSERT_TRUE(QCoro::waitFor(member->loginAsync(QStringLiteral("13800000501"))));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("memberInfoLabel")) != nullptr; }, kWaitLimit,
                              "the member bar"));
        sweep(QStringLiteral("retail_cart_member"));
        checkMemberBar(QStringLiteral("retail_cart_member"));
        sweepDialog(QStringLiteral("member_details_logged_in"),
                    [] { MemberInfoDialog::show(QStringLiteral("13800000501"), {}); });
        for (int i = 0; i < 8; ++i) tap(shown(QStringLiteral("goodsTileTap")));
        sweepSettlementModes(QStringLiteral("settlement_member"), QStringLiteral("collectButton"));

        // The table's cart, left open on the board: one more dish at a 13-digit price.
        showTab(0);
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("goodsTileTap")) != nullptr; }, kWaitLimit,
                              "the table's goods"));
        tap(shown(QStringLiteral("goodsTileTap")));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("memberInfoLabel")) != nullptr; }, kWaitLimit,
                              "the member bar at the table"));
        checkMemberBar(QStringLiteral("table_cart_member"));
        sweepSettlementModes(QStringLiteral("table_settlement_member"), QStringLiteral("opSettle"));
        // The table picker of a transfer: its tiles, six to a row.
        sweepDialog(
            QStringLiteral("table_picker"), [this] { tapShown(QStringLiteral("opTransfer")); },
            QStringLiteral("selectorTile0"));
    }

    SampleBackendProcess backend{QString(), fixturesCopy()};
    std::vector<QCoro::Task<>> flows;
    int screens = 0;
    // A label that this screen shows cut on purpose, checked on its own.
    std::function<bool(const CommonTextLabel*)> cutByDesign;

private:
    std::optional<ChineseSystemFont> m_font;
};

TEST_P(TextSweep, EveryPageAndDialogShowsItsTextsWhole)
{
    startApp();
    frame->resize(1440, 810);
    frame->relocalise(locale());
    ASSERT_TRUE(tickUntil([&] { return topPageName() == QLatin1String("LoginPage"); }));
    sweep(QStringLiteral("login"));
    sweepAccountPages();
    typeInto(QStringLiteral("loginPhoneField"), QStringLiteral("13800000000"));
    typeInto(QStringLiteral("loginPasswordField"), QStringLiteral("123456"));
    tapShown(QStringLiteral("loginButton"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shopCard0")) != nullptr; }, kWaitLimit, "the shop list"));
    sweep(QStringLiteral("shop_list"));
    // The shop list offers it to an account that may create shops; the sample's may not.
    sweepDialog(
        QStringLiteral("create_shop"), [] { (void)Nav::to(new CreateShopPage()); },
        QStringLiteral("createShopSaveButton"));
    // The restaurant shop: the table board, the retail till, take-out.
    tapShown(QStringLiteral("shopCard2"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("alertPanel")) != nullptr; }));
    sweep(QStringLiteral("bind_question"));
    tapShown(QStringLiteral("button1"));
    ASSERT_TRUE(waitUntil([&] { return topRoute() && topRoute()->settings().name == QLatin1String("/main"); },
                          kWaitLimit, "the main route"));

    // The table board and a table's cart.
    showTab(0);
    ASSERT_TRUE(waitUntil([&] { return !frame->findChildren<DeskTileWidget*>().isEmpty(); }, kWaitLimit, "the tables"));
    sweep(QStringLiteral("tables"));
    // A table with its order: the cart screen over the board (left open as the tabs change).
    openTable(QStringLiteral("A03"));
    sweep(QStringLiteral("table_cart"));
    // The diners keypad over the cart pane, as narrow as the home page's menu leaves it.
    tapShown(QStringLiteral("dinersHeader"));
    ASSERT_TRUE(
        waitUntil([&] { return shown(QStringLiteral("dinersTopBar")) != nullptr; }, kWaitLimit, "the diners keypad"));
    sweep(QStringLiteral("table_diners_keypad"));
    tapShown(QStringLiteral("dinersHeader"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("dinersTopBar")) == nullptr; }, kWaitLimit,
                          "the diners keypad closed"));
    sweepTableCartAtLongValues();

    // The retail till with its goods.
    showTab(1);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("goodsTile")) != nullptr; }, kWaitLimit, "the goods"));
    sweep(QStringLiteral("retail"));
    tap(shown(QStringLiteral("goodsTileTap")));
    sweep(QStringLiteral("retail_cart"));
    sweepPage(QStringLiteral("goods_info"), QStringLiteral("cartLineRow"), QStringLiteral("infoCard"));

    // The settlement screen of that cart, in each of its payment modes.
    const int tillDepth = frame->navigator()->depth();
    tapShown(QStringLiteral("collectButton"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("settleKeyBoard")) != nullptr; }, kWaitLimit,
                          "the settlement screen"));
    sweep(QStringLiteral("settlement"));
    const int settleDepth = frame->navigator()->depth();
    const int modes = int(shownStartingWith(QStringLiteral("settleMode_")).size());
    ASSERT_GT(modes, 0);
    for (int i = 1; i < modes; ++i) {
        tap(shownStartingWith(QStringLiteral("settleMode_")).at(i));
        sweep(QStringLiteral("settlement_mode_%1").arg(i));
        // A mode with a page or dialog of its own: back to the screen.
        backTo(settleDepth);
    }
    backTo(tillDepth);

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
    sweepSmallDialogs();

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
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("refundCard")) != nullptr; }, kWaitLimit,
                              "the order's return page"));
        sweep(QStringLiteral("order_refund"));
        break;
    }

    // Take-out: the list and an order's details.
    showTab(3);
    ASSERT_TRUE(waitUntil([&] { return !shownStartingWith(QStringLiteral("takeOutOrderRow_")).isEmpty(); }, kWaitLimit,
                          "the take-out orders"));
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
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("refundConfirmButton")) != nullptr; }, kWaitLimit,
                              "the refund page"));
        sweep(QStringLiteral("take_out_refund"));
        break;
    }

    showTab(4);
    sweep(QStringLiteral("messages"));

    showTab(5);
    sweepMenu(QStringLiteral("settings"), QStringLiteral("settingMenuItem"));
    sweepLabelDesigner();
    sweepScalePages();

    showTab(6);
    sweepMenu(QStringLiteral("user"), QStringLiteral("menuItem"));
    sweepPhoneChange();

    showTab(7);
    sweep(QStringLiteral("stock_in"));

    sweepLongMember();

    // Last, as it is left open: the retail till's goods search.
    showTab(1);
    tapShown(QStringLiteral("searchButton"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("goodsSearchKeyBoard")) != nullptr; }, kWaitLimit,
                          "the goods search"));
    sweep(QStringLiteral("goods_search"));

    // The customer display, in a window of its own.
    sweepDisplay();

    RecordProperty("screens", screens);
    std::printf("the sweep showed %d screens in %s\n", screens, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Languages, TextSweep, ::testing::Values("zh", "en"));

// ---- who is logged in under a long Latin name, the combined-goods tile, the parked-orders card ----

// These screens in Chinese, in English, and in English drawn in the font a
// Chinese system gives the program, whose Latin letters are wider and taller
// (Chinese is drawn in it too, as in every sweep).
class TextSweepInFonts : public TextSweep
{
protected:
    void SetUp() override
    {
        TextSweep::SetUp();
        cutByDesign = &tileNameCutByDesign;
    }

    // Logged in to the restaurant shop, on the main route.
    void openRestaurantShop()
    {
        startApp();
        frame->resize(1440, 810);
        const bool english = QByteArray(GetParam()).startsWith("en");
        frame->relocalise(english ? LocaleCode{QStringLiteral("en"), QStringLiteral("US")}
                                  : LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")});
        ASSERT_TRUE(tickUntil([&] { return topPageName() == QLatin1String("LoginPage"); }));
        typeInto(QStringLiteral("loginPhoneField"), QStringLiteral("13800000000"));
        typeInto(QStringLiteral("loginPasswordField"), QStringLiteral("123456"));
        tapShown(QStringLiteral("loginButton"));
        ASSERT_TRUE(
            waitUntil([&] { return shown(QStringLiteral("shopCard2")) != nullptr; }, kWaitLimit, "the shop list"));
        tapShown(QStringLiteral("shopCard2"));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("alertPanel")) != nullptr; }));
        tapShown(QStringLiteral("button1"));
        ASSERT_TRUE(waitUntil([&] { return topRoute() && topRoute()->settings().name == QLatin1String("/main"); },
                              kWaitLimit, "the main route"));
    }

    // The drinks of the goods pane in sight, where the combination stands.
    void showDrinks()
    {
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("oneLevel_4")) != nullptr; }, kWaitLimit,
                              "the drinks category"));
        tapShown(QStringLiteral("oneLevel_4"));
        ASSERT_TRUE(waitUntil([&] { return comboTiles().size() == 2 && comboTiles(kDearComboName).size() == 2; },
                              kWaitLimit, "the combinations and their namesakes"));
    }

    QList<GoodsItemBuilder*> comboTiles(const std::string& name = kComboName) const
    {
        QList<GoodsItemBuilder*> found;
        for (GoodsItemBuilder* tile : frame->findChildren<GoodsItemBuilder*>())
            if (tile->isVisible() && tile->goods().name == name) found << tile;
        return found;
    }

    // A goods tile cuts a longer name at its second line with "…" (the cart
    // shows it whole); those two lines show inside the name's box.
    static bool tileNameCutByDesign(const CommonTextLabel* label)
    {
        const QStringList lines = label->shownLines(label->width());
        return label->objectName() == QLatin1String("goodsName") && label->maxLines() == 2 && lines.size() == 2 &&
               lines.last().endsWith(QChar(0x2026)) && drawnHeightOf(label) <= label->height() + 1.0 &&
               textClippedIn(label).empty();
    }

    // Sweeps the screen, and each tile of a combination's name draws its
    // name's two lines, its parts and its price one under the other inside
    // it; the combination's badge covers none of them, and its price is as
    // large as its namesake's (at a 13-digit price both shrink alike).
    void sweepComboTiles(const QString& screen)
    {
        sweep(screen);
        SCOPED_TRACE(screen.toStdString());
        for (const std::string& comboName : {kComboName, kDearComboName}) {
            const QList<GoodsItemBuilder*> tiles = comboTiles(comboName);
            ASSERT_EQ(tiles.size(), 2) << comboName;
            checkComboTiles(tiles);
        }
    }

    void checkComboTiles(const QList<GoodsItemBuilder*>& tiles)
    {
        // The price's room and size on each tile; two tiles of a row may differ by a pixel.
        QList<std::pair<int, int>> prices;
        for (GoodsItemBuilder* tile : tiles) {
            const std::string kind = (GoodsTypes::combined(tile->goods().type) ? "combination " : "ordinary goods ") +
                                     tile->goods().name.value_or("");
            const auto rectOf = [&](const QWidget* part) { return QRect(part->mapTo(tile, QPoint()), part->size()); };
            auto* name = tile->findChild<CommonTextLabel*>(QStringLiteral("goodsName"));
            auto* spec = tile->findChild<CommonTextLabel*>(QStringLiteral("goodsSpec"));
            auto* price = tile->findChild<CommonTextLabel*>(QStringLiteral("goodsPrice"));
            ASSERT_TRUE(name && spec && price) << kind;
            EXPECT_EQ(name->shownLines(name->width()).size(), 2) << kind;
            EXPECT_LE(drawnHeightOf(name), name->height() + 1.0) << kind << ": its second line is drawn below its box";
            EXPECT_EQ(textCutIn(spec, 1), "") << kind;
            EXPECT_LE(rectOf(name).bottom(), rectOf(spec).top()) << kind;
            EXPECT_LE(rectOf(spec).bottom(), rectOf(price).top()) << kind;
            EXPECT_EQ(textCutIn(price, 1), "") << kind;
            prices << std::pair{price->width(), price->font().pixelSize()};
            if (auto* badge = tile->findChild<QWidget*>(QStringLiteral("combinedBadge"))) {
                EXPECT_TRUE(tile->rect().contains(rectOf(badge))) << kind;
                EXPECT_FALSE(rectOf(badge).intersects(rectOf(name)) || rectOf(badge).intersects(rectOf(spec)) ||
                             rectOf(badge).intersects(rectOf(price)))
                    << kind;
            }
        }
        ASSERT_EQ(prices.size(), 2);
        EXPECT_LE(std::abs(prices.first().first - prices.last().first), 1)
            << "the room of the combination's price and of its namesake's";
        EXPECT_LE(std::abs(prices.first().second - prices.last().second), 1)
            << "the size of the combination's price and of its namesake's";
    }

    // The member bar of the cart in sight: her figures and the log-out whole
    // inside it, her name in at most two lines, whole beside everyday figures.
    void checkLatinMemberBar(const QString& screen, bool everydayFigures)
    {
        SCOPED_TRACE(screen.toStdString());
        QWidget* bar = shown(QStringLiteral("memberInfoLabel"));
        ASSERT_NE(bar, nullptr);
        const auto inBar = [&](const QWidget* part) {
            return part && part->isVisible() && part->width() > 0 && part->height() > 0 &&
                   bar->rect().contains(QRect(part->mapTo(bar, QPoint()), part->size()));
        };
        auto* name = bar->findChild<CommonTextLabel*>(QStringLiteral("memberBarName"));
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(inBar(name)) << "her name runs past the bar: " << name->width() << " px";
        EXPECT_LE(name->shownLines(name->width()).size(), 2);
        EXPECT_LE(drawnHeightOf(name), name->height() + 1.0);
        if (everydayFigures) {
            EXPECT_EQ(textCutIn(name, 2), "");
        }
        int figures = 0;
        for (auto* figure : bar->findChildren<FittingTextLabel*>()) {
            if (figure == name) continue;
            ++figures;
            EXPECT_TRUE(inBar(figure)) << figure->text().toStdString() << " has no room in the bar, " << figure->width()
                                       << " px";
            EXPECT_EQ(textCutIn(figure, 1), "");
        }
        EXPECT_EQ(figures, 2);
        QWidget* logout = bar->findChild<QWidget*>(QStringLiteral("memberLogoutButton"));
        ASSERT_NE(logout, nullptr);
        EXPECT_TRUE(inBar(logout)) << "the log-out is clipped: " << logout->width() << " px";
        EXPECT_FALSE(QRect(logout->mapTo(bar, QPoint()), logout->size())
                         .intersects(QRect(name->mapTo(bar, QPoint()), name->size())))
            << "her name runs under the log-out";
    }

    // She logs in at the retail till: its member bar, her details, the
    // settlement beside her panel; then the table's cart and the stock-in
    // page show her; then she leaves.
    void sweepLatinMember(const QString& prefix, const QString& phone, bool everydayFigures)
    {
        auto* member = Di::find<MemberController>();
        ASSERT_NE(member, nullptr);
        showTab(1);
        ASSERT_TRUE(QCoro::waitFor(member->loginAsync(phone)));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("memberInfoLabel")) != nullptr; }, kWaitLimit,
                              "the member bar"));
        // Beside long figures the bar may cut her name in its second line.
        if (!everydayFigures)
            cutByDesign = [](const CommonTextLabel* label) {
                return tileNameCutByDesign(label) || label->objectName() == QLatin1String("memberBarName");
            };
        sweep(prefix + QStringLiteral("_retail_cart"));
        checkLatinMemberBar(prefix + QStringLiteral("_retail_cart"), everydayFigures);
        sweepDialog(
            prefix + QStringLiteral("_details"), [phone] { MemberInfoDialog::show(phone, {}); },
            QStringLiteral("memberInfoBalance"));

        tap(ordinaryTile());
        const int depth = frame->navigator()->depth();
        tapShown(QStringLiteral("collectButton"));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("memberName")) != nullptr; }, kWaitLimit,
                              "the settlement's member panel"));
        sweep(prefix + QStringLiteral("_settlement"));
        backTo(depth);

        showTab(0);
        tap(ordinaryTile());
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("memberInfoLabel")) != nullptr; }, kWaitLimit,
                              "the member bar at the table"));
        sweep(prefix + QStringLiteral("_table_cart"));
        checkLatinMemberBar(prefix + QStringLiteral("_table_cart"), everydayFigures);
        // The stock-in page shows her too.
        showTab(7);
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("memberInfoLabel")) != nullptr; }, kWaitLimit,
                              "the member bar of the stock-in page"));
        sweep(prefix + QStringLiteral("_stock_in"));
        checkLatinMemberBar(prefix + QStringLiteral("_stock_in"), everydayFigures);
        cutByDesign = &tileNameCutByDesign;
        member->logout();
        waitForAnswers();
    }

    // A tile of the goods pane in sight that goes to the cart at a tap.
    QWidget* ordinaryTile() const
    {
        for (GoodsItemBuilder* tile : frame->findChildren<GoodsItemBuilder*>())
            if (tile->isVisible() && tile->goods().type == GoodsType::ordinary)
                return tile->findChild<QWidget*>(QStringLiteral("goodsTileTap"));
        return nullptr;
    }

    // Two orders parked by the cashier, one of everyday values and one of a
    // long name at 13-digit figures: the card of each, the other beside it.
    void sweepParkedOrders()
    {
        const auto park = [](std::vector<std::tuple<std::string, Amount, Amount>> lines) {
            HangOrderCart cart;
            int64_t id = 1;
            for (const auto& [name, price, number] : lines) {
                GoodsBean line;
                line.id = id++;
                line.name = name;
                line.sellPrice = price;
                line.originalSellPrice = price;
                line.number = number;
                line.type = 1;
                line.addMaterialId = name;
                cart.settleGoods.push_back(line);
            }
            QCoro::waitFor(HangOrderService().hangOrder(cart));
            // Told apart by the time they were parked.
            const qint64 parked = QDateTime::currentMSecsSinceEpoch();
            waitUntil([&] { return QDateTime::currentMSecsSinceEpoch() > parked + 2; });
        };
        // The record store outlives a test: only these two are parked.
        HangOrderService().deleteOrderByUserId(Global::getUserId());
        park({{"可口可乐 330ml", Amount::fromText(QStringLiteral("3.50")), Amount(2)},
              {"乐事原味薯片 70g", Amount::fromText(QStringLiteral("7.50")), Amount(1)}});
        park({{kComboName, Amount::fromText(QStringLiteral("12345678901.25")), Amount(1)},
              {"富士苹果", Amount::fromText(QStringLiteral("12.80")), Amount::fromText(QStringLiteral("1234.567"))}});
        showTab(1);
        const int depth = frame->navigator()->depth();
        keep(HangOrderDialog::pick());
        ASSERT_TRUE(waitUntil([&] { return shownStartingWith(QStringLiteral("hangOrderCard")).size() == 2; },
                              kWaitLimit, "the parked orders"));
        sweep(QStringLiteral("parked_orders_long"));
        // A finger swipes the carousel to the left from between the current
        // card and the next: the next card comes to the middle.
        auto* carousel = shown(QStringLiteral("hangOrderCarousel"));
        ASSERT_NE(carousel, nullptr);
        QList<QWidget*> cards = shownStartingWith(QStringLiteral("hangOrderCard"));
        std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        const int between = (cards.first()->geometry().right() + cards.last()->x()) / 2;
        const auto [window, from] = fingerAt(carousel, QPoint(between, carousel->height() / 2));
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        QTest::mouseMove(window, from - QPoint(carousel->width() / 4, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, from - QPoint(carousel->width() / 4, 0));
        // The first card, now on the left, is the smaller.
        ASSERT_TRUE(waitUntil([&] {
            cards = shownStartingWith(QStringLiteral("hangOrderCard"));
            std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
            return cards.size() == 2 && cards.first()->width() < cards.last()->width();
        }));
        sweep(QStringLiteral("parked_orders_everyday"));
        backTo(depth);
    }
};

TEST_P(TextSweepInFonts, ALongLatinMemberCombinedGoodsAndParkedOrdersShowWhole)
{
    openRestaurantShop();

    // The combination and an ordinary goods of its name: a table's catalogue,
    // the retail till, its search and the stock-in list.
    showTab(0);
    ASSERT_TRUE(waitUntil([&] { return !frame->findChildren<DeskTileWidget*>().isEmpty(); }, kWaitLimit, "the tables"));
    openTable(QStringLiteral("A03"));
    showDrinks();
    sweepComboTiles(QStringLiteral("combo_table"));
    showTab(1);
    showDrinks();
    sweepComboTiles(QStringLiteral("combo_retail"));
    tapShown(QStringLiteral("searchButton"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("goodsSearchKeyBoard")) != nullptr; }, kWaitLimit,
                          "the goods search"));
    for (QChar key : kComboBarcodePart) tapShown(QStringLiteral("searchKey_") + key);
    ASSERT_TRUE(waitUntil([&] { return comboTiles().size() == 2; }, kWaitLimit, "the goods found"));
    sweepComboTiles(QStringLiteral("combo_search"));
    QWidget* searchBar = shown(QStringLiteral("searchBar"));
    ASSERT_NE(searchBar, nullptr);
    tap(searchBar->findChild<QWidget*>(QStringLiteral("backButton")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("goodsSearchKeyBoard")) == nullptr; }, kWaitLimit,
                          "back from the search"));
    showTab(7);
    showDrinks();
    sweepComboTiles(QStringLiteral("combo_stock_in"));

    sweepLatinMember(QStringLiteral("latin_member"), kLatinMemberPhone, true);
    sweepLatinMember(QStringLiteral("latin_member_long_figures"), kLatinRichMemberPhone, false);

    sweepParkedOrders();
    std::printf("the sweep showed %d screens in %s\n", screens, GetParam());
}

// The cashier account of a long Latin name at the work bench: the greeting
// names her and her role whole, and the login time shows whole beside or
// under it.
TEST_P(TextSweepInFonts, TheWorkBenchGreetsALongLatinNameWhole)
{
    startApp();
    frame->resize(1440, 810);
    const bool english = QByteArray(GetParam()).startsWith("en");
    frame->relocalise(english ? LocaleCode{QStringLiteral("en"), QStringLiteral("US")}
                              : LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")});
    ASSERT_TRUE(tickUntil([&] { return topPageName() == QLatin1String("LoginPage"); }));
    typeInto(QStringLiteral("loginPhoneField"), QStringLiteral("13900000000"));
    typeInto(QStringLiteral("loginPasswordField"), QStringLiteral("654321"));
    tapShown(QStringLiteral("loginButton"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shopCard0")) != nullptr; }, kWaitLimit, "the shop list"));
    tapShown(QStringLiteral("shopCard0"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("alertPanel")) != nullptr; }));
    tapShown(QStringLiteral("button1"));
    ASSERT_TRUE(waitUntil([&] { return topRoute() && topRoute()->settings().name == QLatin1String("/main"); },
                          kWaitLimit, "the main route"));
    showTab(6);
    const QList<QWidget*> entries = shownStartingWith(QStringLiteral("menuItem"));
    ASSERT_FALSE(entries.isEmpty());
    tap(entries.first());
    // The shift's figures in: the login time has its time.
    ASSERT_TRUE(waitUntil(
        [&] {
            auto* time = shown<CommonTextLabel>(QStringLiteral("workBenchLoginTime"));
            static const QRegularExpression dated(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
            return time && dated.match(time->text()).hasMatch();
        },
        kWaitLimit, "the login time"));
    sweep(QStringLiteral("latin_cashier_work_bench"));

    auto* greeting = shown<CommonTextLabel>(QStringLiteral("workBenchGreeting"));
    auto* role = shown<CommonTextLabel>(QStringLiteral("workBenchRole"));
    auto* time = shown<CommonTextLabel>(QStringLiteral("workBenchLoginTime"));
    ASSERT_TRUE(greeting && role && time);
    EXPECT_TRUE(greeting->text().endsWith(QString::fromStdString(kLatinCashierName)));
    EXPECT_EQ(textCutIn(greeting, 2), "");
    EXPECT_EQ(textCutIn(role, 1), "");
    EXPECT_EQ(textCutIn(time, 1), "");
    // None covers another, and all three lie inside the greeting's card.
    QWidget* line = shown(QStringLiteral("workBenchGreetingLine"));
    ASSERT_NE(line, nullptr);
    const auto rectOf = [&](const QWidget* part) { return QRect(part->mapTo(line, QPoint()), part->size()); };
    EXPECT_FALSE(rectOf(greeting).intersects(rectOf(role)));
    EXPECT_FALSE(rectOf(greeting).intersects(rectOf(time)) || rectOf(role).intersects(rectOf(time)));
    for (const QWidget* part :
         {static_cast<QWidget*>(greeting), static_cast<QWidget*>(role), static_cast<QWidget*>(time)})
        EXPECT_TRUE(line->rect().contains(rectOf(part))) << part->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextSweepInFonts, ::testing::Values("zh", "en", "en_cjk"));

}  // namespace
