/*
 * Builds, starts and tears down an engine for a host that uses the C API. Creation copies the
 * host's properties, loads the app library, checks its default entry and then makes the message
 * hub. Starting only queues the app's entry on the loop, with a launch record that points into the
 * engine's own strings. Plug-in registrars are made on demand, one for each name, and belong to
 * the engine. Destruction goes through registrars, hub, library handle and state in that order,
 * because the earlier ones may still use the later ones.
 */
#include "engine_internal.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QLibrary>
#include <QMetaObject>

#include <algorithm>
#include <cstdio>

namespace {

QLibrary* appLibraryOf(ZvEngineRef engine)
{
    return static_cast<QLibrary*>(engine->appLibrary);
}

ZvAppEntryPoint resolveEntry(ZvEngineRef engine, const char* entryPoint)
{
    QLibrary* library = appLibraryOf(engine);
    if (!library) return nullptr;
    const char* name = entryPoint && *entryPoint ? entryPoint : ZV_APP_DEFAULT_ENTRY_POINT;
    return reinterpret_cast<ZvAppEntryPoint>(library->resolve(name));
}

}  // namespace

ZvEngineRef ZvEngineCreate(const ZvEngineProperties* properties)
{
    if (!properties) return nullptr;
    auto engine = std::make_unique<ZvEngineState>();
    engine->assetsPath = properties->assets_path ? properties->assets_path : "";
    engine->icuDataPath = properties->icu_data_path ? properties->icu_data_path : "";
    engine->appPath = properties->app_path ? properties->app_path : "";
    engine->initialRoute = properties->initial_route ? properties->initial_route : ZV_APP_DEFAULT_ROUTE;
    for (int i = 0; i < properties->entry_argument_count; ++i) {
        const char* argument = properties->entry_arguments ? properties->entry_arguments[i] : nullptr;
        engine->arguments.emplace_back(argument ? argument : "");
    }
    // The pointers are taken in a second pass because growing the vector of strings moves them,
    // and short strings keep their characters inside the object. The arguments must not change
    // from here on.
    for (const std::string& argument : engine->arguments) engine->argumentPointers.push_back(argument.c_str());

    // Without an app path the engine still gets a hub for messages, but zvEngineStart then fails,
    // as no entry resolves.
    if (!engine->appPath.empty()) {
        const QString path = QString::fromUtf8(engine->appPath.c_str());
        if (!QFileInfo(path).isFile()) {
            std::fprintf(stderr, "engine: the app library %s does not exist\n", engine->appPath.c_str());
            return nullptr;
        }
        auto* library = new QLibrary(path);
        if (!library->load()) {
            std::fprintf(stderr, "engine: cannot load the app: %s\n", qPrintable(library->errorString()));
            delete library;
            return nullptr;
        }
        // Stored before the check because resolveEntry reads it from the engine. The state holds a
        // plain void pointer and does not free it, so the failure path deletes the handle itself.
        engine->appLibrary = library;
        if (!resolveEntry(engine.get(), nullptr)) {
            std::fprintf(stderr, "engine: the app has no entry %s\n", ZV_APP_DEFAULT_ENTRY_POINT);
            // The library stays loaded (unloading code that may have run is not
            // safe); deleting its handle does not unload it.
            delete library;
            return nullptr;
        }
    }
    engine->hub = std::make_unique<MessageHub>();
    return engine.release();
}

bool zvEngineStart(ZvEngineRef engine, const char* entryPoint, ZvViewState* view)
{
    if (!engine || engine->running) return false;
    ZvAppEntryPoint entry = resolveEntry(engine, entryPoint);
    if (!entry) return false;
    // Set when the start is queued, not when the entry runs, so a second start is refused even
    // within the same turn.
    engine->running = true;
    engine->view = view;
    // With the hub as its context, the queued call is dropped if the hub is destroyed before the
    // loop gets to it, so the lambda does not see a freed engine. A nonzero code is logged and
    // leaves the engine marked as running.
    QMetaObject::invokeMethod(
        engine->hub.get(),
        [engine, entry] {
            ZvAppLaunchInfo info{};
            info.struct_size = sizeof(info);
            info.initial_route = engine->initialRoute.c_str();
            info.argument_count = static_cast<int>(engine->argumentPointers.size());
            info.arguments = engine->argumentPointers.data();
            info.messenger = engine->hub->end(MessengerSide::app);
            info.view = engine->view;
            const int code = entry(&info);
            if (code != 0) qWarning("engine: the app's entry returned %d", code);
        },
        Qt::QueuedConnection);
    return true;
}

bool ZvEngineRun(ZvEngineRef engine, const char* entry_point)
{
    return zvEngineStart(engine, entry_point, nullptr);
}

bool ZvEngineDestroy(ZvEngineRef engine)
{
    if (!engine) return false;
    // Plug-ins go first, newest first, while the messenger still works.
    while (!engine->registrars.empty()) {
        // Taken out of the list before its callback runs, so the callback may add registrars; the
        // loop ends only when none are left.
        std::unique_ptr<ZvPluginRegistrarState> registrar = std::move(engine->registrars.back());
        engine->registrars.pop_back();
        if (registrar->onDestroyed) registrar->onDestroyed(registrar.get());
    }
    engine->hub.reset();
    // The app's code stays loaded (it outlives its widgets); only the handle
    // goes, which does not unload it.
    delete appLibraryOf(engine);
    delete engine;
    return true;
}

void ZvEngineReloadSystemFonts(ZvEngineRef engine)
{
    if (!engine || !engine->view || !engine->view->widget) return;
    QWidget* root = engine->view->widget;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        QEvent change(QEvent::ApplicationFontChange);
        QCoreApplication::sendEvent(widget, &change);
    }
}

// Asking again with the same name gives the same registrar. The list holds owning pointers, so a
// registrar keeps its address when the list grows, and the reference stays good until
// ZvEngineDestroy.
ZvPluginRegistrarRef ZvEngineGetPluginRegistrar(ZvEngineRef engine, const char* plugin_name)
{
    if (!engine || !plugin_name) return nullptr;
    auto found = std::find_if(engine->registrars.begin(), engine->registrars.end(),
                              [plugin_name](const auto& registrar) { return registrar->name == plugin_name; });
    if (found != engine->registrars.end()) return found->get();
    auto registrar = std::make_unique<ZvPluginRegistrarState>();
    registrar->name = plugin_name;
    registrar->engine = engine;
    engine->registrars.push_back(std::move(registrar));
    return engine->registrars.back().get();
}

ZvMessengerRef ZvEngineGetMessenger(ZvEngineRef engine)
{
    return engine ? engine->hub->end(MessengerSide::host) : nullptr;
}

ZvMessengerRef ZvEngineGetAppMessenger(ZvEngineRef engine)
{
    return engine ? engine->hub->end(MessengerSide::app) : nullptr;
}

ZvMessengerRef ZvPluginRegistrarGetMessenger(ZvPluginRegistrarRef registrar)
{
    return registrar ? ZvEngineGetMessenger(registrar->engine) : nullptr;
}

// Null before the start and for an engine started by ZvEngineRun, which has no view.
ZvViewRef ZvPluginRegistrarGetView(ZvPluginRegistrarRef registrar)
{
    return registrar ? registrar->engine->view : nullptr;
}

void ZvPluginRegistrarSetDestructionHandler(ZvPluginRegistrarRef registrar,
                                            ZvPluginRegistrarDestructionCallback callback)
{
    if (registrar) registrar->onDestroyed = callback;
}

const char* ZvPluginRegistrarGetName(ZvPluginRegistrarRef registrar)
{
    return registrar ? registrar->name.c_str() : nullptr;
}
