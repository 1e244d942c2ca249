/*
 * Walks one fixed table in order and hands each plug-in that has a registration function a
 * registrar obtained from the engine under its name. The main window does this once its engine and
 * view exist, before it shows the view as its content.
 */
#include "native_plugins.h"

#include "corvane/corvane_plugin.h"

#include <array>

#if defined(_WIN32)
// The registration exports of the published plug-in libraries.
extern "C" {
__declspec(dllimport) void NetworkConnectivityRegisterWithRegistrar(ZvPluginRegistrarRef registrar);
__declspec(dllimport) void FileDialogsRegisterWithRegistrar(ZvPluginRegistrarRef registrar);
__declspec(dllimport) void TextToSpeechRegisterWithRegistrar(ZvPluginRegistrarRef registrar);
__declspec(dllimport) void PermissionsRegisterWithRegistrar(ZvPluginRegistrarRef registrar);
__declspec(dllimport) void DeviceIdentifierRegisterWithRegistrar(ZvPluginRegistrarRef registrar);
__declspec(dllimport) void UsbRegisterWithRegistrar(ZvPluginRegistrarRef registrar);
__declspec(dllimport) void ScreenInformationRegisterWithRegistrar(ZvPluginRegistrarRef registrar);
__declspec(dllimport) void UrlLauncherRegisterWithRegistrar(ZvPluginRegistrarRef registrar);
__declspec(dllimport) void WindowManagerRegisterWithRegistrar(ZvPluginRegistrarRef registrar);
}
// Both forms take the same two arguments, so the table is written once. The other form drops the
// function's name in the preprocessor, which is why the imports above need no counterpart there.
#define ZARVEK_PLUGIN(name, registration)                                                                              \
    {                                                                                                                  \
        name, &registration                                                                                            \
    }
#else
// Elsewhere the engine serves these services itself; their places in the
// order are kept for the platform where they are libraries.
#define ZARVEK_PLUGIN(name, registration)                                                                              \
    {                                                                                                                  \
        name, nullptr                                                                                                  \
    }
#endif

namespace host {

namespace {

// The first row is written without the macro, so its function is registered on every platform. The
// 10 must follow the rows: an eleventh would not compile.
const std::array<NativePlugin, 10> kPlugins{{
    {"Corvane", &CorvaneRegisterWithRegistrar},
    ZARVEK_PLUGIN("NetworkConnectivity", NetworkConnectivityRegisterWithRegistrar),
    ZARVEK_PLUGIN("FileDialogs", FileDialogsRegisterWithRegistrar),
    ZARVEK_PLUGIN("TextToSpeech", TextToSpeechRegisterWithRegistrar),
    ZARVEK_PLUGIN("Permissions", PermissionsRegisterWithRegistrar),
    ZARVEK_PLUGIN("DeviceIdentifier", DeviceIdentifierRegisterWithRegistrar),
    ZARVEK_PLUGIN("Usb", UsbRegisterWithRegistrar),
    ZARVEK_PLUGIN("ScreenInformation", ScreenInformationRegisterWithRegistrar),
    ZARVEK_PLUGIN("UrlLauncher", UrlLauncherRegisterWithRegistrar),
    ZARVEK_PLUGIN("WindowManager", WindowManagerRegisterWithRegistrar),
}};

}  // namespace

std::span<const NativePlugin> nativePlugins()
{
    // The view refers to the static table and stays valid while the program runs. Off Windows nine
    // of its ten entries hold a null function, so test it before a call.
    return kPlugins;
}

void registerNativePlugins(ZvEngineRef engine)
{
    for (const NativePlugin& plugin : kPlugins) {
        // Skipped before the engine is asked, so no registrar is requested for a name that has
        // nothing to register.
        if (plugin.registerWithRegistrar == nullptr) continue;
        plugin.registerWithRegistrar(ZvEngineGetPluginRegistrar(engine, plugin.registrarName));
    }
}

}  // namespace host
