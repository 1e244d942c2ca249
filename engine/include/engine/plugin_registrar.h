// A plug-in's view of the engine: its messenger, the engine's view, and the
// plug-in objects it keeps alive until the engine ends.
#ifndef ZARVEK_ENGINE_PLUGIN_REGISTRAR_H
#define ZARVEK_ENGINE_PLUGIN_REGISTRAR_H

#include "engine/binary_messenger.h"
#include "engine/client_visibility.h"
#include "engine/engine_api.h"

#include <map>
#include <memory>
#include <vector>

ZV_CLIENT_BEGIN

namespace zv {

// Base of a plug-in object that a registrar owns.
class Plugin
{
public:
    virtual ~Plugin() = default;
};

class PluginRegistrar
{
public:
    explicit PluginRegistrar(ZvPluginRegistrarRef registrar);
    virtual ~PluginRegistrar();
    PluginRegistrar(const PluginRegistrar&) = delete;
    PluginRegistrar& operator=(const PluginRegistrar&) = delete;

    BinaryMessenger* messenger() { return messenger_.get(); }
    // The engine's view, or NULL while it has none.
    ZvViewRef view() const;
    ZvPluginRegistrarRef registrar() const { return registrar_; }

    // The registrar owns the plug-in from now on.
    void addPlugin(std::unique_ptr<Plugin> plugin);

private:
    ZvPluginRegistrarRef registrar_;
    std::unique_ptr<BinaryMessengerImpl> messenger_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

// One C++ registrar per engine registrar, destroyed when the engine destroys
// its registrar.
class PluginRegistrarManager
{
public:
    static PluginRegistrarManager& getInstance();

    PluginRegistrar* getRegistrar(ZvPluginRegistrarRef registrar);

    // Drops every registrar (for a module that unloads).
    void reset();

private:
    static void onRegistrarDestroyed(ZvPluginRegistrarRef registrar);

    std::map<ZvPluginRegistrarRef, std::unique_ptr<PluginRegistrar>> registrars_;
};

}  // namespace zv

ZV_CLIENT_END

#endif
