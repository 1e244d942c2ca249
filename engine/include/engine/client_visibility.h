// The client wrapper is compiled into every module that uses it (the app and
// each plug-in); its symbols stay inside that module so that two modules in
// one process never bind to each other's copy.
#ifndef ZARVEK_ENGINE_CLIENT_VISIBILITY_H
#define ZARVEK_ENGINE_CLIENT_VISIBILITY_H

#if defined(__GNUC__) && !defined(_WIN32)
#define ZV_CLIENT_BEGIN _Pragma("GCC visibility push(hidden)")
#define ZV_CLIENT_END _Pragma("GCC visibility pop")
#else
#define ZV_CLIENT_BEGIN
#define ZV_CLIENT_END
#endif

#endif
