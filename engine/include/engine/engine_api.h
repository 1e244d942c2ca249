// C API of the engine that hosts the application logic ("app").
#ifndef ZARVEK_ENGINE_API_H
#define ZARVEK_ENGINE_API_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define ZV_ENGINE_EXPORT __declspec(dllexport)
#else
#define ZV_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

// Runs the engine: loads "app" from data_folder, starts its entry with the
// initial route name and runs the event loop. Returns the exit code.
ZV_ENGINE_EXPORT int ZvEngineRun(const char* data_folder, const char* route, int argc, const char** argv);

#ifdef __cplusplus
}
#endif

#endif
