/*
 * C API of the engine that hosts the application logic ("app").
 *
 * A host program creates an engine from a project (the data folder with the
 * app library, the assets and the entry arguments), wraps it in a view
 * controller whose view is a native widget, registers its plug-ins through
 * registrars looked up by name, and runs the platform's message loop. The app
 * and the plug-ins talk over the engine's binary messenger on named channels:
 * the app has one end of the messenger, the host and its plug-ins the other.
 *
 * Everything here runs on the one user-interface thread. Nothing in this
 * header depends on the toolkit that implements it, so host and plug-ins can
 * be built against it on any platform.
 */
#ifndef ZARVEK_ENGINE_API_H
#define ZARVEK_ENGINE_API_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define ZV_ENGINE_EXPORT __declspec(dllexport)
#else
#define ZV_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

typedef struct ZvEngineState* ZvEngineRef;
typedef struct ZvViewControllerState* ZvViewControllerRef;
typedef struct ZvViewState* ZvViewRef;
typedef struct ZvPluginRegistrarState* ZvPluginRegistrarRef;
typedef struct ZvMessengerState* ZvMessengerRef;
typedef struct ZvWindowState* ZvWindowRef;
/* Opaque token of one received message; answered exactly once. */
typedef struct ZvMessageResponseHandleState ZvMessageResponseHandle;

/* ---------------------------------------------------------------- platform */

/* Prepares the platform's user interface; call once before anything else.
 * Returns false when no user interface can be started. */
ZV_ENGINE_EXPORT bool ZvPlatformInitialize(int argc, const char* const* argv);

/* Runs the message loop until ZvPlatformPostQuit; returns its exit code. */
ZV_ENGINE_EXPORT int ZvPlatformRunMessageLoop(void);

/* Ends the message loop with the given code once the current message is done. */
ZV_ENGINE_EXPORT void ZvPlatformPostQuit(int exit_code);

/* Dots per inch of the monitor nearest to the point (physical pixels);
 * 96 is a scale of 100 %. */
ZV_ENGINE_EXPORT int ZvPlatformGetDpiForPoint(int x, int y);

/* Makes the engine's own output follow the process's standard streams again,
 * after the host attached a new console. */
ZV_ENGINE_EXPORT void ZvPlatformResyncOutputStreams(void);

/* ------------------------------------------------------------------ engine */

/* Name of the app's entry when the project names none. */
#define ZV_APP_DEFAULT_ENTRY_POINT "ZvAppMain"
/* Route the app starts with when the project names none. */
#define ZV_APP_DEFAULT_ROUTE "/"

typedef struct
{
    /* Folder of the app's assets. */
    const char* assets_path;
    /* Unicode data file; optional on platforms whose toolkit brings its own. */
    const char* icu_data_path;
    /* The app library. NULL or "" makes an engine without app: only its
     * messenger and registrars work (used to test plug-ins). */
    const char* app_path;
    /* Arguments handed to the app's entry, UTF-8. */
    int entry_argument_count;
    const char* const* entry_arguments;
    /* Initial route name handed to the app ("/" when NULL). */
    const char* initial_route;
} ZvEngineProperties;

/* Creates an engine from a project. The app library is loaded and its entry
 * looked up now; returns NULL (with a message on standard error) when the app
 * cannot be loaded. */
ZV_ENGINE_EXPORT ZvEngineRef ZvEngineCreate(const ZvEngineProperties* properties);

/* Starts the app without a view. entry_point NULL means the default entry.
 * The entry runs on the next turn of the message loop. Returns false when the
 * engine runs already or the entry is missing. */
ZV_ENGINE_EXPORT bool ZvEngineRun(ZvEngineRef engine, const char* entry_point);

/* Destroys an engine that no view controller owns: the registrars' plug-ins
 * first, then the messenger; every reply still owed is answered empty. */
ZV_ENGINE_EXPORT bool ZvEngineDestroy(ZvEngineRef engine);

/* Makes the app's widgets pick up a change of the system fonts. */
ZV_ENGINE_EXPORT void ZvEngineReloadSystemFonts(ZvEngineRef engine);

/* The registrar of the named plug-in; the same name gives the same registrar.
 * It lives as long as the engine. */
ZV_ENGINE_EXPORT ZvPluginRegistrarRef ZvEngineGetPluginRegistrar(ZvEngineRef engine, const char* plugin_name);

/* The host's end of the messenger (the one plug-ins use). */
ZV_ENGINE_EXPORT ZvMessengerRef ZvEngineGetMessenger(ZvEngineRef engine);

/* The app's end of the messenger: a message sent on it reaches the handler
 * that the host's end set for the channel, and the other way round. */
ZV_ENGINE_EXPORT ZvMessengerRef ZvEngineGetAppMessenger(ZvEngineRef engine);

/* --------------------------------------------------------------- messenger */

/* Answer to a message: data_size 0 means the receiver did not answer (no
 * handler for the channel, or the handler dropped the message). Called exactly
 * once, always on a later turn of the message loop than the send. */
typedef void (*ZvBinaryReply)(const uint8_t* data, size_t data_size, void* user_data);

typedef struct
{
    size_t struct_size;
    const char* channel;
    const uint8_t* message;
    size_t message_size;
    const ZvMessageResponseHandle* response_handle;
} ZvMessengerMessage;

typedef void (*ZvMessageCallback)(ZvMessengerRef messenger, const ZvMessengerMessage* message, void* user_data);

/* Sends a message without caring for the answer. */
ZV_ENGINE_EXPORT bool ZvMessengerSend(ZvMessengerRef messenger, const char* channel, const uint8_t* message,
                                      size_t message_size);

/* Sends a message; the reply callback receives the answer. Returns false,
 * without ever calling reply, when the messenger's engine is gone. */
ZV_ENGINE_EXPORT bool ZvMessengerSendWithReply(ZvMessengerRef messenger, const char* channel, const uint8_t* message,
                                               size_t message_size, ZvBinaryReply reply, void* user_data);

/* A message written in place: room for `size` bytes (at *data) from the
 * messenger's kept buffers, which the caller fills, however long that takes,
 * and then sends with ZvMessengerSendDraft, without a copy, or discards. NULL
 * when the messenger's engine is gone. A draft outlives its engine: it can
 * still be discarded, and sending it then fails. */
typedef struct ZvMessageDraft* ZvMessageDraftRef;
ZV_ENGINE_EXPORT ZvMessageDraftRef ZvMessengerDraftMessage(ZvMessengerRef messenger, size_t size, uint8_t** data);

/* Sends a draft as ZvMessengerSendWithReply sends a message; the draft is
 * taken either way. */
ZV_ENGINE_EXPORT bool ZvMessengerSendDraft(ZvMessengerRef messenger, const char* channel, ZvMessageDraftRef draft,
                                           ZvBinaryReply reply, void* user_data);

ZV_ENGINE_EXPORT void ZvMessageDraftDiscard(ZvMessageDraftRef draft);

/* Answers a received message. A handle already answered is ignored. */
ZV_ENGINE_EXPORT void ZvMessengerSendResponse(ZvMessengerRef messenger, const ZvMessageResponseHandle* handle,
                                              const uint8_t* data, size_t data_size);

/* Sets (or with NULL clears) the handler of a channel on this end. */
ZV_ENGINE_EXPORT void ZvMessengerSetCallback(ZvMessengerRef messenger, const char* channel, ZvMessageCallback callback,
                                             void* user_data);

/* A messenger reference may outlive its engine while referenced; once the
 * engine is gone it is no longer available and sends fail. */
ZV_ENGINE_EXPORT ZvMessengerRef ZvMessengerAddRef(ZvMessengerRef messenger);
ZV_ENGINE_EXPORT void ZvMessengerRelease(ZvMessengerRef messenger);
ZV_ENGINE_EXPORT bool ZvMessengerIsAvailable(ZvMessengerRef messenger);

/* --------------------------------------------------------------- registrar */

typedef void (*ZvPluginRegistrarDestructionCallback)(ZvPluginRegistrarRef registrar);

ZV_ENGINE_EXPORT ZvMessengerRef ZvPluginRegistrarGetMessenger(ZvPluginRegistrarRef registrar);

/* The engine's view; NULL while the engine has none. */
ZV_ENGINE_EXPORT ZvViewRef ZvPluginRegistrarGetView(ZvPluginRegistrarRef registrar);

/* Called once when the registrar goes away with its engine. */
ZV_ENGINE_EXPORT void ZvPluginRegistrarSetDestructionHandler(ZvPluginRegistrarRef registrar,
                                                             ZvPluginRegistrarDestructionCallback callback);

ZV_ENGINE_EXPORT const char* ZvPluginRegistrarGetName(ZvPluginRegistrarRef registrar);

/* ---------------------------------------------------------- view and window */

/* Window messages the host's windows receive and may hand to the engine. */
typedef enum {
    ZV_WINDOW_MESSAGE_CLOSE = 1,       /* the user asked to close the window */
    ZV_WINDOW_MESSAGE_DESTROY = 2,     /* last message; the window reference dies after it */
    ZV_WINDOW_MESSAGE_SIZE = 3,        /* client area resized: width, height */
    ZV_WINDOW_MESSAGE_ACTIVATE = 4,    /* the window became active */
    ZV_WINDOW_MESSAGE_DPI_CHANGED = 5, /* moved to a monitor of another dpi: suggested x, y, width, height */
    ZV_WINDOW_MESSAGE_FONT_CHANGE = 6  /* the system fonts changed */
} ZvWindowMessageKind;

typedef struct
{
    size_t struct_size;
    int kind; /* ZvWindowMessageKind */
    int x;
    int y;
    int width;
    int height;
    int dpi;
} ZvWindowMessage;

/* Creates the engine's view of the given size and starts the app in it on the
 * next turn of the message loop. Takes ownership of the engine. Returns NULL
 * when the engine has no app or runs already. */
ZV_ENGINE_EXPORT ZvViewControllerRef ZvViewControllerCreate(int width, int height, ZvEngineRef engine);

/* Destroys the view and the engine it owns. */
ZV_ENGINE_EXPORT void ZvViewControllerDestroy(ZvViewControllerRef controller);

ZV_ENGINE_EXPORT ZvEngineRef ZvViewControllerGetEngine(ZvViewControllerRef controller);
ZV_ENGINE_EXPORT ZvViewRef ZvViewControllerGetView(ZvViewControllerRef controller);

/* Offers a top-level window message to the engine first. Returns true, with
 * the message's result, when the engine handled it. */
ZV_ENGINE_EXPORT bool ZvViewControllerHandleTopLevelWindowMessage(ZvViewControllerRef controller,
                                                                  const ZvWindowMessage* message, intptr_t* result);

/* The view's native handle (on this platform a QWidget*), to be placed in a
 * host window with ZvWindowSetContent. */
ZV_ENGINE_EXPORT void* ZvViewGetNativeHandle(ZvViewRef view);

/* Handles a message of a host window. Returns true, with the result, when it
 * handled the message; false lets the platform's default action run (close:
 * destroy the window; size: fit the content; activate: focus the content). */
typedef bool (*ZvWindowMessageHandler)(ZvWindowRef window, const ZvWindowMessage* message, intptr_t* result,
                                       void* user_data);

/* Creates and shows a top-level window; the origin and size are in physical
 * pixels. Returns NULL when the platform refuses. */
ZV_ENGINE_EXPORT ZvWindowRef ZvWindowCreate(const char* title, int x, int y, int width, int height,
                                            ZvWindowMessageHandler handler, void* user_data);

/* Destroys the window: its handler receives DESTROY, then the reference dies.
 * The content is detached first and stays its owner's. */
ZV_ENGINE_EXPORT void ZvWindowDestroy(ZvWindowRef window);

/* Puts a native view into the window, filling its client area, and gives it
 * the keyboard focus. */
ZV_ENGINE_EXPORT bool ZvWindowSetContent(ZvWindowRef window, void* native_view);

ZV_ENGINE_EXPORT void ZvWindowGetClientSize(ZvWindowRef window, int* width, int* height);

/* Moves and sizes the window (physical pixels). */
ZV_ENGINE_EXPORT void ZvWindowSetGeometry(ZvWindowRef window, int x, int y, int width, int height);

/* Gives the content the keyboard focus. */
ZV_ENGINE_EXPORT void ZvWindowFocusContent(ZvWindowRef window);

/* ---------------------------------------------------------------- the app */

/* What the engine hands the app's entry. */
typedef struct
{
    size_t struct_size;
    const char* initial_route;
    int argument_count;
    const char* const* arguments;
    ZvMessengerRef messenger; /* the app's end */
    ZvViewRef view;           /* NULL when the engine runs without view */
} ZvAppLaunchInfo;

/* The app's entry, exported by the app library with plain C linkage. It
 * starts what the route asks for and returns; the message loop runs on. */
typedef int (*ZvAppEntryPoint)(const ZvAppLaunchInfo* info);

#ifdef __cplusplus
}
#endif

#endif
