// The customer display's end of the channel "sub_screen_method_channel": the
// host relays the main window's cart and settlement messages to it as
// "dispatchMessage", and answers what the display asks (orientation, session
// token, current shop, video proxy). What arrives is posted on the display's
// own event bus.
#ifndef ZARVEK_NATIVE_METHOD_CHANNEL_FRO_SUB_SCREEN_H
#define ZARVEK_NATIVE_METHOD_CHANNEL_FRO_SUB_SCREEN_H

#include "engine/client_visibility.h"
#include "engine/encodable_value.h"
#include "engine/method_channel.h"

#include "models/cashier_model.h"
#include "routes/subscreen/cart_message_reader.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <string_view>

ZV_CLIENT_BEGIN

class NativeMethodChannelFroSubScreen
{
public:
    static constexpr const char* kChannelName = "sub_screen_method_channel";

    // The one client of the display's process; the first call creates it.
    static NativeMethodChannelFroSubScreen& getInstance();

    // Installs the handler of the host's calls.
    void init();

    // One call of the host: "dispatchMessage" with the JSON text of a message
    // is decoded and posted; an argument that cannot be decoded is answered
    // with an error and posts nothing; every other call answers null.
    zv::MethodResponse platformCallHandler(const zv::MethodCall& call);
    // The same for a call whose argument is a text, read where it lies.
    zv::MethodResponse platformTextCall(std::string_view method, std::string_view text);
    // Posts the event of the message's code; false when nothing was posted
    // (a cart or settlement message without payload, an unknown code).
    // Throws when the payload is not a record of its kind.
    bool dispatchMessage(const SubScreenMessage& message);

    // The host's answers; none when the call failed or brought no value of its kind.
    QCoro::Task<std::optional<int64_t>> subScreenUiDirection();
    QCoro::Task<std::optional<QString>> getAccessToken();
    QCoro::Task<std::optional<QString>> getCurrentShopId();
    QCoro::Task<std::optional<QString>> getVideoProxyUrl(QString url);

    // Drops the client and its handler. For tests.
    static void resetForTesting();

private:
    NativeMethodChannelFroSubScreen();
    QCoro::Task<zv::MethodResponse> call(std::string method, zv::EncodableValue arguments = {});
    QCoro::Task<std::optional<QString>> callForText(std::string method, zv::EncodableValue arguments = {});

    zv::MethodChannel _platform;
    // The cart messages, each read with what the one before it brought.
    CartMessageReader m_carts;
};

ZV_CLIENT_END

#endif
