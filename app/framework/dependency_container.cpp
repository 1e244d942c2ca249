/*
 * Holds registered objects in one map keyed by type and tag, owns them and calls the controller
 * hooks. Direct puts start a controller at once; lazy ones wait for the first lookup. Removal by
 * replacement, by key, by route or by reset takes the entry out of the map first and then closes
 * and deletes the object, so hooks may themselves use the container.
 */
#include "framework/dependency_container.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct Entry
{
    // Null while a lazy registration has not been made.
    void* instance = nullptr;
    Controller* controller = nullptr;
    std::function<void()> destroy;
    std::function<void*()> make;  // lazy registration not yet made
    bool permanent = false;
    quint64 route = 0;
    quint64 order = 0;
};

using Key = std::pair<std::type_index, QString>;

std::map<Key, Entry>& entries()
{
    static std::map<Key, Entry> map;
    return map;
}

quint64 nextOrder = 1;
std::function<quint64()>& routeProvider()
{
    static std::function<quint64()> provider;
    return provider;
}

void startController(Controller* controller)
{
    if (!controller) return;
    controller->onInit();
    QPointer<Controller> guard(controller);
    // Bound to the controller, so one deleted before the next turn gets no onReady.
    QTimer::singleShot(0, controller, [guard] {
        if (guard) guard->onReady();
    });
}

void destroyEntry(Entry& entry)
{
    // A lazy entry that was never looked up has nothing to close or delete.
    if (!entry.instance) return;
    if (entry.controller) entry.controller->onClose();
    auto destroy = std::move(entry.destroy);
    entry.instance = nullptr;
    entry.controller = nullptr;
    if (destroy) destroy();
}

}  // namespace

void Di::setCurrentRouteProvider(std::function<quint64()> provider)
{
    routeProvider() = std::move(provider);
}

quint64 Di::currentRoute()
{
    return routeProvider() ? routeProvider()() : 0;
}

void Di::insert(std::type_index type, const PutOptions& options, void* instance, Controller* controller,
                std::function<void()> destroy)
{
    const Key key{type, options.tag};
    auto& map = entries();
    if (auto it = map.find(key); it != map.end()) {
        Entry old = std::move(it->second);
        map.erase(it);
        destroyEntry(old);
    }
    Entry entry;
    entry.instance = instance;
    entry.controller = controller;
    entry.destroy = std::move(destroy);
    entry.permanent = options.permanent;
    entry.route = options.route ? options.route : currentRoute();
    entry.order = nextOrder++;
    map.emplace(key, std::move(entry));
    // Started only once it is in the map, so onInit can already find its own object.
    startController(controller);
}

void Di::insertLazy(std::type_index type, const PutOptions& options, std::function<Made()> factory)
{
    const Key key{type, options.tag};
    auto& map = entries();
    if (map.count(key)) return;  // an existing object wins over a later factory
    Entry entry;
    entry.permanent = options.permanent;
    // The object belongs to the route of its registration, even if another is current when it is
    // made.
    entry.route = options.route ? options.route : currentRoute();
    entry.order = nextOrder++;
    entry.make = [key, factory = std::move(factory)]() -> void* {
        Made made = factory();
        auto& e = entries().at(key);
        e.instance = made.instance;
        e.controller = made.controller;
        e.destroy = std::move(made.destroy);
        // This destroys the running lambda itself, so the lines below may use locals but no
        // captures.
        e.make = nullptr;
        startController(made.controller);
        return made.instance;
    };
    map.emplace(key, std::move(entry));
}

void* Di::lookup(std::type_index type, const QString& tag)
{
    auto& map = entries();
    auto it = map.find(Key{type, tag});
    if (it == map.end()) return nullptr;
    if (!it->second.instance && it->second.make) return it->second.make();
    return it->second.instance;
}

bool Di::contains(std::type_index type, const QString& tag)
{
    // True also for a lazy registration whose object is not made yet.
    return entries().count(Key{type, tag}) > 0;
}

bool Di::erase(std::type_index type, const QString& tag, bool force)
{
    auto& map = entries();
    auto it = map.find(Key{type, tag});
    if (it == map.end()) return false;
    if (it->second.permanent && !force) return false;
    Entry entry = std::move(it->second);
    map.erase(it);
    destroyEntry(entry);
    return true;
}

void Di::onRouteRemoved(quint64 route)
{
    if (!route) return;
    // Newest first, so a controller that found an older one in its onInit can
    // still reach it in its onClose.
    std::vector<std::pair<quint64, Key>> doomed;
    // Keys are gathered first, since an onClose may change the map and upset a walk over it.
    for (const auto& [key, entry] : entries()) {
        if (!entry.permanent && entry.route == route) doomed.push_back({entry.order, key});
    }
    std::sort(doomed.begin(), doomed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& item : doomed) {
        // Looked up again because an earlier onClose may have removed it.
        auto it = entries().find(item.second);
        if (it == entries().end()) continue;
        Entry entry = std::move(it->second);
        entries().erase(it);
        destroyEntry(entry);
    }
}

void Di::reset()
{
    // The newest is picked afresh each pass, so what an onClose registers meanwhile goes too:
    // orders 2, 5 and 9 go as 9, 5, 2, and a 10 added by the onClose of 9 goes before 5.
    while (!entries().empty()) {
        auto it = std::max_element(entries().begin(), entries().end(),
                                   [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
        Entry entry = std::move(it->second);
        entries().erase(it);
        destroyEntry(entry);
    }
}

int Di::count()
{
    return int(entries().size());
}
