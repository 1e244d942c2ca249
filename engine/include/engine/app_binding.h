// The app's side of the engine: what the engine handed the app's entry, and
// the messenger every channel of the app uses.
#ifndef ZARVEK_ENGINE_APP_BINDING_H
#define ZARVEK_ENGINE_APP_BINDING_H

#include "engine/binary_messenger.h"
#include "engine/client_visibility.h"
#include "engine/engine_api.h"

#include <string>
#include <vector>

ZV_CLIENT_BEGIN

namespace zv {

class AppBinding
{
public:
    // Binds the app to its engine; called first by the app's entry.
    static void bind(const ZvAppLaunchInfo* info);
    // Binds only a messenger (an engine without view, as in tests).
    static void bindMessenger(ZvMessengerRef messenger);
    // Back to no engine: every call is answered "not implemented" at once.
    static void unbind();

    static BinaryMessenger& messenger();
    static const std::string& initialRouteName();
    static const std::vector<std::string>& entryArguments();
    // The view the app draws into; NULL without one.
    static ZvViewRef view();
};

}  // namespace zv

ZV_CLIENT_END

#endif
