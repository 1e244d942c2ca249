// The main window's client of the channel "main_native_channel", on which the
// application talks to a native host: customer-display messages and service
// commands, the session token and shop id, scale and AI-recognition commands,
// native speech; and the host's reports of the scale weight, AI results, the
// AI switch and the AI plug-in's state.
//
// A host may serve the channel or not. A call that nobody handles is answered
// "not implemented"; every outgoing operation then ends quietly with its
// empty result (false, no text), so its caller carries on.
#ifndef ZARVEK_NATIVE_METHOD_CHANNEL_H
#define ZARVEK_NATIVE_METHOD_CHANNEL_H

#include "engine/client_visibility.h"
#include "engine/encodable_value.h"
#include "engine/method_channel.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <string_view>

class NativeStateController;

// Private to the module, like the engine client types it holds.
ZV_CLIENT_BEGIN

class NativeMethodChannel
{
public:
    static constexpr const char* kChannelName = "main_native_channel";

    // Receives the arguments of a host call.
    using ArgumentsCallback = std::function<void(const zv::EncodableValue& arguments)>;

    // The one client; the first call creates it and installs the handler of
    // the host's calls.
    static NativeMethodChannel& getInstance();

    void setOnAiRecognitionCallback(ArgumentsCallback callback);
    void seOnWeightInfoChangedCallback(ArgumentsCallback callback);

    QCoro::Task<void> saveAccessToken(QString token);
    QCoro::Task<void> saveShopId(QString shopId);
    QCoro::Task<bool> isSupportDoubleScreen();
    QCoro::Task<bool> checkPresentationPermission();
    QCoro::Task<bool> getShowSubScreenStatus();
    // "0" landscape, "1" portrait.
    QCoro::Task<void> setSubScreenDirection(QString direction);
    QCoro::Task<void> stopSubScreenService();
    QCoro::Task<bool> startSubScreenService();
    QCoro::Task<void> showSubScreen();
    // The JSON text of a customer-display message. Once a call was answered
    // "not implemented" (no host serves the channel) the messages are dropped
    // here, before they are encoded for the channel; so are they once the host
    // answered that no display took one, until it reports a display connected.
    QCoro::Task<void> dispatchBusinessMessageToSubScreen(QString message);
    // The same from its UTF-8 text, as a long cart message is written.
    QCoro::Task<void> dispatchBusinessTextToSubScreen(std::string message);
    // The same, encoded for the channel from the text where it lies (the
    // caller keeps its buffer for the next message); the answer is taken as
    // above, whenever it comes.
    void sendDisplayText(std::string_view message);
    // No host served a display message of this client.
    bool noDisplayHost() const { return m_display->noHost; }
    // The host said no display is connected, and has not reported one since.
    bool displayAway() const { return m_display->away; }
    QCoro::Task<std::optional<QString>> scaleTare();
    QCoro::Task<std::optional<QString>> scaleClearZero();
    QCoro::Task<std::optional<QString>> initAiSdk();
    // The JSON text of a goods map.
    QCoro::Task<void> syncGoodsAndLearn(QString goodsJson);
    QCoro::Task<void> startTextToSpeech(QString message);

    // Handles one call of the host (what the installed handler runs).
    zv::MethodResponse handleMethodCall(const zv::MethodCall& call);

    // Drops the client and its handler, as at program start. For tests.
    static void resetForTesting();

private:
    NativeMethodChannel();
    static NativeMethodChannel* _internal();

    // Calls a method and gives its answer; a failed call is logged and answers
    // what it failed with.
    QCoro::Task<zv::MethodResponse> call(std::string method, zv::EncodableValue arguments = {});
    QCoro::Task<bool> callForFlag(std::string method);
    QCoro::Task<std::optional<QString>> callForText(std::string method);

    zv::MethodChannel _platform;
    ArgumentsCallback m_onAiRecognition;
    ArgumentsCallback m_onWeightInfoChanged;
    QPointer<NativeStateController> nativeStateController;
    // Held by the calls in flight too: the client may be gone when an answer comes.
    struct DisplayState
    {
        bool noHost = false;
        bool away = false;
        // Displays connected so far: an answer sent before the last one
        // connected does not put it away.
        int connections = 0;
    };
    std::shared_ptr<DisplayState> m_display = std::make_shared<DisplayState>();
};

// The text of a channel value for the log.
QString encodableText(const zv::EncodableValue& value);

ZV_CLIENT_END

#endif
