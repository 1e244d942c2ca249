// The display's reading of cart messages one after the other: each cart as the
// plain reading of its text gives it, the lines that did not change taken over
// from the message before, and every text it cannot read whole left to the
// plain reading, which answers it as before.
#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "models/cashier_model.h"
#include "models/json_mapping.h"
#include "routes/subscreen/cart_message_reader.h"
#include "routes/subscreen/native_method_channel_fro_sub_screen.h"

#include "support/event_wait.h"

#include "engine/encodable_value.h"
#include "engine/method_channel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string lineText(const char* name, double price, double count, int type = 1)
{
    SettleOrderGoodsInfo line;
    line.name = name;
    line.price = price;
    line.count = count;
    line.totalPrice = price * count;
    line.type = type;
    line.imageUrl = "";
    return JsonText::dump(line.toJson());
}

// A cart message of the line texts, written as the till writes it.
std::string cartText(const std::vector<std::string>& lines, double total, const char* phone = nullptr)
{
    std::string text = R"({"code":901,"message":{"memberPhone":)";
    text += phone ? std::string("\"") + phone + "\"" : "null";
    text += R"(,"point":null,"commodities":[)";
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "," : "") + lines[i];
    text += R"(],"totalAmount":)" + JsonText::formatReal(total) +
            R"(,"deskNumber":null,"waiterName":null,"cardNumber":"8"}})";
    return text;
}

// The cart as the plain reading gives it; none where it refuses the text.
std::optional<std::string> plainReading(const std::string& text)
{
    try {
        const SubScreenMessage message = SubScreenMessage::fromJson(nlohmann::json::parse(text));
        if (message.code != SubScreenMessageCode::shopCartOrderChanged || !message.message.is_object())
            return std::nullopt;
        return JsonText::dump(ShopCartOrderInfoMessage::fromJson(message.message).toJson());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

const std::string kWater = lineText("农夫山泉 550ml", 2, 1);
const std::string kApple = lineText("散装苹果", 7.8, 1.5, 2);
const std::string kMilk = lineText("纯牛奶 \"特仑苏\" 250ml\\整箱", 5.5, 2);
const std::string kMilkAgain = lineText("纯牛奶 \"特仑苏\" 250ml\\整箱", 5.5, 3);
const std::string kTea = lineText("东方树叶", 4, 1);

}  // namespace

TEST(CartMessageReader, EachCartIsReadAsThePlainReadingAndUnchangedLinesAreTakenOver)
{
    struct Case
    {
        const char* name;
        std::string text;
        // Read by the reader; else left to the plain reading.
        bool read;
        // Lines taken over from the last message read.
        std::size_t takenOver;
    };
    const std::vector<Case> cases = {
        {"the first cart", cartText({kWater, kApple, kMilk}, 24.7), true, 0},
        {"a line scanned on top", cartText({kTea, kWater, kApple, kMilk}, 28.7), true, 3},
        {"one more of a line, moved to the top", cartText({kMilkAgain, kTea, kWater, kApple}, 34.2), true, 3},
        {"a member logs in", cartText({kMilkAgain, kTea, kWater, kApple}, 34.2, "13800001234"), true, 4},
        {"a line removed", cartText({kMilkAgain, kWater, kApple}, 30.2, "13800001234"), true, 3},
        {"the same line twice", cartText({kWater, kMilkAgain, kWater, kApple}, 32.2), true, 3},
        {"a settlement message", R"({"code":902,"message":{"payType":1,"commodities":[]}})", false, 0},
        {"a cart without its list", R"({"code":901,"message":{"deskNumber":"A3"}})", false, 0},
        {"a cart whose list is null", R"({"code":901,"message":{"commodities":null}})", false, 0},
        {"a new line of the wrong kind", cartText({R"({"name":5})", kWater}, 2), false, 0},
        {"a new line that is no record", cartText({"[1,2]", kWater}, 2), false, 0},
        {"a new line that is no JSON", cartText({R"({"name":"x",})", kWater}, 2), false, 0},
        {"a list that does not end", R"({"code":901,"message":{"commodities":[)" + kWater, false, 0},
        {"text after the message", cartText({kWater}, 2) + "x", false, 0},
        {"a second list", R"({"code":901,"message":{"commodities":[],"commodities":[)" + kWater + "]}}", false, 0},
        {"the list's key written with an escape", R"({"code":901,"message":{"comm\u006fdities":[)" + kWater + "]}}",
         false, 0},
        {"a message that is no object", R"({"code":901,"message":[)" + kWater + "]}", false, 0},
        // The lines of the last cart read are still there to take over.
        {"the next cart", cartText({kTea, kWater, kMilkAgain, kWater, kApple}, 36.2), true, 4},
        {"the same cart laid out otherwise", nlohmann::json::parse(cartText({kTea, kWater}, 6)).dump(2), true, 0},
        {"an empty cart", cartText({}, 0), true, 0},
        {"a cart of new lines", cartText({kApple, kMilk}, 22.7), true, 0},
    };
    CartMessageReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = reader.linesReused();
        const std::shared_ptr<const ShopCartOrderInfoMessage> cart = reader.read(c.text);
        ASSERT_EQ(cart != nullptr, c.read);
        if (cart) {
            EXPECT_EQ(JsonText::dump(cart->toJson()), plainReading(c.text));
            EXPECT_EQ(reader.linesReused() - before, c.takenOver);
        }
    }
}

// A cart given out is built in place of the last one only once nobody holds
// it: one still held (an event not yet delivered) stays as it was while the
// next carts are read, and each of those is read whole.
TEST(CartMessageReader, ACartStillHeldStaysAsItWasWhileTheNextAreRead)
{
    CartMessageReader reader;
    const std::string first = cartText({kWater, kApple, kMilk}, 26.8);
    const std::shared_ptr<const ShopCartOrderInfoMessage> held = reader.read(first);
    ASSERT_NE(held, nullptr);
    const std::vector<std::string> next = {cartText({kTea, kWater, kApple, kMilk}, 30.8),
                                           cartText({kWater, kMilkAgain}, 18.5),
                                           cartText({kApple, kWater, kMilkAgain, kTea}, 34.2)};
    for (const std::string& text : next) {
        const std::shared_ptr<const ShopCartOrderInfoMessage> cart = reader.read(text);
        ASSERT_NE(cart, nullptr);
        EXPECT_EQ(JsonText::dump(cart->toJson()), plainReading(text));
        EXPECT_EQ(JsonText::dump(held->toJson()), plainReading(first));
    }
    EXPECT_GT(reader.linesReused(), 0u);
}

// Through the display's channel: a cart that cannot be read whole is refused
// as before, and the next cart is shown whole.
TEST(CartMessageReader, TheChannelRefusesABadCartAndShowsTheNextWhole)
{
    std::vector<ShopCartOrderInfoMessage> posted;
    EventSubscription carts = EventManager::on<ShopCartOrderChangedEvent>(
        [&](const ShopCartOrderChangedEvent& event) { posted.push_back(*event.message); });
    const auto hand = [](const std::string& text) {
        zv::MethodCall call;
        call.method = "dispatchMessage";
        call.arguments = zv::EncodableValue(text);
        return NativeMethodChannelFroSubScreen::getInstance().platformCallHandler(call).isSuccess();
    };
    EXPECT_TRUE(hand(cartText({kWater, kApple}, 13.7)));
    EXPECT_FALSE(hand(cartText({R"({"name":5})", kWater, kApple}, 13.7)));
    const std::string next = cartText({kTea, kWater, kApple}, 17.7);
    EXPECT_TRUE(hand(next));
    flushEvents();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(JsonText::dump(posted.back().toJson()), plainReading(next));
    NativeMethodChannelFroSubScreen::resetForTesting();
}
