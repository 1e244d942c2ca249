// The till at long values in Chinese and English: the new-goods and no-code
// dialogs show every caption and hint whole, and the retail cart gives its
// 13-digit amounts their room first (line price, line total, the sum) while
// its other texts stay whole too, at long and at everyday values.

#include "routes/cashier/retail/retail_page_fixture.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>

#include "framework/ui/nav.h"
#include "routes/cashier/common/dialog/add_new_goods_dialog.h"
#include "routes/cashier/common/dialog/goods_with_no_code_dialog.h"
#include "enums/goods_codes.h"
#include "routes/cashier/common/goods/widget/goods_item_builder.h"
#include "support/installed_links.h"
#include "support/amount_literal.h"
#include "support/chinese_system_font.h"
#include "support/scripted_server.h"
#include "support/text_fit.h"
#include "widgets/base_center_dialog.h"
#include "widgets/text_fit.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {

LocaleCode localeOf(const std::string& language)
{
    return language == "en" ? LocaleCode{QStringLiteral("en"), QStringLiteral("US")}
                            : LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")};
}

// Empty when the line edit draws its hint whole, else the hint as shown.
std::string hintCutIn(const QLineEdit* edit)
{
    const QString hint = edit->placeholderText();
    const int room = TextFit::lineEditTextRoom(edit);
    const QString shown = QFontMetrics(edit->font()).elidedText(hint, Qt::ElideRight, room);
    if (shown == hint && room > 0) return {};
    return "\"" + hint.toStdString() + "\" shown as \"" + shown.toStdString() + "\" in " + std::to_string(room) + " px";
}

// Every shown text label and hint within `root` shows whole; the labels on one line unless they may wrap.
void expectAllWhole(QWidget* root, const std::string& where)
{
    int checked = 0;
    for (CommonTextLabel* label : root->findChildren<CommonTextLabel*>()) {
        if (!label->isVisible() || label->text().trimmed().isEmpty()) continue;
        ++checked;
        EXPECT_EQ(textCutIn(label, label->maxLines()), "") << where << " " << label->objectName().toStdString();
        EXPECT_EQ(wordSplitIn(label), "") << where;
    }
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || edit->placeholderText().isEmpty() || !edit->text().isEmpty()) continue;
        ++checked;
        EXPECT_EQ(hintCutIn(edit), "") << where << " " << edit->objectName().toStdString();
    }
    EXPECT_GT(checked, 0) << where;
}

GoodsBean cartLine(int64_t id, std::string name, Amount price, Amount listPrice, Amount number)
{
    GoodsBean line;
    line.id = id;
    line.name = std::move(name);
    line.sellPrice = price;
    line.originalSellPrice = listPrice;
    line.buyPrice = price;
    line.number = number;
    line.type = 1;
    line.barcode = "690" + std::to_string(id);
    line.addMaterialId = "L" + std::to_string(id);
    line.commodityExtraType = 1;
    line.isPriceEdit = price != listPrice;
    return line;
}

class TillLongValues : public RetailPageTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        // Chinese as a Chinese system shows it, in its font (its Latin
        // letters too are taller than the Latin font's).
        m_font.emplace(ChineseSystemFont::askedBy(GetParam()));
        RetailPageTest::SetUp();
        HttpManager::instance().init(server.baseUrl());
        server.on("POST", "/api/es-server/activity/makeUpActivityPos",
                  ScriptedAnswer::ok(nlohmann::ordered_json::array()));
    }
    void TearDown() override
    {
        RetailPageTest::TearDown();
        m_font.reset();
    }
    std::string language() const { return GetParam(); }
    // A dialog over a bare window at the sweep's size.
    BaseCenterDialog* openDialog(BaseCenterDialog* dialog)
    {
        makeFrame(
            QSize(1440, 810), [] { return new QWidget; }, localeOf(language()));
        (void)GetDialog::show(dialog);
        pump();
        flushEvents();
        return dialog;
    }

    ScriptedServer server;

private:
    std::optional<ChineseSystemFont> m_font;
};

TEST_P(TillLongValues, TheNewGoodsAndNoCodeDialogsShowEveryCaptionAndHintWhole)
{
    struct Case
    {
        const char* name;
        std::function<BaseCenterDialog*()> make;
        int texts;  // captions, hints and titles at least
    };
    const Case cases[] = {
        {"new_goods", [] { return new AddNewGoodsDialog(true, std::string("6901234567890"), std::nullopt); }, 12},
        {"no_code", [] { return new GoodsWithNoCodeDialog(); }, 2},
    };
    for (const Case& one : cases) {
        const std::string where = std::string(one.name) + "_" + language();
        BaseCenterDialog* dialog = openDialog(one.make());
        // The barcode field is filled: empty it to see its hint.
        if (auto* barcode = dialog->findChild<QLineEdit*>(QStringLiteral("barcodeField"))) barcode->clear();
        flushEvents();
        saveShot(frame.get(), QStringLiteral("long_values_%1").arg(QString::fromStdString(where)));
        expectAllWhole(dialog, where);
        // The dialog stays inside the window.
        EXPECT_TRUE(frame->rect().contains(QRect(dialog->mapTo(frame.get(), QPoint()), dialog->size()))) << where;
        frame.reset();
        pump();
    }
}

TEST_P(TillLongValues, TheCartGivesThirteenDigitAmountsTheirRoomAndKeepsEverydayLinesWhole)
{
    openPage(QSize(1440, 810), localeOf(language()));
    struct Case
    {
        const char* name;
        std::vector<GoodsBean> lines;
        int nameLines;  // the most lines a row's name with its size takes
    };
    GoodsBean sized = cartLine(5, "宫保鸡丁（特大份家庭装精选）", 12345678901.25_amt, 12345678901.25_amt, 1_amt);
    sized.spec = "500克*2份/盒";
    const Case cases[] = {
        {"everyday",
         {cartLine(1, "东方树叶茉莉花茶 500ml", 3.5_amt, 3.5_amt, 2_amt),
          cartLine(2, "德芙丝滑牛奶巧克力 43g", 8.49_amt, 9.99_amt, 1_amt)},
         1},
        {"thirteen_digits",
         {cartLine(3, "可口可乐（特大份家庭装精选）", 12345678901.25_amt, 12345678901.25_amt, 1_amt),
          cartLine(4, "统一冰红茶（特大份家庭装精选）", 1234567890.25_amt, 12345678901.25_amt, 10_amt)},
         1},
        {"name_with_size", {sized}, 2},
    };
    for (const Case& one : cases) {
        const std::string where = std::string(one.name) + "_" + language();
        cart->clean();
        cart->addBatch(one.lines);
        pump();
        flushEvents();
        ASSERT_EQ(rows().size(), one.lines.size()) << where;
        saveShot(frame.get(), QStringLiteral("long_values_cart_%1").arg(QString::fromStdString(where)));
        for (ShopCartGoodsItemWidget* row : rows()) {
            for (const char* name : {"rowName", "rowQuantity", "rowDiscount", "rowPrice", "rowAmount"}) {
                auto* label = row->findChild<CommonTextLabel*>(QLatin1String(name));
                ASSERT_NE(label, nullptr) << name;
                EXPECT_EQ(textCutIn(label, label->maxLines()), "") << where << " " << name;
                EXPECT_EQ(wordSplitIn(label), "") << where << " " << name;
            }
            auto* title = row->findChild<CommonTextLabel*>(QStringLiteral("rowName"));
            EXPECT_LE(title->shownLines(title->width()).size(), one.nameLines) << where;
        }
        for (const char* name : {"countText", "sumText", "guideText", "plateText"}) {
            auto* label = qobject_cast<CommonTextLabel*>(named(QLatin1String(name)));
            ASSERT_NE(label, nullptr) << name;
            if (label->text().isEmpty()) continue;
            EXPECT_EQ(textCutIn(label, label->maxLines()), "") << where << " " << name;
        }
    }
}

// The footer under the cart's lines: a guide's name takes the room its row
// has, beside an empty or a short number plate, on one line where the row
// holds it and on two where it does not, never cut; the plate and the sum
// stay whole beside it.
TEST_P(TillLongValues, AGuidesNameTakesTheRoomOfTheCartsFooter)
{
    openPage(QSize(1440, 810), localeOf(language()));
    struct Case
    {
        const char* guide;
        const char* plate;
    };
    const Case cases[] = {
        {"Alexandra Montgomery", ""},
        {"Alexandra Montgomery", "0815"},
        {"Alexandra Konstantinopoulou", "0815"},
        {"Alexandra Konstantinopoulou-Wellington", ""},
        {"欧阳慕容晓林雪梅", ""},
        {"欧阳慕容晓林雪梅", "0815"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& one = cases[i];
        const std::string where = std::string(one.guide) + " beside plate \"" + one.plate + "\" in " + language();
        cart->clean();
        cart->addBatch({cartLine(1, "东方树叶茉莉花茶 500ml", 3.5_amt, 3.5_amt, 2_amt)});
        ShopSaleManBean guide;
        guide.id = 31;
        guide.assistantStaff = one.guide;
        cart->shoppingGuide = guide;
        // The plate's change redraws the footer.
        cart->numberPlate.set(QStringLiteral("-"));
        cart->numberPlate.set(QString::fromLatin1(one.plate));
        pump();
        flushEvents();
        auto* name = qobject_cast<CommonTextLabel*>(named(QStringLiteral("guideText")));
        auto* plate = qobject_cast<CommonTextLabel*>(named(QStringLiteral("plateText")));
        auto* sum = qobject_cast<CommonTextLabel*>(named(QStringLiteral("sumText")));
        ASSERT_TRUE(name && plate && sum) << where;
        ASSERT_TRUE(name->text().endsWith(QString::fromUtf8(one.guide))) << where;
        EXPECT_EQ(textCutIn(name, 2), "") << where;
        EXPECT_EQ(textCutIn(plate, 1), "") << where;
        EXPECT_EQ(textCutIn(sum, 1), "") << where;
        for (CommonTextLabel* text : {name, plate, sum}) EXPECT_EQ(textClippedIn(text), "") << where;
        // One line where the row holds the name beside the plate.
        QWidget* row = name->parentWidget();
        const int needed = name->sizeHint().width() + plate->sizeHint().width();
        if (needed <= row->width() - 2 * QFontMetrics(name->font()).horizontalAdvance(QLatin1Char(' ')))
            EXPECT_EQ(name->shownLines(name->width()).size(), 1) << where;
        const auto drawnIn = [&](CommonTextLabel* text) {
            return drawnTextOf(text).box->translated(text->mapTo(row, QPoint()));
        };
        EXPECT_FALSE(drawnIn(name).intersects(drawnIn(plate))) << where;
        saveShot(frame.get(), QStringLiteral("long_values_guide_%1_%2").arg(i).arg(QString::fromStdString(language())));
    }
}

// The catalogue's tiles beside the cart: a name of two lines, Chinese or
// Latin, keeps both lines above the size line in the font of the language's
// system, and a 13-digit price shows whole, as do everyday tiles.
TEST_P(TillLongValues, GoodsTilesShowATwoLineNameAboveItsSizeAndAThirteenDigitPrice)
{
    installedRetailLinks().goodsPane = {};
    server.on("GET", "/api/commodity-server/category/categoryList",
              ScriptedAnswer::ok(nlohmann::ordered_json{
                  {"total", 1},
                  {"pages", 1},
                  {"list", nlohmann::ordered_json::array(
                               {{{"level", 1}, {"id", 10}, {"categoryName", "饮料"}, {"parentId", 0}}})}}));
    struct Tile
    {
        const char* name;
        const char* spec;
        double price;
    };
    const Tile tiles[] = {
        {"可口可乐", "330ml", 3.5},
        {"可口可乐（特大份家庭装精选）", "500ml*15瓶", 12345678901.25},
        {"Oreo Original Sandwich Cookies", "116g", 12345678901.25},
        {"Vitamin Energy Drink Original", "250ml", 6},
        {"农夫山泉（特大份家庭装精选）", "", 12345678901.25},
    };
    nlohmann::ordered_json goods = nlohmann::ordered_json::array();
    for (int i = 0; i < 5; ++i)
        goods.push_back({{"id", 1000 + i},
                         {"name", tiles[i].name},
                         {"spec", tiles[i].spec},
                         {"sellPrice", tiles[i].price},
                         {"type", 1},
                         {"barcode", "X" + std::to_string(i)},
                         {"parentId", 10}});
    server.on("GET", "/api/commodity-server/sPcommodity/findList",
              ScriptedAnswer::ok(nlohmann::ordered_json{{"total", 5}, {"pages", 1}, {"list", goods}}));
    // Each line of a name as tall as it draws in the case's font.
    const std::string fontName = QFontInfo(QApplication::font()).family().toStdString();
    openPage(QSize(1440, 810), localeOf(language()));
    ASSERT_TRUE(waitUntil([&] { return frame->findChildren<GoodsItemBuilder*>().size() == 5; }));
    flushEvents();
    saveShot(frame.get(), QStringLiteral("long_values_tiles_%1").arg(QString::fromStdString(language())));
    for (GoodsItemBuilder* tile : frame->findChildren<GoodsItemBuilder*>()) {
        const std::string where = tile->goods().name.value_or("") + " in " + fontName;
        const auto rectOf = [&](const QWidget* part) { return QRect(part->mapTo(tile, QPoint()), part->size()); };
        auto* name = tile->findChild<CommonTextLabel*>(QStringLiteral("goodsName"));
        auto* spec = tile->findChild<CommonTextLabel*>(QStringLiteral("goodsSpec"));
        auto* price = tile->findChild<CommonTextLabel*>(QStringLiteral("goodsPrice"));
        ASSERT_TRUE(name && spec && price) << where;
        EXPECT_EQ(textCutIn(name, 2), "") << where;
        EXPECT_EQ(textCutIn(price, 1), "") << where;
        EXPECT_TRUE(tile->rect().contains(rectOf(name)) && tile->rect().contains(rectOf(price))) << where;
        EXPECT_FALSE(rectOf(name).intersects(rectOf(price))) << where;
        if (!spec->isVisible()) continue;
        EXPECT_EQ(textCutIn(spec, 1), "") << where;
        // Both lines of the name above the size line, which is above the price.
        EXPECT_LE(rectOf(name).bottom(), rectOf(spec).top()) << where;
        EXPECT_LE(rectOf(spec).bottom(), rectOf(price).top()) << where;
    }
    frame.reset();
    pump();
}

// A goods of every kind at a 13-digit price in one grid, and a combination
// at an everyday one: each price shows whole, all the 13-digit ones at one
// size (a combination's badge takes none of its price's room), and the badge
// covers none of its tile's texts; beside an everyday price it keeps its
// place at the price's right.
TEST_P(TillLongValues, EveryKindOfGoodsTileShowsAThirteenDigitPriceWhole)
{
    installedRetailLinks().goodsPane = {};
    server.on("GET", "/api/commodity-server/category/categoryList",
              ScriptedAnswer::ok(nlohmann::ordered_json{
                  {"total", 1},
                  {"pages", 1},
                  {"list", nlohmann::ordered_json::array(
                               {{{"level", 1}, {"id", 10}, {"categoryName", "饮料"}, {"parentId", 0}}})}}));
    nlohmann::ordered_json goods = nlohmann::ordered_json::array();
    const auto add = [&](int64_t type, double price, const char* name = "零食大礼包（薯片巧克力可乐超值组合装）",
                         const char* spec = "薯片+巧克力+可乐") {
        const int64_t id = 2000 + int64_t(goods.size());
        goods.push_back({{"id", id},
                         {"name", name},
                         {"spec", spec},
                         {"sellPrice", price},
                         {"type", type},
                         {"barcode", "X" + std::to_string(id)},
                         {"parentId", 10}});
    };
    for (const GoodsTypeRow& kind : kGoodsTypes) add(kind.code, 12345678901.50);
    // A name of one line and no parts leave the badge room over the price.
    add(GoodsType::combined, 12345678901.50, "可乐套餐", "");
    add(GoodsType::combined, 39.90);
    const int count = int(goods.size());
    server.on("GET", "/api/commodity-server/sPcommodity/findList",
              ScriptedAnswer::ok(nlohmann::ordered_json{{"total", count}, {"pages", 1}, {"list", goods}}));
    openPage(QSize(1440, 810), localeOf(language()));
    ASSERT_TRUE(waitUntil([&] { return frame->findChildren<GoodsItemBuilder*>().size() == count; }));
    flushEvents();
    saveShot(frame.get(), QStringLiteral("long_values_tile_kinds_%1").arg(QString::fromStdString(language())));
    // The 13-digit prices' room and size; two tiles of a row may differ by a pixel.
    QList<std::pair<int, int>> longPrices;
    for (GoodsItemBuilder* tile : frame->findChildren<GoodsItemBuilder*>()) {
        const bool everyday = tile->priceText() == QStringLiteral("¥39.90");
        const std::string where =
            "type " + std::to_string(tile->goods().type.value_or(0)) + " at " + tile->priceText().toStdString();
        const auto rectOf = [&](const QWidget* part) { return QRect(part->mapTo(tile, QPoint()), part->size()); };
        auto* name = tile->findChild<CommonTextLabel*>(QStringLiteral("goodsName"));
        auto* spec = tile->findChild<CommonTextLabel*>(QStringLiteral("goodsSpec"));
        auto* price = tile->findChild<CommonTextLabel*>(QStringLiteral("goodsPrice"));
        ASSERT_TRUE(name && spec && price) << where;
        EXPECT_EQ(textCutIn(price, 1), "") << where;
        if (!everyday) longPrices << std::pair{price->width(), price->font().pixelSize()};
        QWidget* badge = tile->findChild<QWidget*>(QStringLiteral("combinedBadge"));
        EXPECT_EQ(badge != nullptr, GoodsTypes::combined(tile->goods().type)) << where;
        if (!badge) continue;
        EXPECT_TRUE(tile->rect().contains(rectOf(badge))) << where;
        for (const QWidget* text :
             {static_cast<QWidget*>(name), static_cast<QWidget*>(spec), static_cast<QWidget*>(price)})
            EXPECT_FALSE(text->isVisible() && rectOf(badge).intersects(rectOf(text)))
                << where << ": over " << text->objectName().toStdString();
        if (everyday) {
            EXPECT_GE(rectOf(badge).left(), rectOf(price).right()) << where;
            EXPECT_GE(rectOf(badge).bottom(), rectOf(price).top()) << where << ": at the price's line";
        }
    }
    ASSERT_EQ(longPrices.size(), qsizetype(kGoodsTypes.size()) + 1);
    const auto [least, most] = std::minmax_element(longPrices.begin(), longPrices.end());
    EXPECT_LE(most->first - least->first, 1) << "the 13-digit prices' room";
    const auto [smallest, largest] = std::minmax_element(
        longPrices.begin(), longPrices.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_LE(largest->second - smallest->second, 1) << "the 13-digit prices' size";
    frame.reset();
    pump();
}

INSTANTIATE_TEST_SUITE_P(Languages, TillLongValues, ::testing::Values("zh", "en"));

}  // namespace
