// The native plug-ins that the host registers with the engine.
#ifndef ZARVEK_HOST_NATIVE_PLUGINS_H
#define ZARVEK_HOST_NATIVE_PLUGINS_H

#include "engine/engine_api.h"

#include <span>

namespace host {

using PluginRegistration = void (*)(ZvPluginRegistrarRef registrar);

struct NativePlugin
{
    const char* registrarName;
    // None for the platform services that the engine serves in-process.
    PluginRegistration registerWithRegistrar;
};

// The plug-ins in the order of registration, the update plug-in first.
std::span<const NativePlugin> nativePlugins();

// Registers each plug-in with the registrar of its name.
void registerNativePlugins(ZvEngineRef engine);

}  // namespace host

#endif
