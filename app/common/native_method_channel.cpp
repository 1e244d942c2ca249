/*
 * Connects the application with its host over one method channel, in both directions. Host calls
 * arrive in handleMethodCall(), which updates NativeStateController and passes raw arguments to
 * the registered callbacks. Outgoing calls go through call(), which logs failures, and
 * callForFlag() or callForText() narrow the answer to one type; sendDisplayText() alone talks to
 * the channel directly. The two ways of sending to the sub screen share a DisplayState: answers
 * mark it as without host or away, and later messages are then skipped.
 */
#include "common/native_method_channel.h"

#include "framework/dependency_container.h"
#include "common/native_state_controller.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

#include "engine/app_binding.h"

#include <QPointer>

#include <cmath>
#include <type_traits>
#include <utility>

namespace {

// Owns the single channel; getInstance() fills the slot and resetForTesting() empties it.
std::unique_ptr<NativeMethodChannel>& instanceSlot()
{
    static std::unique_ptr<NativeMethodChannel> slot;
    return slot;
}

// The text of a host call's argument as a real number; none when it is not one.
std::optional<double> weightOf(const zv::EncodableValue& arguments)
{
    // The host may send the weight as text, real or integer. The text " 1.25 " gives 1.25; "nan"
    // parses as a double but is refused by the finite check.
    if (const std::string* text = arguments.textValue()) {
        bool ok = false;
        const double value = QString::fromStdString(*text).trimmed().toDouble(&ok);
        if (ok && std::isfinite(value)) return value;
        return std::nullopt;
    }
    if (const auto* real = arguments.getIf<double>()) return std::isfinite(*real) ? std::optional(*real) : std::nullopt;
    if (const auto integer = arguments.integerValue()) return static_cast<double>(*integer);
    return std::nullopt;
}

}  // namespace

// Builds a readable form for the log, calling itself for the members of lists and maps. A map from
// a to the list 1, true becomes {a: [1, true]}; texts carry no quotes, so the result is not meant
// to be parsed back.
QString encodableText(const zv::EncodableValue& value)
{
    return std::visit(
        [](const auto& v) -> QString {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return QStringLiteral("null");
            } else if constexpr (std::is_same_v<V, bool>) {
                // Has to come before the arithmetic branch, because bool is an arithmetic type too
                // and would print as 1 or 0.
                return v ? QStringLiteral("true") : QStringLiteral("false");
            } else if constexpr (std::is_same_v<V, std::string>) {
                return QString::fromStdString(v);
            } else if constexpr (std::is_arithmetic_v<V>) {
                return QString::number(v);
            } else if constexpr (std::is_same_v<V, zv::EncodableList>) {
                QStringList items;
                for (const auto& item : v) items << encodableText(item);
                return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
            } else if constexpr (std::is_same_v<V, zv::EncodableMap>) {
                QStringList items;
                for (const auto& [key, item] : v)
                    items << encodableText(key) + QStringLiteral(": ") + encodableText(item);
                return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
            } else {
                return QStringLiteral("<%1 bytes>").arg(static_cast<qsizetype>(std::size(v)));
            }
        },
        value.variant());
}

NativeMethodChannel::NativeMethodChannel()
    : _platform(&zv::AppBinding::messenger(), kChannelName), nativeStateController(Di::find<NativeStateController>())
{
    // The handler captures this, so it must be taken off the channel before the object goes. The
    // host gets its answer as soon as handleMethodCall() returns.
    _platform.setMethodCallHandler([this](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
        result->answer(handleMethodCall(call));
    });
}

NativeMethodChannel* NativeMethodChannel::_internal()
{
    return new NativeMethodChannel();
}

NativeMethodChannel& NativeMethodChannel::getInstance()
{
    std::unique_ptr<NativeMethodChannel>& slot = instanceSlot();
    // The first call builds the channel, and the constructor takes the messenger from AppBinding,
    // so the binding must be set up before.
    if (!slot) slot.reset(_internal());
    return *slot;
}

void NativeMethodChannel::resetForTesting()
{
    std::unique_ptr<NativeMethodChannel>& slot = instanceSlot();
    // Cleared before the object is destroyed, so that no host call runs into a dead this.
    if (slot) slot->_platform.setMethodCallHandler({});
    slot.reset();
}

void NativeMethodChannel::setOnAiRecognitionCallback(ArgumentsCallback callback)
{
    // There is one slot: a later callback replaces the earlier one, and an empty one switches the
    // forwarding off.
    m_onAiRecognition = std::move(callback);
}

void NativeMethodChannel::seOnWeightInfoChangedCallback(ArgumentsCallback callback)
{
    m_onWeightInfoChanged = std::move(callback);
}

// Without a state controller the state updates are skipped, but callbacks, the stored switch and
// the display state still work. Unknown methods are answered with success, so the host sees no
// error for them.
zv::MethodResponse NativeMethodChannel::handleMethodCall(const zv::MethodCall& call)
{
    MLog::d(QStringLiteral("platform ::: MethodCallHandler ::: method = ") + QString::fromStdString(call.method));
    MLog::d(QStringLiteral("platform ::: MethodCallHandler ::: arguments = ") + encodableText(call.arguments));
    // Looked up again while the pointer is null, for instance when the controller was registered
    // after this channel was built.
    if (!nativeStateController) nativeStateController = Di::find<NativeStateController>();
    NativeStateController* state = nativeStateController.data();

    if (call.method == "onWeightInfoChanged") {
        const std::optional<double> weight = weightOf(call.arguments);
        // Refused before anything is changed: the last good weight stays and the callback is not
        // run.
        if (!weight) return zv::MethodResponse::error("0", "weight is not a number");
        // Set ahead of the callback, so that a callback reading the controller finds the new
        // weight.
        if (state) state->weight.set(*weight);
        if (m_onWeightInfoChanged) m_onWeightInfoChanged(call.arguments);
    } else if (call.method == "onAiRecognitionResult") {
        if (m_onAiRecognition) m_onAiRecognition(call.arguments);
    } else if (call.method == "AiSwitchFlag") {
        const std::string* text = call.arguments.textValue();
        if (text == nullptr) return zv::MethodResponse::error("0", "flag is not a text");
        // Exactly "true" switches on; any other text, "True" or "1" included, is stored as false.
        const bool flag = *text == "true";
        SpUtil::putBool(QString::fromLatin1(NativeStateController::kAiSwitchFlagKey), flag);
        if (state) state->aiSwitchFlag.set(flag);
    } else if (call.method == "onSubScreenConnected") {
        // A new connection lifts the away mark, but not noHost. The raised count lets a late
        // answer to an earlier message be told from one that concerns this connection.
        m_display->away = false;
        ++m_display->connections;
    } else if (call.method == "sdkPluginNotInstall" || call.method == "pluginMustUpgrade") {
        // Turns recognition off in the running state only; the stored AI switch keeps its value.
        if (state) state->aiRecognitionOn.set(false);
    }
    // Any other method, the push-service reports among them: nothing to do.
    return zv::MethodResponse::success();
}

QCoro::Task<zv::MethodResponse> NativeMethodChannel::call(std::string method, zv::EncodableValue arguments)
{
    // The method name is not moved into the call, since the log line below needs it after the
    // answer has come.
    zv::MethodResponse answer = co_await _platform.invokeMethodAsync(method, arguments);
    if (!answer.isSuccess()) {
        // No host serves the channel on this system: the call is lost and the
        // caller goes on without its result.
        MLog::d(QStringLiteral("NativeMethodChannel 》》》") + QString::fromStdString(method) +
                (answer.isNotImplemented() ? QStringLiteral(" : not implemented")
                                           : QStringLiteral(" : ") + QString::fromStdString(answer.errorCode) +
                                                 QLatin1Char(' ') + QString::fromStdString(answer.errorMessage)));
    }
    co_return answer;
}

// False covers a failed call, an answer of another type and a plain false; the caller cannot tell
// them apart.
QCoro::Task<bool> NativeMethodChannel::callForFlag(std::string method)
{
    // Held in a named variable because the pointer taken from it next points into its result.
    const zv::MethodResponse answer = co_await call(std::move(method));
    const bool* flag = answer.isSuccess() ? answer.result.getIf<bool>() : nullptr;
    co_return flag != nullptr&&* flag;
}

// None means a failed call or an answer that is no text; an empty text from the host still comes
// back as a text.
QCoro::Task<std::optional<QString>> NativeMethodChannel::callForText(std::string method)
{
    const zv::MethodResponse answer = co_await call(std::move(method));
    const std::string* text = answer.isSuccess() ? answer.result.textValue() : nullptr;
    if (text == nullptr) co_return std::nullopt;
    co_return QString::fromStdString(*text);
}

QCoro::Task<void> NativeMethodChannel::saveAccessToken(QString token)
{
    // The answer is not looked at: a failure shows in the log and the caller goes on. The other
    // calls here that yield void work the same way.
    co_await call("saveAccessToken", zv::EncodableValue(token.toStdString()));
}

QCoro::Task<void> NativeMethodChannel::saveShopId(QString shopId)
{
    co_await call("saveShopId", zv::EncodableValue(shopId.toStdString()));
}

QCoro::Task<bool> NativeMethodChannel::isSupportDoubleScreen()
{
    co_return co_await callForFlag("isSupportDoubleScreen");
}

QCoro::Task<bool> NativeMethodChannel::checkPresentationPermission()
{
    co_return co_await callForFlag("checkPresentationPermission");
}

QCoro::Task<bool> NativeMethodChannel::getShowSubScreenStatus()
{
    co_return co_await callForFlag("getShowSubScreenStatus");
}

QCoro::Task<void> NativeMethodChannel::setSubScreenDirection(QString direction)
{
    co_await call("setSubScreenDirection", zv::EncodableValue(direction.toStdString()));
}

QCoro::Task<void> NativeMethodChannel::stopSubScreenService()
{
    co_await call("stopSubScreenService");
}

QCoro::Task<bool> NativeMethodChannel::startSubScreenService()
{
    co_return co_await callForFlag("startSubScreenService");
}

QCoro::Task<void> NativeMethodChannel::showSubScreen()
{
    co_await call("showSubScreen");
}

QCoro::Task<void> NativeMethodChannel::dispatchBusinessMessageToSubScreen(QString message)
{
    co_await dispatchBusinessTextToSubScreen(message.toStdString());
}

QCoro::Task<void> NativeMethodChannel::dispatchBusinessTextToSubScreen(std::string message)
{
    // Where no host serves the display calls, or no display is connected,
    // the message is dropped anyway: it is not encoded for the channel.
    if (m_display->noHost || m_display->away) co_return;
    // The local shared pointer keeps the state alive while the answer is awaited, even if the
    // channel is destroyed meanwhile.
    const std::shared_ptr<DisplayState> display = m_display;
    // Remembered to judge the answer later: if the message left at count 2 and the display
    // reconnected at 3, a late false must not mark the new connection as away.
    const int connections = display->connections;
    const zv::MethodResponse answer =
        co_await call("dispatchBusinessMessageToSubScreen", zv::EncodableValue(std::move(message)));
    if (answer.isNotImplemented()) {
        // Stays set for this channel: a later connection report resets away alone.
        display->noHost = true;
    } else if (const bool* taken = answer.result.getIf<bool>();
               taken && !*taken && display->connections == connections) {
        // The host answered false, so messages are skipped until onSubScreenConnected arrives. An
        // error or an answer that is no bool leaves the state unchanged.
        display->away = true;
    }
}

// Does the same as dispatchBusinessTextToSubScreen() without a coroutine: the caller goes on at
// once and the answer is handled in the callback.
void NativeMethodChannel::sendDisplayText(std::string_view message)
{
    if (m_display->noHost || m_display->away) return;
    const std::shared_ptr<DisplayState> display = m_display;
    const int connections = display->connections;
    // The callback captures the shared state and the count, but not this, so it may run after the
    // channel is gone.
    _platform.invokeMethodWithText(
        "dispatchBusinessMessageToSubScreen", message,
        std::make_unique<zv::MethodResponseFunction>([display, connections](const zv::MethodResponse& answer) {
            if (answer.isNotImplemented()) {
                MLog::d(
                    QStringLiteral("NativeMethodChannel 》》》dispatchBusinessMessageToSubScreen : not implemented"));
                display->noHost = true;
            } else if (const bool* taken = answer.result.getIf<bool>();
                       taken && !*taken && display->connections == connections) {
                display->away = true;
            } else if (answer.isError()) {
                // Logged here because this path does not pass through call(), which logs failures
                // for the others.
                MLog::d(QStringLiteral("NativeMethodChannel 》》》dispatchBusinessMessageToSubScreen : ") +
                        QString::fromStdString(answer.errorCode) + QLatin1Char(' ') +
                        QString::fromStdString(answer.errorMessage));
            }
        }));
}

QCoro::Task<std::optional<QString>> NativeMethodChannel::scaleTare()
{
    co_return co_await callForText("scaleTare");
}

QCoro::Task<std::optional<QString>> NativeMethodChannel::scaleClearZero()
{
    co_return co_await callForText("scaleClearZero");
}

QCoro::Task<std::optional<QString>> NativeMethodChannel::initAiSdk()
{
    co_return co_await callForText("initAiSdk");
}

QCoro::Task<void> NativeMethodChannel::syncGoodsAndLearn(QString goodsJson)
{
    MLog::d(QStringLiteral("根据ai商品信息学习 = ") + goodsJson);
    co_await call("syncGoodsAndLearn", zv::EncodableValue(goodsJson.toStdString()));
}

QCoro::Task<void> NativeMethodChannel::startTextToSpeech(QString message)
{
    // Sent as a map with the key "message", unlike the calls above, which pass their text bare.
    const zv::EncodableMap arguments{{zv::EncodableValue("message"), zv::EncodableValue(message.toStdString())}};
    co_await call("startTextToSpeech", zv::EncodableValue(arguments));
}
