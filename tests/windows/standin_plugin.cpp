// A stand-in for one of the published plug-in libraries that the host
// registers after the update plug-in. Its registration sets a channel named
// after its registrar, so the stand-in engine records when it was registered.
#include "engine/engine_api.h"

namespace {

void answerNothing(ZvMessengerRef messenger, const ZvMessengerMessage* message, void*)
{
    ZvMessengerSendResponse(messenger, message->response_handle, nullptr, 0);
}

}  // namespace

extern "C" __declspec(dllexport) void ZARVEK_STANDIN_EXPORT(ZvPluginRegistrarRef registrar)
{
    ZvMessengerSetCallback(ZvPluginRegistrarGetMessenger(registrar), ZvPluginRegistrarGetName(registrar),
                           &answerNothing, nullptr);
}
