/*
 * Keeps one PluginRegistrar, with its messenger and plug-ins, for each engine registrar asked for,
 * in a map that getRegistrar fills on demand. An entry goes when the engine reports its registrar
 * destroyed; reset drops them all.
 */
#include "engine/plugin_registrar.h"

namespace zv {

PluginRegistrar::PluginRegistrar(ZvPluginRegistrarRef registrar)
    : registrar_(registrar), messenger_(std::make_unique<BinaryMessengerImpl>(ZvPluginRegistrarGetMessenger(registrar)))
{
}

// Pops from the back, so the last added plug-in goes first; a vector's own destructor promises no
// order.
PluginRegistrar::~PluginRegistrar()
{
    // Plug-ins go before the messenger whose handlers they set.
    while (!plugins_.empty()) plugins_.pop_back();
}

ZvViewRef PluginRegistrar::view() const
{
    return ZvPluginRegistrarGetView(registrar_);
}

void PluginRegistrar::addPlugin(std::unique_ptr<Plugin> plugin)
{
    if (plugin) plugins_.push_back(std::move(plugin));
}

PluginRegistrarManager& PluginRegistrarManager::getInstance()
{
    static PluginRegistrarManager instance;
    return instance;
}

PluginRegistrar* PluginRegistrarManager::getRegistrar(ZvPluginRegistrarRef registrar)
{
    if (!registrar) return nullptr;
    auto found = registrars_.find(registrar);
    if (found != registrars_.end()) return found->second.get();
    ZvPluginRegistrarSetDestructionHandler(registrar, &PluginRegistrarManager::onRegistrarDestroyed);
    auto created = std::make_unique<PluginRegistrar>(registrar);
    // Taken before the move empties created. The map owns the object, so the pointer holds until
    // its entry is removed.
    PluginRegistrar* result = created.get();
    registrars_.emplace(registrar, std::move(created));
    return result;
}

void PluginRegistrarManager::reset()
{
    // Handlers are withdrawn first, so a registrar the engine destroys later makes no call back
    // here.
    for (const auto& entry : registrars_) ZvPluginRegistrarSetDestructionHandler(entry.first, nullptr);
    registrars_.clear();
}

void PluginRegistrarManager::onRegistrarDestroyed(ZvPluginRegistrarRef registrar)
{
    auto& registrars = getInstance().registrars_;
    auto found = registrars.find(registrar);
    if (found == registrars.end()) return;
    // Moved out so that the plug-ins' destructors run at the end of the function, when the map no
    // longer holds the entry.
    std::unique_ptr<PluginRegistrar> dying = std::move(found->second);
    registrars.erase(found);
}

}  // namespace zv
