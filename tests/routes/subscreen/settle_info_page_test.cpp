// The customer display's cart and settlement panels, fed decoded messages.
#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "framework/translations.h"
#include "languagepack/messages.h"
#include "routes/subscreen/native_method_channel_fro_sub_screen.h"
#include "routes/subscreen/pages/settle_info_page.h"
#include "routes/subscreen/settle_info_handler.h"
#include "routes/subscreen/widget/qr_code_view.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"

#include "support/event_wait.h"
#include "support/screenshot.h"

#include "engine/encodable_value.h"
#include "engine/method_channel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Malformed text makes parse throw, so a typing slip in a test's JSON ends that test instead of
// passing for an empty cart. Keys may be left out: "{}" is a valid cart here.
ShopCartOrderInfoMessage cartOf(const char* json)
{
    return ShopCartOrderInfoMessage::fromJson(nlohmann::json::parse(json));
}
SettleInfoMessage settleOf(const char* json)
{
    return SettleInfoMessage::fromJson(nlohmann::json::parse(json));
}

// One line of each goods type. The figures agree with each other: 7.8 × 1.5 = 11.7 and 2 × 2 = 4,
// together 15.7. The type decides how the count is written, which the row checks rely on.
const char* kWeighedCart = R"({"memberPhone":"13800001234","point":88,"waiterName":"小王","cardNumber":"18",
    "commodities":[{"name":"散装苹果","price":7.8,"count":1.5,"totalPrice":11.7,"type":2},
                   {"name":"矿泉水","price":2,"count":2,"totalPrice":4,"type":1}],
    "totalAmount":15.7})";

// Holds one page at a time. A test opens a page, posts messages on the event bus as the channel
// would, and then reads the widgets back by object name. The page's inner state is touched only to
// learn that its first build is done.
class SettleInfoPanel : public ::testing::Test
{
protected:
    // The expected texts, such as "Cash payment", are the English ones, so keys and locale are set
    // before a page is built.
    void SetUp() override
    {
        Translations::setKeys(Messages::keys());
        Translations::setLocale(LocaleCode{QStringLiteral("en"), QStringLiteral("US")});
    }
    // Translations are shared by the whole process, so the locale is put back for whichever test
    // runs next.
    void TearDown() override { Translations::setLocale(LocaleCode{QStringLiteral("en"), QStringLiteral("US")}); }

    // Takes ownership of the created page and destroys the one before it, so a test may call this
    // repeatedly in a loop.
    void open(BaseWidget* created, QSize size)
    {
        page.reset(created);
        page->resize(size);
        page->show();
        // Messages are posted only after the first build. A failed ASSERT leaves just this helper,
        // not the calling test, which then goes on with its own checks.
        ASSERT_TRUE(waitUntil([&] { return page->state() && page->state()->isBuildFinish; }));
    }
    // The event holds a shared pointer to a const copy, so the caller may pass a temporary cart.
    // Events are flushed before returning, which lets the checks follow directly.
    void post(const ShopCartOrderInfoMessage& cart)
    {
        EventManager::post(ShopCartOrderChangedEvent{std::make_shared<const ShopCartOrderInfoMessage>(cart)});
        flushEvents();
    }
    void post(const SettleInfoMessage& settle)
    {
        EventManager::post(SettleInfoChangedEvent{settle});
        flushEvents();
    }
    QWidget* shown(const QString& name) const { return shownChild(page.get(), name); }
    QString textOf(const QString& name) const
    {
        auto* label = qobject_cast<CommonTextLabel*>(shown(name));
        return label != nullptr ? label->text() : QStringLiteral("<none>");
    }
    // The texts come in the order of the widget tree, not by their place on the screen. That is
    // enough after a first cart; shownNames sorts by position for carts whose lines move.
    QStringList texts(const QString& name) const
    {
        QStringList all;
        for (auto* label : page->findChildren<CommonTextLabel*>(name))
            if (label->isVisible()) all << label->text();
        return all;
    }
    // Hidden widgets of the same name are passed over, so 0 means none is visible, not that none
    // exists.
    int shownCount(const QString& name) const
    {
        int count = 0;
        for (QWidget* widget : page->findChildren<QWidget*>(name)) count += widget->isVisible() ? 1 : 0;
        return count;
    }

    std::unique_ptr<BaseWidget> page;
};

}  // namespace

// Each non-empty case fills exactly one field, which proves that this field alone is enough. The
// second case shows that empty strings, an empty list and a zero total count the same as missing
// ones.
TEST(SettleInfoHandlerRules, ACartCountsAsEmptyOnlyWithoutGoodsMemberTableGuideOrPlate)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"{}", true},
        {R"({"commodities":[],"memberPhone":"","deskNumber":"","totalAmount":0})", true},
        {R"({"commodities":[{"name":"a"}]})", false},
        {R"({"memberPhone":"138"})", false},
        {R"({"deskNumber":"A3"})", false},
        {R"({"cardNumber":"18"})", false},
        {R"({"waiterName":"w"})", false},
    };
    // Having no cart at all, as before the first message, counts as empty too.
    EXPECT_TRUE(SettleInfoHandler::checkShopCartOrderInfoEmpty(std::nullopt));
    for (const auto& [json, empty] : cases)
        EXPECT_EQ(SettleInfoHandler::checkShopCartOrderInfoEmpty(cartOf(json)), empty) << json;
}

TEST(SettleInfoHandlerRules, PayWaysOneToFiveHaveANameAndPicture)
{
    // This test doesn't use the fixture, so it has to load the English texts itself.
    Translations::setKeys(Messages::keys());
    Translations::setLocale(LocaleCode{QStringLiteral("en"), QStringLiteral("US")});
    EXPECT_EQ(SettleInfoHandler::getSettlePayWayName(1), QStringLiteral("Cash payment"));
    EXPECT_EQ(SettleInfoHandler::getSettlePayWayName(5), QStringLiteral("Card payment"));
    // The returned picture name must also exist among the assets; a name that is merely not empty
    // would not pass.
    for (int64_t type = 1; type <= 5; ++type)
        EXPECT_TRUE(AssetImage::exists(SettleInfoHandler::getSettlePayWayImage(type))) << type;
    // 0 and 6 lie just outside the range on either side, and the last value is a missing type. All
    // three must give empty strings rather than a default pay way.
    for (std::optional<int64_t> type :
         {std::optional<int64_t>(0), std::optional<int64_t>(6), std::optional<int64_t>()}) {
        EXPECT_TRUE(SettleInfoHandler::getSettlePayWayName(type).isEmpty());
        EXPECT_TRUE(SettleInfoHandler::getSettlePayWayImage(type).isEmpty());
    }
}

TEST_F(SettleInfoPanel, AnEmptyCartShowsTheWelcomeAndGoodsShowTheirRows)
{
    open(new SettleInfoPage(), QSize(514, 1080));
    // No message has been posted yet, so the page has no cart and must start with the welcome.
    EXPECT_NE(shown(QStringLiteral("welcomeLayer")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("cartLayer")), nullptr);
    shootShowing(page.get(), QStringLiteral("welcomeLayer"), QStringLiteral("subscreen_panel_welcome_en"));

    post(cartOf(kWeighedCart));
    ASSERT_NE(shown(QStringLiteral("cartLayer")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("welcomeLayer")), nullptr);
    EXPECT_NE(shown(QStringLiteral("goodsHeading")), nullptr);
    // Counts depend on the goods type: type 2 is written with three decimals, so 1.5 becomes
    // "1.500", while type 1 gets two, so 2 becomes "2.00". Prices and totals have two decimals for
    // both types.
    EXPECT_EQ(texts(QStringLiteral("goodsCount")), (QStringList{QStringLiteral("1.500"), QStringLiteral("2.00")}));
    EXPECT_EQ(texts(QStringLiteral("goodsPrice")), (QStringList{QStringLiteral("7.80"), QStringLiteral("2.00")}));
    EXPECT_EQ(texts(QStringLiteral("goodsTotal")), (QStringList{QStringLiteral("11.70"), QStringLiteral("4.00")}));
    EXPECT_EQ(textOf(QStringLiteral("totalAmount")), QStringLiteral("¥15.70"));
    // The first three and last four digits stay and the four between them become stars:
    // 13800001234 turns into 138****1234.
    EXPECT_EQ(textOf(QStringLiteral("memberPhone")), QStringLiteral("138****1234"));
    // This caption is expected in Chinese although the locale is en_US, whereas the one for the
    // waiter's name below is looked up with trKey.
    EXPECT_EQ(textOf(QStringLiteral("memberPoint")), QStringLiteral("剩余积分：88"));
    EXPECT_EQ(textOf(QStringLiteral("waiterName")), trKey(QStringLiteral("str_daogouyuanm")) + QStringLiteral("小王"));
    shootShowing(page.get(), QStringLiteral("cartLayer"), QStringLiteral("subscreen_panel_cart_en"));

    // The next empty cart brings the welcome back.
    post(ShopCartOrderInfoMessage{});
    EXPECT_NE(shown(QStringLiteral("welcomeLayer")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("cartLayer")), nullptr);
}

TEST_F(SettleInfoPanel, ATableWithoutGoodsShowsAnEmptyListWithItsTableNumber)
{
    open(new SettleInfoPage(), QSize(514, 1080));
    // A table number alone makes the cart count as not empty, so the cart layer shows without any
    // goods. The message names no member, which is why memberWelcome is expected further down.
    post(cartOf(R"({"deskNumber":"A3","totalAmount":0})"));
    ASSERT_NE(shown(QStringLiteral("cartLayer")), nullptr);
    EXPECT_EQ(shownCount(QStringLiteral("goodsRow")), 0);
    EXPECT_EQ(textOf(QStringLiteral("deskNumber")), trKey(QStringLiteral("str_zhuohao")) + QStringLiteral("A3"));
    EXPECT_NE(shown(QStringLiteral("memberWelcome")), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("totalAmount")), QStringLiteral("¥0.00"));
}

TEST_F(SettleInfoPanel, TheSettlementLayerFollowsTheLastMessageWhole)
{
    open(new SettleInfoPage(), QSize(514, 1080));
    // The cart goes first so that there is something to come back to when the settlement closes at
    // the end of the test.
    post(cartOf(kWeighedCart));
    post(settleOf(R"({"memberPhone":"13800001234","point":88,"collection":20,"change":4.3,"totalAmount":15.7,
        "paidAmount":15.7,"preferential":0,"payType":1,"isAdShowSettleView":true})"));
    ASSERT_NE(shown(QStringLiteral("settleLayer")), nullptr);
    // The figures are those of a cash sale: 20 collected for 15.7 leaves 4.3 change. Zero amounts
    // are written out as well, as the preferential line shows.
    EXPECT_EQ(textOf(QStringLiteral("collection")), QStringLiteral("¥20.00"));
    EXPECT_EQ(textOf(QStringLiteral("change")), QStringLiteral("¥4.30"));
    EXPECT_EQ(textOf(QStringLiteral("paidAmount")), QStringLiteral("¥15.70"));
    EXPECT_EQ(textOf(QStringLiteral("preferential")), QStringLiteral("¥0.00"));
    EXPECT_EQ(textOf(QStringLiteral("payWayName")), QStringLiteral("Cash payment"));
    EXPECT_EQ(shown(QStringLiteral("mobilePayLayer")), nullptr);
    shootShowing(page.get(), QStringLiteral("settleLayer"), QStringLiteral("subscreen_panel_cash_en"));

    // A pay way outside 1 to 5 leaves the strip empty.
    post(settleOf(R"({"payType":9,"isAdShowSettleView":true})"));
    ASSERT_NE(shown(QStringLiteral("settleLayer")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("payWayName")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("payWayImage")), nullptr);
    // This message has no collection. The label must fall back to ¥0.00 and not keep the ¥20.00 of
    // the message before, because a settlement replaces the last one and is not merged into it.
    EXPECT_EQ(textOf(QStringLiteral("collection")), QStringLiteral("¥0.00"));

    // Without the flag the panel is hidden; the cart shows again.
    post(settleOf(R"({"payType":1})"));
    // The pay way 1 is valid here, so it is the missing flag alone that takes the layer away.
    EXPECT_EQ(shown(QStringLiteral("settleLayer")), nullptr);
    EXPECT_NE(shown(QStringLiteral("cartLayer")), nullptr);
}

TEST_F(SettleInfoPanel, TheMobilePayVeilShowsTheCodeOfItsType)
{
    open(new SettleInfoPage(), QSize(514, 1080));
    // The layer needs a mobilePayType besides the pay way. Type 1 shows a picture and a caption,
    // and needs no address in the message.
    post(settleOf(R"({"payType":2,"mobilePayType":1,"isAdShowSettleView":true})"));
    ASSERT_NE(shown(QStringLiteral("mobilePayLayer")), nullptr);
    EXPECT_NE(shown(QStringLiteral("payCodePicture")), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("mobilePayCaption")), trKey(QStringLiteral("str_qcsfkm")));

    const QString link = QStringLiteral("https://pay.example.test/o/AbCdEf123");
    // The raw string ends inside the opened quote of the last value, and the escaped quote and
    // brace close it. The joined string is a temporary that lives until the end of the full
    // expression, so c_str() stays valid while settleOf parses it.
    post(settleOf((R"({"payType":2,"mobilePayType":2,"isAdShowSettleView":true,"wtPayCodeImageUrl":")" +
                   link.toStdString() + "\"}")
                      .c_str()));
    auto* code = qobject_cast<QrCodeView*>(shown(QStringLiteral("qrCode")));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->text(), link);
    // The smallest QR code has 21 modules a side, so anything above 20 is the size of a real code.
    EXPECT_GT(code->moduleCount(), 20);
    // A finder pattern in the corner: the code is really drawn.
    EXPECT_TRUE(code->isDark(0, 0));
    // The finder pattern has a dark outer ring with a light ring inside it. (0, 0) is on the dark
    // one and (1, 1) on the light one, so a plain filled square would fail here.
    EXPECT_FALSE(code->isDark(1, 1));
    shootShowing(page.get(), QStringLiteral("qrCode"), QStringLiteral("subscreen_panel_qr_en"));

    post(settleOf(R"({"payType":2,"mobilePayType":2,"isAdShowSettleView":true,"wtPayCodeImageUrl":""})"));
    // Type 2 with an empty address has nothing to encode: the code from the previous message must
    // go, and another caption takes its place.
    EXPECT_EQ(shown(QStringLiteral("qrCode")), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("mobilePayCaption")), trKey(QStringLiteral("str_smzfdd")));

    post(settleOf(R"({"payType":2,"mobilePayType":3,"isAdShowSettleView":true,
        "merchantWechatPayCodeImageUrl":"http://127.0.0.1:1/wechat.png"})"));
    // The check does not wait for a picture to load; the widget must be there right after the
    // message. No Alipay address was sent, so its code must be absent.
    EXPECT_NE(shown(QStringLiteral("wechatPayCode")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("aliPayCode")), nullptr);

    post(settleOf(R"({"payType":2,"mobilePayType":7,"isAdShowSettleView":true})"));
    // An unknown mobile pay type still brings up the layer but leaves the card out. In the next
    // message the type is missing altogether, and then the layer itself stays away while the
    // settlement remains.
    EXPECT_NE(shown(QStringLiteral("mobilePayLayer")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("mobilePayCard")), nullptr);

    post(settleOf(R"({"payType":2,"isAdShowSettleView":true})"));
    EXPECT_EQ(shown(QStringLiteral("mobilePayLayer")), nullptr);
    EXPECT_NE(shown(QStringLiteral("settleLayer")), nullptr);
}

TEST_F(SettleInfoPanel, ThePortraitPanelStartsFromItsCartAndDrawsCards)
{
    // The cart is handed to the constructor and nothing is posted, so the rows checked below come
    // from that first value. The size is half of 1080 by 1920.
    open(new VerticalSettleInfoPage(cartOf(kWeighedCart)), QSize(1080 / 2, 1920 / 2));
    ASSERT_NE(shown(QStringLiteral("cartLayer")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("goodsHeading")), nullptr);
    EXPECT_EQ(shownCount(QStringLiteral("goodsImage")), 2);
    // The cards carry their own signs: "x" before the count and "¥" before the total, where the
    // landscape rows show bare figures. The decimals follow the same rule by goods type.
    EXPECT_EQ(texts(QStringLiteral("goodsCount")), (QStringList{QStringLiteral("x1.500"), QStringLiteral("x2.00")}));
    EXPECT_EQ(texts(QStringLiteral("goodsTotal")), (QStringList{QStringLiteral("¥11.70"), QStringLiteral("¥4.00")}));

    // No welcome layer in portrait, even for an empty cart.
    post(ShopCartOrderInfoMessage{});
    EXPECT_EQ(shown(QStringLiteral("welcomeLayer")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("cartLayer")), nullptr);
}

namespace {

struct DisplayLine
{
    // Names tell the lines apart when rows are compared before and after a change, so they must be
    // unique within a cart.
    std::string name;
    double price = 0;
    double count = 0;
};

// The cart message of the lines, as the till writes it.
ShopCartOrderInfoMessage cartWith(const std::vector<DisplayLine>& lines, std::optional<std::string> phone = {})
{
    ShopCartOrderInfoMessage cart;
    cart.memberPhone = std::move(phone);
    // Makes the list present even when there are no lines, so the message carries an empty list
    // and not a missing one.
    cart.commodities.emplace();
    double total = 0;
    for (const DisplayLine& line : lines) {
        SettleOrderGoodsInfo goods;
        goods.name = line.name;
        goods.price = line.price;
        goods.count = line.count;
        // The line total is worked out here and added up unrounded, so the cart's total always
        // agrees with its lines.
        goods.totalPrice = line.price * line.count;
        goods.type = 1;
        cart.commodities->push_back(goods);
        total += line.price * line.count;
    }
    cart.totalAmount = total;
    return cart;
}

// The name labels the panel shows, by their text, top to bottom.
std::vector<std::pair<QString, QPointer<CommonTextLabel>>> shownNames(QWidget* page)
{
    // A QPointer turns null when its label is destroyed. The list can therefore be kept across a
    // later message, and a new label that happens to get the old address is not taken for the old
    // one.
    std::vector<std::pair<QString, QPointer<CommonTextLabel>>> names;
    for (auto* label : page->findChildren<CommonTextLabel*>(QStringLiteral("goodsName")))
        if (label->isVisible()) names.emplace_back(label->text(), label);
    // After a line moves, the order of children need not be the order on the screen. Mapping each
    // label's origin to the page makes the heights comparable although the labels sit in different
    // rows.
    std::sort(names.begin(), names.end(), [page](const auto& a, const auto& b) {
        return a.second->mapTo(page, QPoint()).y() < b.second->mapTo(page, QPoint()).y();
    });
    return names;
}

}  // namespace

// A new cart message changes the rows of the lines it changes: the rows of
// the other lines are the same widgets as before, in both orientations and
// whatever else the message or a settlement message brings.
TEST_F(SettleInfoPanel, RowsOfLinesThatDidNotChangeKeepTheirWidgets)
{
    const std::vector<DisplayLine> before = {{"矿泉水", 2, 1}, {"散装苹果", 7.8, 1}, {"牛奶", 5.5, 2},
                                             {"面包", 6, 1},   {"酸奶", 4.5, 3},     {"口香糖", 9.9, 1}};
    struct Case
    {
        const char* name;
        // Gets the starting lines by value and returns the new list, so the starting list stays
        // the same for the cases that follow.
        std::function<std::vector<DisplayLine>(std::vector<DisplayLine>)> change;
        // The lines whose rows are new.
        std::set<std::string> changed;
        std::optional<std::string> phone;
        bool settlementToo = false;
    };
    const std::vector<Case> cases = {
        {"a new line on top",
         [](auto lines) {
             // The six older lines all move down by one place and must still keep their widgets.
             lines.insert(lines.begin(), {"新到的茶", 3, 1});
             return lines;
         },
         {"新到的茶"},
         std::nullopt},
        {"one more of a line where it stands",
         [](auto lines) {
             // Index 2 is 牛奶, whose count goes from 2 to 3. Its place stays the same, yet its row
             // is expected to be new.
             lines[2].count += 1;
             return lines;
         },
         {"牛奶"},
         std::nullopt},
        {"a line scanned again comes to the top",
         [](auto lines) {
             // The line is copied before erase, which would otherwise leave nothing to insert.
             // Index 3 is 面包, which goes to the front with a count of 2.
             DisplayLine again = lines[3];
             again.count += 1;
             lines.erase(lines.begin() + 3);
             lines.insert(lines.begin(), again);
             return lines;
         },
         {"面包"},
         std::nullopt},
        {"a line moved to the top as it was",
         [](auto lines) {
             // Rotates the first five entries so that index 4, 酸奶, comes first and the four before
             // it move down by one. 口香糖 at index 5 stays put. The line that moved gets a new row
             // although its figures are the same; those it passed keep theirs.
             std::rotate(lines.begin(), lines.begin() + 4, lines.begin() + 5);
             return lines;
         },
         {"酸奶"},
         std::nullopt},
        {"a line removed",
         [](auto lines) {
             // No name is listed as changed: the removed line is not among the new ones and so is
             // never looked up, and all that remain must keep their rows.
             lines.erase(lines.begin() + 4);
             return lines;
         },
         {},
         std::nullopt},
        {"a member logs in", [](auto lines) { return lines; }, {}, "13800001234"},
        {"the settlement opens", [](auto lines) { return lines; }, {}, std::nullopt, true},
    };
    for (const bool upright : {false, true}) {
        for (const Case& c : cases) {
            // Names the case and the orientation in a failure message, since the same checks run
            // for both pages.
            SCOPED_TRACE(std::string(c.name) + (upright ? ", upright" : ", landscape"));
            if (upright)
                open(new VerticalSettleInfoPage(), QSize(540, 960));
            else
                open(new SettleInfoPage(), QSize(514, 1080));
            post(cartWith(before));
            // These are the labels to compare with. They are read after the first cart is on
            // screen and before the change is posted.
            const auto old = shownNames(page.get());
            ASSERT_EQ(old.size(), before.size());

            const std::vector<DisplayLine> after = c.change(before);
            post(cartWith(after, c.phone));
            // The cart's labels must still count as visible with the settlement open, because the
            // size check below expects a name for each line.
            if (c.settlementToo) post(settleOf(R"({"payType":1,"collection":50,"isAdShowSettleView":true})"));
            const auto now = shownNames(page.get());
            ASSERT_EQ(now.size(), after.size());
            for (size_t i = 0; i < after.size(); ++i) {
                const QString name = QString::fromStdString(after[i].name);
                EXPECT_EQ(now[i].first, name) << "row " << i;
                const auto was = std::find_if(old.begin(), old.end(), [&](const auto& o) { return o.first == name; });
                // A name that was not there before can't have been kept. For the others the same
                // label object is required; a rebuilt row with equal text doesn't count.
                const bool kept = was != old.end() && was->second == now[i].second;
                EXPECT_EQ(kept, !c.changed.count(after[i].name)) << after[i].name;
            }
            if (c.phone) {
                EXPECT_EQ(textOf(QStringLiteral("memberPhone")), QStringLiteral("138****1234"));
            }
            // The expected text goes through formatAmount because the total is a sum of doubles.
            // The starting lines, for example, give 2 + 7.8 + 11 + 6 + 13.5 + 9.9 = 50.2.
            EXPECT_EQ(textOf(QStringLiteral("totalAmount")),
                      SettleInfoHandler::formatAmount(cartWith(after).totalAmount));
        }
    }
}

namespace {

// The texts the panel painted, by the name of their label.
class PaintedLabels : public QObject
{
public:
    // A filter on the application sees the events of all its widgets, so labels created later are
    // recorded without being registered.
    PaintedLabels() { qApp->installEventFilter(this); }
    ~PaintedLabels() override { qApp->removeEventFilter(this); }
    // Gets one entry per paint, so the same text may appear many times. Looking up a name that was
    // never painted adds an empty list.
    std::map<QString, QStringList> texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the label handles its paint event, so the text read here is the
        // one about to be drawn.
        if (event->type() == QEvent::Paint)
            if (auto* label = qobject_cast<CommonTextLabel*>(watched); label && !label->objectName().isEmpty())
                texts[label->objectName()] << label->text();
        // Returning false passes the event on; true would swallow it and the labels would not be
        // painted.
        return false;
    }
};

// Calls the channel's handler directly with the message as text. It is decoded as usual, but no
// event loop has to run, so several messages can be handed over before the page paints.
zv::MethodResponse handToDisplay(const SubScreenMessage& message)
{
    zv::MethodCall call;
    call.method = "dispatchMessage";
    call.arguments = zv::EncodableValue(message.toText());
    return NativeMethodChannelFroSubScreen::getInstance().platformCallHandler(call);
}

}  // namespace

// A display that was busy reads the messages that came meanwhile all at once
// from its socket: it shows the newest cart and settlement, and paints
// nothing of the ones before them.
TEST_F(SettleInfoPanel, OfMessagesThatCameTogetherTheNewestIsPainted)
{
    open(new SettleInfoPage(), QSize(514, 1080));
    std::vector<DisplayLine> lines = {{"矿泉水", 2, 1}, {"牛奶", 5.5, 2}};
    ASSERT_TRUE(
        handToDisplay(SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, cartWith(lines))).isSuccess());
    // 2 × 1 + 5.5 × 2 = 13.
    ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("totalAmount")) == QStringLiteral("¥13.00"); }));
    // Lets paints of the first cart finish before recording starts, so that they don't end up
    // among the recorded texts.
    flushEvents();

    // Each goods scanned by mistake and taken out by the next message, and
    // the collected amount typed digit by digit, all come at once.
    PaintedLabels painted;
    QStringList skippedTotals;
    // Nothing in this loop waits or flushes events, and that is what makes the messages arrive
    // together. The totals run from 14 to 18; the first four belong to carts that must never be
    // seen.
    for (int scan = 1; scan <= 5; ++scan) {
        // Starts again from the two original lines, so the goods of the scan before are gone from
        // this cart.
        std::vector<DisplayLine> cart = lines;
        cart.insert(cart.begin(), {(scan < 5 ? "扫错的商品" : "扫码商品") + std::to_string(scan), double(scan), 1});
        if (scan < 5) skippedTotals << SettleInfoHandler::formatAmount(cartWith(cart).totalAmount);
        ASSERT_TRUE(handToDisplay(SubScreenMessage::of(SubScreenMessageCode::shopCartOrderChanged, cartWith(cart)))
                        .isSuccess());
        const std::string settle =
            R"({"payType":1,"isAdShowSettleView":true,"collection":)" + std::to_string(10 * scan) + "}";
        ASSERT_TRUE(
            handToDisplay(SubScreenMessage::of(SubScreenMessageCode::settleInfoChanged, settleOf(settle.c_str())))
                .isSuccess());
    }
    // Waits for the paint itself, not for the label's text, since the text could be set before
    // anything is drawn.
    ASSERT_TRUE(
        waitUntil([&] { return painted.texts[QStringLiteral("collection")].contains(QStringLiteral("¥50.00")); }));
    flushEvents();
    const QStringList collections = painted.texts[QStringLiteral("collection")];
    // Repeated paints of the same amount are fine, so a set is compared: ¥10.00 to ¥40.00 must not
    // occur even once.
    EXPECT_EQ(QSet<QString>(collections.begin(), collections.end()), QSet<QString>{QStringLiteral("¥50.00")});

    // The settlement closes: the cart under it is the newest.
    post(settleOf(R"({"payType":1})"));
    // The two original lines make 13, and the fifth scan adds one item at 5.
    const QString newestTotal = QStringLiteral("¥18.00");
    ASSERT_TRUE(waitUntil([&] { return painted.texts[QStringLiteral("totalAmount")].contains(newestTotal); }));
    flushEvents();
    EXPECT_EQ(textOf(QStringLiteral("totalAmount")), newestTotal);
    // Recording has gone on since before the first scan, so this covers the time under the
    // settlement as well as the moment it closed.
    for (const QString& total : skippedTotals)
        EXPECT_FALSE(painted.texts[QStringLiteral("totalAmount")].contains(total));
    EXPECT_TRUE(painted.texts[QStringLiteral("goodsName")].contains(QStringLiteral("扫码商品5")));
    for (const QString& name : painted.texts[QStringLiteral("goodsName")])
        EXPECT_FALSE(name.startsWith(QStringLiteral("扫错的商品"))) << name.toStdString();
    // The channel object is shared by the whole process, so it is reset for the tests that follow.
    NativeMethodChannelFroSubScreen::resetForTesting();
}
