#ifndef ZARVEK_CORVANE_PLUGIN_H
#define ZARVEK_CORVANE_PLUGIN_H

#include "engine/engine_api.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define CORVANE_EXPORT __declspec(dllexport)
#else
#define CORVANE_EXPORT __attribute__((visibility("default")))
#endif

// Registers the update plug-in (channel "auto_update") with the engine.
CORVANE_EXPORT void CorvaneRegisterWithRegistrar(ZvPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
