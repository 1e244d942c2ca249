// The update plug-in: answers the channel "auto_update" with the user's
// folders, the system and product versions, and the start of a file.
#ifndef ZARVEK_CORVANE_H
#define ZARVEK_CORVANE_H

#include "engine/method_channel.h"
#include "engine/plugin_registrar.h"

#include <memory>

namespace corvane {

inline constexpr const char* kChannelName = "auto_update";

class Corvane : public zv::Plugin
{
public:
    // Creates the plug-in, hands it to the registrar and answers the channel.
    static void registerWithRegistrar(zv::PluginRegistrar* registrar);

    // Answers one call, exactly once, before returning.
    void handleMethodCall(const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result);
};

}  // namespace corvane

#endif
