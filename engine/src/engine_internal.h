// Internal state behind the engine's C API references.
#ifndef ZARVEK_ENGINE_INTERNAL_H
#define ZARVEK_ENGINE_INTERNAL_H

#include "engine/engine_api.h"
#include "message_hub.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

struct ZvPluginRegistrarState
{
    std::string name;
    ZvEngineRef engine = nullptr;
    ZvPluginRegistrarDestructionCallback onDestroyed = nullptr;
};

struct ZvViewState
{
    QPointer<QWidget> widget;
};

struct ZvEngineState
{
    std::unique_ptr<MessageHub> hub;
    std::string assetsPath;
    std::string icuDataPath;
    std::string appPath;
    std::string initialRoute;
    std::vector<std::string> arguments;
    std::vector<const char*> argumentPointers;
    void* appLibrary =
        nullptr;  // the engine's QLibrary handle; the library stays loaded: the app's code outlives its widgets
    bool running = false;
    ZvViewState* view = nullptr;  // set while a view controller owns the engine
    std::vector<std::unique_ptr<ZvPluginRegistrarState>> registrars;
};

struct ZvViewControllerState
{
    ZvEngineRef engine = nullptr;
    ZvViewState view;
};

// Runs the app's entry on the next turn of the loop.
bool zvEngineStart(ZvEngineRef engine, const char* entryPoint, ZvViewState* view);

#endif
