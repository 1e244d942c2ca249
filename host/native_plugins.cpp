#include "native_plugins.h"

#include "corvane/corvane_plugin.h"

#include <array>

namespace host {

namespace {

constexpr std::array<NativePlugin, 10> kPlugins{{
    {"Corvane", &CorvaneRegisterWithRegistrar},
    // On this platform the engine serves these services itself; their places
    // in the order are kept for the platforms where they are libraries.
    {"NetworkConnectivity", nullptr},
    {"FileDialogs", nullptr},
    {"TextToSpeech", nullptr},
    {"Permissions", nullptr},
    {"DeviceIdentifier", nullptr},
    {"Usb", nullptr},
    {"ScreenInformation", nullptr},
    {"UrlLauncher", nullptr},
    {"WindowManager", nullptr},
}};

} // namespace

std::span<const NativePlugin> nativePlugins()
{
    return kPlugins;
}

void registerNativePlugins(ZvEngineRef engine)
{
    for (const NativePlugin& plugin : kPlugins) {
        if (plugin.registerWithRegistrar == nullptr) continue;
        plugin.registerWithRegistrar(ZvEngineGetPluginRegistrar(engine, plugin.registrarName));
    }
}

} // namespace host
