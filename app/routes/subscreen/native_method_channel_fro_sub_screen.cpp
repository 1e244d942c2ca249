/*
 * Links the display to its host over one platform channel. Incoming dispatchMessage texts become
 * events on the event bus: the cart reader tries each text first, and what it declines is parsed
 * in full and dispatched by its code. Outgoing requests are coroutines that all pass through call,
 * which logs failures. Incoming calls arrive only after init has attached the handlers to the
 * shared instance.
 */
#include "routes/subscreen/native_method_channel_fro_sub_screen.h"

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "utils/log_util.h"

#include "engine/app_binding.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Returned by reference, so getInstance and resetForTesting work on the same pointer; the static
// inside the function is created at first use.
std::unique_ptr<NativeMethodChannelFroSubScreen>& subScreenChannelSlot()
{
    static std::unique_ptr<NativeMethodChannelFroSubScreen> slot;
    return slot;
}

}  // namespace

NativeMethodChannelFroSubScreen::NativeMethodChannelFroSubScreen()
    : _platform(&zv::AppBinding::messenger(), kChannelName)
{
}

NativeMethodChannelFroSubScreen& NativeMethodChannelFroSubScreen::getInstance()
{
    std::unique_ptr<NativeMethodChannelFroSubScreen>& slot = subScreenChannelSlot();
    if (!slot) slot.reset(new NativeMethodChannelFroSubScreen());
    return *slot;
}

void NativeMethodChannelFroSubScreen::resetForTesting()
{
    std::unique_ptr<NativeMethodChannelFroSubScreen>& slot = subScreenChannelSlot();
    // The handlers hold a plain pointer to the object, so they are detached before it is deleted.
    // References obtained earlier from getInstance are invalid afterwards; the next getInstance
    // makes a new object, which needs init again.
    if (slot) slot->_platform.setMethodCallHandler({});
    slot.reset();
}

void NativeMethodChannelFroSubScreen::init()
{
    // A message's text is read where the channel received it.
    _platform.setMethodCallHandler(
        [this](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
            result->answer(platformCallHandler(call));
        },
        [this](std::string_view method, std::string_view text, std::unique_ptr<zv::MethodResult> result) {
            result->answer(platformTextCall(method, text));
        });
}

zv::MethodResponse NativeMethodChannelFroSubScreen::platformCallHandler(const zv::MethodCall& call)
{
    // Other methods are answered with success and have no effect.
    if (call.method != "dispatchMessage") return zv::MethodResponse::success();
    const std::string* text = call.arguments.textValue();
    if (text == nullptr) return zv::MethodResponse::error("0", "message is not a text");
    return platformTextCall(call.method, *text);
}

zv::MethodResponse NativeMethodChannelFroSubScreen::platformTextCall(std::string_view method, std::string_view text)
{
    if (method != "dispatchMessage") return zv::MethodResponse::success();
    // A cart message (most of what comes) without reading again the lines it had before.
    if (std::shared_ptr<const ShopCartOrderInfoMessage> cart = m_carts.read(text)) {
        // The reader keeps its own share of this cart to compare the next message with, so moving
        // the pointer into the event takes nothing from it. While a receiver still holds the cart,
        // the reader copies reused lines instead of moving them.
        EventManager::post(ShopCartOrderChangedEvent{std::move(cart)});
        return zv::MethodResponse::success();
    }
    try {
        const nlohmann::json object = nlohmann::json::parse(text);
        if (!object.is_object()) return zv::MethodResponse::error("0", "message is not an object");
        const SubScreenMessage message = SubScreenMessage::fromJson(object);
        // A null payload is let through here because a shop change needs none; dispatchMessage
        // turns it down for the other codes.
        if (!message.message.is_null() && !message.message.is_object())
            return zv::MethodResponse::error("0", "payload is not an object");
        dispatchMessage(message);
    } catch (const std::exception& error) {
        // Malformed JSON and a payload with unreadable fields both end here, so the host gets an
        // error answer instead of an exception leaving the handler.
        MLog::d(QStringLiteral("sub screen message refused: ") + QString::fromUtf8(error.what()));
        return zv::MethodResponse::error("0", error.what());
    }
    return zv::MethodResponse::success();
}

bool NativeMethodChannelFroSubScreen::dispatchMessage(const SubScreenMessage& message)
{
    // A message without a code is handled as code 0.
    const int64_t code = message.code.value_or(0);
    // Tested ahead of the null check below, since this event carries no payload.
    if (code == SubScreenMessageCode::shopIdChanged) {
        EventManager::post(ShopIdChangedEvent{});
        return true;
    }
    if (message.message.is_null()) return false;
    // Both payloads are read before anything is posted, so a bad one posts nothing.
    if (code == SubScreenMessageCode::shopCartOrderChanged) {
        EventManager::post(ShopCartOrderChangedEvent{
            std::make_shared<const ShopCartOrderInfoMessage>(ShopCartOrderInfoMessage::fromJson(message.message))});
        return true;
    }
    if (code == SubScreenMessageCode::settleInfoChanged) {
        EventManager::post(SettleInfoChangedEvent{SettleInfoMessage::fromJson(message.message)});
        return true;
    }
    // Nothing is posted for an unknown code. platformTextCall does not use this result, so the
    // host is still answered with success.
    return false;
}

// Both parameters are taken by value, so they live in the coroutine's frame while it waits for the
// host. A failed answer is logged and still returned, which leaves the decision to the caller.
QCoro::Task<zv::MethodResponse> NativeMethodChannelFroSubScreen::call(std::string method, zv::EncodableValue arguments)
{
    zv::MethodResponse answer = co_await _platform.invokeMethodAsync(method, arguments);
    if (!answer.isSuccess()) {
        MLog::d(QStringLiteral("NativeMethodChannelFroSubScreen 》》》") + QString::fromStdString(method) +
                (answer.isNotImplemented() ? QStringLiteral(" : not implemented")
                                           : QStringLiteral(" : ") + QString::fromStdString(answer.errorCode)));
    }
    co_return answer;
}

QCoro::Task<std::optional<QString>> NativeMethodChannelFroSubScreen::callForText(std::string method,
                                                                                 zv::EncodableValue arguments)
{
    auto pending = call(std::move(method), std::move(arguments));
    const zv::MethodResponse answer = co_await pending;
    // A failed call and an answer that is not text both give no value, while an empty text is
    // still a value. The pointer refers into answer, which lives until the text has been copied.
    const std::string* text = answer.isSuccess() ? answer.result.textValue() : nullptr;
    if (text == nullptr) co_return std::nullopt;
    co_return QString::fromStdString(*text);
}

QCoro::Task<std::optional<int64_t>> NativeMethodChannelFroSubScreen::subScreenUiDirection()
{
    auto pending = call("subScreenUiDirection");
    const zv::MethodResponse answer = co_await pending;
    if (!answer.isSuccess()) co_return std::nullopt;
    co_return answer.result.integerValue();
}

QCoro::Task<std::optional<QString>> NativeMethodChannelFroSubScreen::getAccessToken()
{
    auto pending = callForText("getAccessToken");
    co_return co_await pending;
}

QCoro::Task<std::optional<QString>> NativeMethodChannelFroSubScreen::getCurrentShopId()
{
    auto pending = callForText("getCurrentShopId");
    co_return co_await pending;
}

QCoro::Task<std::optional<QString>> NativeMethodChannelFroSubScreen::getVideoProxyUrl(QString url)
{
    // The host receives a map with the single key "url", not the bare text.
    const zv::EncodableMap arguments{{zv::EncodableValue("url"), zv::EncodableValue(url.toStdString())}};
    auto pending = callForText("getVideoProxyUrl", zv::EncodableValue(arguments));
    co_return co_await pending;
}
