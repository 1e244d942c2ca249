// A stand-in for the engine on Windows, where the toolkit's engine is not
// available: the engine's C API in plain Win32. The view is an empty child
// window; the app is the library named by the project, started with its entry
// on a later turn of the host's message loop; the messenger delivers on later
// turns too, through a message-only window. It also keeps the order in which
// plug-ins set their channels, for the probe app to report.
#include "corvane/windows_text.h"
#include "engine/engine_api.h"
#include "engine/engine_windows.h"

#include <shellscalingapi.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Rests on three parts: a task queue drained by a hidden window, a Hub that carries messages
// between the host's end and the app's end, and an engine state that owns the hub, the registrars
// and the launch data. Messages, answers and the app's entry are put off through later(), so they
// need a running message loop. Nothing is locked, so the calls belong on the thread that made the
// queue window. A view controller joins a view to an engine and, when destroyed, takes the engine
// down before the window.
extern "C" ZV_ENGINE_EXPORT const char* ZvStandinChannelOrder(void);

namespace {

constexpr wchar_t kQueueClass[] = L"ZarvekStandinEngineQueue";
constexpr wchar_t kViewClass[] = L"ZarvekStandinEngineView";
// Numbers from WM_APP up are left to applications, so this one does not clash with a system
// message.
constexpr UINT kRunTask = WM_APP + 1;

// Work for a later turn of the loop, one posted message per task, in order.
std::deque<std::function<void()>>& tasks()
{
    // Left undeleted, so the queue stays usable while other static objects are destroyed at exit.
    static auto* queue = new std::deque<std::function<void()>>;
    return *queue;
}

LRESULT CALLBACK queueProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != kRunTask) return DefWindowProcW(window, message, wparam, lparam);
    if (tasks().empty()) return 0;
    // Taken off the queue before it runs: the task may run a message loop of its own, and the next
    // kRunTask must then find the following task and not this one again.
    std::function<void()> task = std::move(tasks().front());
    tasks().pop_front();
    task();
    return 0;
}

HWND queueWindow()
{
    // Made at first use. The window belongs to the thread of that first call, and only that
    // thread's message loop runs the tasks.
    static HWND window = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &queueProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kQueueClass;
        RegisterClassExW(&windowClass);
        return CreateWindowExW(0, kQueueClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
    }();
    return window;
}

void later(std::function<void()> task)
{
    tasks().push_back(std::move(task));
    PostMessageW(queueWindow(), kRunTask, 0, 0);
}

std::string& channelOrder()
{
    // One name per line, shared by all engines in the process and not cleared when one is
    // destroyed.
    static auto* order = new std::string;
    return *order;
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint also marks the area as painted; without it the system would keep sending
        // WM_PAINT.
        HDC context = BeginPaint(window, &paint);
        FillRect(context, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

bool isFullPath(const std::string& path)
{
    // C:\app.so and C:/app.so pass. C:app.so does not, as it depends on the current folder of that
    // drive.
    const bool drive = path.size() > 2 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    return drive || path.rfind("\\\\", 0) == 0;
}

bool isFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(wintext::toWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

// ---------------------------------------------------------------- messenger

enum class Side { host = 0, app = 1 };

class Hub;

// One end of a hub, counted by references. It may outlive the hub, whose destructor sets the
// pointer to null; the messenger functions test for that before they use it.
struct ZvMessengerState
{
    Hub* hub = nullptr;
    Side side = Side::host;
    // The first reference is the hub's own, given back in its destructor.
    int references = 1;
};

// Carries a message through send(), deliver(), the receiver's respond() and complete(). Its entry
// stays in pending_ under its id all that time, and complete() removes it just before the sender's
// reply is called.
class Hub
{
public:
    Hub()
    {
        for (Side side : {Side::host, Side::app}) ends_[static_cast<int>(side)] = new ZvMessengerState{this, side, 1};
    }

    ~Hub()
    {
        // The owed replies go out while both ends still point to the hub, so a callback may still
        // use its messenger. Only then are the ends cut off.
        answerAllPending();
        for (ZvMessengerRef end : ends_) {
            end->hub = nullptr;
            ZvMessengerRelease(end);
        }
    }

    ZvMessengerRef end(Side side) const { return ends_[static_cast<int>(side)]; }

    bool send(Side from, const char* channel, const uint8_t* message, size_t size, ZvBinaryReply reply, void* userData)
    {
        if (channel == nullptr) return false;
        const uint64_t id = nextId_++;
        Pending pending;
        pending.receiver = from == Side::host ? Side::app : Side::host;
        pending.channel = channel;
        // Channel and bytes are copied, because delivery comes on a later turn, when the caller's
        // buffers may be gone.
        pending.message.assign(message, message + size);
        pending.reply = reply;
        pending.userData = userData;
        pending_.emplace(id, std::move(pending));
        // The task may outlive the hub in the queue. The weak pointer expires with the hub, and
        // "this" may be used only after that test.
        later([alive = std::weak_ptr<bool>(alive_), this, id] {
            if (!alive.expired()) deliver(id);
        });
        // True means queued, not received: a channel without a handler gives true as well.
        return true;
    }

    void respond(const ZvMessageResponseHandle* handle, const uint8_t* data, size_t size)
    {
        // The handle points to nothing; it is the message's id, cast in deliver(), and must not be
        // dereferenced.
        const auto id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
        auto found = pending_.find(id);
        // The flag catches a second answer while the first waits for its turn. After complete()
        // the id is no longer found.
        if (found == pending_.end() || found->second.answered) {
            std::fprintf(stderr, "engine: a message was answered twice or after its sender went away\n");
            return;
        }
        found->second.answered = true;
        found->second.answer.assign(data, data + size);
        // The sender's reply runs on a turn of its own, not inside the receiver's call.
        later([alive = std::weak_ptr<bool>(alive_), this, id] {
            if (!alive.expired()) complete(id);
        });
    }

    void setHandler(Side side, const char* channel, ZvMessageCallback callback, void* userData)
    {
        if (channel == nullptr) return;
        auto& handlers = handlers_[static_cast<int>(side)];
        // A null callback removes the handler; messages to the channel then get an empty answer.
        if (callback == nullptr) {
            handlers.erase(channel);
            return;
        }
        handlers[channel] = Handler{callback, userData};
        // Setting a handler again adds the name again, while removing one leaves the text as it
        // is.
        if (side == Side::host) channelOrder().append(channel).append("\n");
    }

private:
    struct Handler
    {
        ZvMessageCallback callback = nullptr;
        void* userData = nullptr;
    };
    struct Pending
    {
        Side receiver = Side::host;
        std::string channel;
        std::vector<uint8_t> message;
        ZvBinaryReply reply = nullptr;
        void* userData = nullptr;
        bool answered = false;
        // Stays empty if nobody listens or the hub goes away before an answer.
        std::vector<uint8_t> answer;
    };

    void deliver(uint64_t id)
    {
        auto found = pending_.find(id);
        if (found == pending_.end()) return;
        const Side receiver = found->second.receiver;
        auto& handlers = handlers_[static_cast<int>(receiver)];
        auto handler = handlers.find(found->second.channel);
        if (handler == handlers.end()) {
            complete(id);  // nobody listens: the sender gets an empty answer
            return;
        }
        // Handler, message and channel are copied because the callback may replace handlers, send
        // messages or even destroy the hub. After the call nothing of the hub is touched.
        const Handler target = handler->second;
        const std::vector<uint8_t> message = found->second.message;
        const std::string channel = found->second.channel;
        ZvMessengerMessage delivered{};
        delivered.struct_size = sizeof(delivered);
        delivered.channel = channel.c_str();
        delivered.message = message.data();
        delivered.message_size = message.size();
        delivered.response_handle = reinterpret_cast<const ZvMessageResponseHandle*>(static_cast<uintptr_t>(id));
        target.callback(end(receiver), &delivered, target.userData);
    }

    void complete(uint64_t id)
    {
        auto found = pending_.find(id);
        if (found == pending_.end()) return;
        // Moved out and erased before the reply is called, so that it is called once at most and
        // the callback is free to send again.
        Pending done = std::move(found->second);
        pending_.erase(found);
        if (done.reply != nullptr) done.reply(done.answer.data(), done.answer.size(), done.userData);
    }

    void answerAllPending()
    {
        while (!pending_.empty()) {
            std::map<uint64_t, Pending> owed;
            // The replies may send new messages, which would change the map during the walk. They
            // land in the emptied pending_, and the outer loop answers them too. An answer already
            // given but not yet passed on is handed over; the others are empty.
            owed.swap(pending_);
            for (auto& [id, pending] : owed) {
                if (pending.reply != nullptr)
                    pending.reply(pending.answer.data(), pending.answer.size(), pending.userData);
            }
        }
    }

    // Queued tasks hold weak pointers to this, so those left over after the hub's end do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    ZvMessengerRef ends_[2] = {nullptr, nullptr};
    // Indexed by Side: 0 holds the host's handlers, 1 the app's.
    std::map<std::string, Handler> handlers_[2];
    std::map<uint64_t, Pending> pending_;
    // Starts at 1 because ids are cast to response handles, and 0 would give a null one.
    uint64_t nextId_ = 1;
};

// ------------------------------------------------------------------- engine

struct ZvPluginRegistrarState
{
    std::string name;
    // Not owned; the engine owns the registrar.
    ZvEngineRef engine = nullptr;
    ZvPluginRegistrarDestructionCallback onDestroyed = nullptr;
};

struct ZvViewState
{
    HWND window = nullptr;
};

struct ZvEngineState
{
    std::unique_ptr<Hub> hub;
    std::string initialRoute;
    std::vector<std::string> arguments;
    // Point into the strings of "arguments", which must not change once these are filled.
    std::vector<const char*> argumentPointers;
    ZvAppEntryPoint entry = nullptr;
    bool running = false;
    // Borrowed from the view controller, and null for an engine that runs without a view.
    ZvViewState* view = nullptr;
    std::vector<std::unique_ptr<ZvPluginRegistrarState>> registrars;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// Holds the view by value and takes the engine over: destroying the controller destroys both.
struct ZvViewControllerState
{
    ZvEngineRef engine = nullptr;
    ZvViewState view;
};

namespace {

bool startEngine(ZvEngineRef engine, ZvViewState* view)
{
    // An engine starts once, as "running" is not reset. One created without an app path has no
    // entry and cannot start.
    if (engine == nullptr || engine->running || engine->entry == nullptr) return false;
    engine->running = true;
    engine->view = view;
    // The delay gives the host time to place the view in its window before the app looks at it. An
    // engine destroyed in the meantime is noticed through the weak pointer.
    later([alive = std::weak_ptr<bool>(engine->alive), engine] {
        if (alive.expired()) return;
        // Lives only for the entry's call, while the strings and pointers in it belong to the
        // engine.
        ZvAppLaunchInfo info{};
        info.struct_size = sizeof(info);
        info.initial_route = engine->initialRoute.c_str();
        info.argument_count = static_cast<int>(engine->argumentPointers.size());
        info.arguments = engine->argumentPointers.data();
        info.messenger = engine->hub->end(Side::app);
        info.view = engine->view;
        const int code = engine->entry(&info);
        // A failing entry is only reported; the engine stays as it is.
        if (code != 0) std::fprintf(stderr, "engine: the app's entry returned %d\n", code);
    });
    return true;
}

}  // namespace

const char* ZvStandinChannelOrder(void)
{
    // Points into the live text, which a later registration on the host's side may move, so a
    // caller should copy it at once.
    return channelOrder().c_str();
}

bool ZvPlatformInitialize(int, const char* const*)
{
    return true;
}

int ZvPlatformRunMessageLoop(void)
{
    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // For WM_QUIT this is the code given to PostQuitMessage.
    return static_cast<int>(message.wParam);
}

void ZvPlatformPostQuit(int exit_code)
{
    PostQuitMessage(exit_code);
}

UINT ZvPlatformGetDpiForMonitor(HMONITOR monitor)
{
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (monitor == nullptr || FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) || dpiY == 0) {
        // Without a monitor or a usable answer, 96 DPI is assumed, which is a scale of 100
        // percent.
        return USER_DEFAULT_SCREEN_DPI;
    }
    return dpiY;
}

int ZvPlatformGetDpiForPoint(int x, int y)
{
    // A point outside every monitor takes the DPI of the nearest one.
    return static_cast<int>(ZvPlatformGetDpiForMonitor(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST)));
}

void ZvPlatformResyncOutputStreams(void)
{
    // The stand-in writes through the C runtime's streams only.
    std::fflush(stdout);
    std::fflush(stderr);
}

ZvEngineRef ZvEngineCreate(const ZvEngineProperties* properties)
{
    if (properties == nullptr) return nullptr;
    auto engine = std::make_unique<ZvEngineState>();
    engine->initialRoute = properties->initial_route ? properties->initial_route : ZV_APP_DEFAULT_ROUTE;
    for (int i = 0; i < properties->entry_argument_count; ++i) {
        const char* argument = properties->entry_arguments ? properties->entry_arguments[i] : nullptr;
        // A null argument becomes an empty string, so the count and the positions of the others
        // stay the same.
        engine->arguments.emplace_back(argument ? argument : "");
    }
    // Done only when the vector is complete: growing it could move the strings and leave earlier
    // pointers dangling.
    for (const std::string& argument : engine->arguments) engine->argumentPointers.push_back(argument.c_str());

    const std::string appPath = properties->app_path ? properties->app_path : "";
    // Without an app path the engine is still created and can pass messages, but it has no entry
    // to start.
    if (!appPath.empty()) {
        const std::string icuData = properties->icu_data_path ? properties->icu_data_path : "";
        // The data is only looked for, not read.
        if (!isFile(icuData)) {
            std::fprintf(stderr, "engine: the Unicode data %s does not exist\n", icuData.c_str());
            return nullptr;
        }
        // Only a full path: a name would be searched for, the working folder included.
        if (!isFullPath(appPath) || !isFile(appPath)) {
            std::fprintf(stderr, "engine: the app library %s does not exist\n", appPath.c_str());
            return nullptr;
        }
        // These flags limit the search for the library's own dependencies to its folder and the
        // default ones, leaving out PATH and the working folder. The first flag needs a full path,
        // which the test above ensures.
        HMODULE library = LoadLibraryExW(wintext::toWide(appPath).c_str(), nullptr,
                                         LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
        if (library == nullptr) {
            std::fprintf(stderr, "engine: cannot load the app (error %lu)\n", GetLastError());
            return nullptr;
        }
        engine->entry = reinterpret_cast<ZvAppEntryPoint>(
            reinterpret_cast<void*>(GetProcAddress(library, ZV_APP_DEFAULT_ENTRY_POINT)));
        if (engine->entry == nullptr) {
            std::fprintf(stderr, "engine: the app has no entry %s\n", ZV_APP_DEFAULT_ENTRY_POINT);
            return nullptr;
        }
    }
    engine->hub = std::make_unique<Hub>();
    // From here the caller owns the engine, until ZvEngineDestroy or a view controller takes it.
    return engine.release();
}

bool ZvEngineRun(ZvEngineRef engine, const char* entry_point)
{
    (void)entry_point;
    return startEngine(engine, nullptr);
}

bool ZvEngineDestroy(ZvEngineRef engine)
{
    if (engine == nullptr) return false;
    // Registrars go from newest to oldest while the hub still stands, so their handlers can still
    // use the messenger. Each leaves the list before its handler runs, and one that a handler adds
    // is destroyed as well.
    while (!engine->registrars.empty()) {
        std::unique_ptr<ZvPluginRegistrarState> registrar = std::move(engine->registrars.back());
        engine->registrars.pop_back();
        if (registrar->onDestroyed) registrar->onDestroyed(registrar.get());
    }
    // Done ahead of the delete, so that the replies owed by the hub run while the engine's other
    // members still exist.
    engine->hub.reset();
    delete engine;
    return true;
}

void ZvEngineReloadSystemFonts(ZvEngineRef engine)
{
    if (engine != nullptr && engine->view != nullptr) InvalidateRect(engine->view->window, nullptr, TRUE);
}

ZvPluginRegistrarRef ZvEngineGetPluginRegistrar(ZvEngineRef engine, const char* plugin_name)
{
    if (engine == nullptr || plugin_name == nullptr) return nullptr;
    // Asking again with the same name gives the same registrar. They are held by pointer, so their
    // addresses stay valid when the list grows.
    for (const auto& registrar : engine->registrars) {
        if (registrar->name == plugin_name) return registrar.get();
    }
    engine->registrars.push_back(std::make_unique<ZvPluginRegistrarState>());
    engine->registrars.back()->name = plugin_name;
    engine->registrars.back()->engine = engine;
    return engine->registrars.back().get();
}

ZvMessengerRef ZvEngineGetMessenger(ZvEngineRef engine)
{
    // Adds no reference: whoever keeps the messenger beyond the engine's life must call
    // ZvMessengerAddRef.
    return engine ? engine->hub->end(Side::host) : nullptr;
}

ZvMessengerRef ZvEngineGetAppMessenger(ZvEngineRef engine)
{
    return engine ? engine->hub->end(Side::app) : nullptr;
}

bool ZvMessengerSend(ZvMessengerRef messenger, const char* channel, const uint8_t* message, size_t message_size)
{
    return ZvMessengerSendWithReply(messenger, channel, message, message_size, nullptr, nullptr);
}

bool ZvMessengerSendWithReply(ZvMessengerRef messenger, const char* channel, const uint8_t* message,
                              size_t message_size, ZvBinaryReply reply, void* user_data)
{
    if (messenger == nullptr || messenger->hub == nullptr) return false;
    return messenger->hub->send(messenger->side, channel, message, message_size, reply, user_data);
}

// A message written in place: the stand-in keeps its bytes apart and sends
// them as any message.
struct ZvMessageDraft
{
    std::vector<uint8_t> bytes;
};

ZvMessageDraftRef ZvMessengerDraftMessage(ZvMessengerRef messenger, size_t size, uint8_t** data)
{
    if (messenger == nullptr || messenger->hub == nullptr) return nullptr;
    auto* draft = new ZvMessageDraft{std::vector<uint8_t>(size)};
    // The caller writes straight into the draft's zeroed bytes; the pointer is valid until the
    // draft is sent or discarded.
    if (data != nullptr) *data = draft->bytes.data();
    return draft;
}

bool ZvMessengerSendDraft(ZvMessengerRef messenger, const char* channel, ZvMessageDraftRef draft, ZvBinaryReply reply,
                          void* user_data)
{
    // Takes the draft over first, so it is freed even if sending fails. The caller must not
    // discard it afterwards.
    const std::unique_ptr<ZvMessageDraft> taken(draft);
    if (taken == nullptr) return false;
    return ZvMessengerSendWithReply(messenger, channel, taken->bytes.data(), taken->bytes.size(), reply, user_data);
}

void ZvMessageDraftDiscard(ZvMessageDraftRef draft)
{
    delete draft;
}

void ZvMessengerSendResponse(ZvMessengerRef messenger, const ZvMessageResponseHandle* handle, const uint8_t* data,
                             size_t data_size)
{
    // An answer that comes after the hub's end is dropped silently.
    if (messenger != nullptr && messenger->hub != nullptr) messenger->hub->respond(handle, data, data_size);
}

void ZvMessengerSetCallback(ZvMessengerRef messenger, const char* channel, ZvMessageCallback callback, void* user_data)
{
    if (messenger != nullptr && messenger->hub != nullptr)
        messenger->hub->setHandler(messenger->side, channel, callback, user_data);
}

ZvMessengerRef ZvMessengerAddRef(ZvMessengerRef messenger)
{
    if (messenger != nullptr) ++messenger->references;
    return messenger;
}

void ZvMessengerRelease(ZvMessengerRef messenger)
{
    // The count is a plain integer, so references must be taken and given back on one thread.
    if (messenger != nullptr && --messenger->references == 0) delete messenger;
}

bool ZvMessengerIsAvailable(ZvMessengerRef messenger)
{
    return messenger != nullptr && messenger->hub != nullptr;
}

ZvMessengerRef ZvPluginRegistrarGetMessenger(ZvPluginRegistrarRef registrar)
{
    return registrar ? ZvEngineGetMessenger(registrar->engine) : nullptr;
}

ZvViewRef ZvPluginRegistrarGetView(ZvPluginRegistrarRef registrar)
{
    // Null until the engine has been started with a view.
    return registrar ? registrar->engine->view : nullptr;
}

void ZvPluginRegistrarSetDestructionHandler(ZvPluginRegistrarRef registrar,
                                            ZvPluginRegistrarDestructionCallback callback)
{
    if (registrar != nullptr) registrar->onDestroyed = callback;
}

const char* ZvPluginRegistrarGetName(ZvPluginRegistrarRef registrar)
{
    return registrar ? registrar->name.c_str() : nullptr;
}

// ---------------------------------------------------------------- the view

ZvViewControllerRef ZvViewControllerCreate(int width, int height, ZvEngineRef engine)
{
    // The same conditions as in startEngine(), tested here before a window is made.
    if (engine == nullptr || engine->running || engine->entry == nullptr) return nullptr;
    // Registered once per process; a failure is remembered, and later calls return null too.
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &viewProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        windowClass.lpszClassName = kViewClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered) return nullptr;
    // A window of its own until the host makes it the child of its main window.
    HWND view = CreateWindowExW(0, kViewClass, L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (view == nullptr) return nullptr;
    auto* controller = new ZvViewControllerState;
    controller->engine = engine;
    controller->view.window = view;
    // On failure only the window and the controller are undone; the engine stays with the caller.
    if (!startEngine(engine, &controller->view)) {
        DestroyWindow(view);
        delete controller;
        return nullptr;
    }
    return controller;
}

void ZvViewControllerDestroy(ZvViewControllerRef controller)
{
    if (controller == nullptr) return;
    // The engine goes first, because destruction handlers may still ask for the view, which lives
    // inside the controller.
    ZvEngineDestroy(controller->engine);
    // Destroying the host's main window destroys its child windows too, so the view's window may
    // already be gone.
    if (IsWindow(controller->view.window)) DestroyWindow(controller->view.window);
    delete controller;
}

ZvEngineRef ZvViewControllerGetEngine(ZvViewControllerRef controller)
{
    return controller ? controller->engine : nullptr;
}

ZvViewRef ZvViewControllerGetView(ZvViewControllerRef controller)
{
    // Points into the controller, so it is valid only as long as the controller is.
    return controller ? &controller->view : nullptr;
}

bool ZvViewControllerHandleTopLevelWindowProc(ZvViewControllerRef controller, HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam, LRESULT* result)
{
    // The stand-in takes over none of the top-level window's messages.
    (void)controller;
    (void)window;
    (void)message;
    (void)wparam;
    (void)lparam;
    (void)result;
    return false;
}

bool ZvViewControllerHandleTopLevelWindowMessage(ZvViewControllerRef controller, const ZvWindowMessage* message,
                                                 intptr_t* result)
{
    (void)controller;
    (void)message;
    (void)result;
    return false;
}

void* ZvViewGetNativeHandle(ZvViewRef view)
{
    return view ? view->window : nullptr;
}
