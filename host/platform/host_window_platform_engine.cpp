// The host's windows on systems other than Windows: the engine's platform
// windows stand in for Win32 windows.
#include "host_window_platform.h"

namespace host::platform {

namespace {

WindowProcedure g_procedure = nullptr;

MessageKind kindOf(int kind)
{
    switch (kind) {
    case ZV_WINDOW_MESSAGE_CLOSE: return MessageKind::Close;
    case ZV_WINDOW_MESSAGE_DESTROY: return MessageKind::Destroy;
    case ZV_WINDOW_MESSAGE_SIZE: return MessageKind::Size;
    case ZV_WINDOW_MESSAGE_ACTIVATE: return MessageKind::Activate;
    case ZV_WINDOW_MESSAGE_DPI_CHANGED: return MessageKind::DpiChanged;
    case ZV_WINDOW_MESSAGE_FONT_CHANGE: return MessageKind::FontChange;
    default: return MessageKind::Other;
    }
}

bool dispatch(ZvWindowRef window, const ZvWindowMessage* message, std::intptr_t* result, void* owner)
{
    if (g_procedure == nullptr || message == nullptr) return false;
    const WindowMessage translated{
        kindOf(message->kind), {message->x, message->y, message->width, message->height}, message};
    const auto answer = g_procedure(window, translated, owner);
    if (!answer) return false;
    if (result != nullptr) *result = *answer;
    return true;
}

ZvWindowRef asWindow(WindowHandle window)
{
    return static_cast<ZvWindowRef>(window);
}

}  // namespace

bool initialiseUserInterface(int argc, char** argv)
{
    return ZvPlatformInitialize(argc, argv);
}

unsigned monitorDpi(Point point)
{
    const int dpi = ZvPlatformGetDpiForPoint(point.x, point.y);
    return dpi > 0 ? static_cast<unsigned>(dpi) : static_cast<unsigned>(kBaseDpi);
}

void registerWindowClass(WindowProcedure procedure)
{
    g_procedure = procedure;
}

void unregisterWindowClass()
{
    g_procedure = nullptr;
}

WindowHandle createWindow(const std::string& title, const WindowPlacement& placement, void* owner)
{
    return ZvWindowCreate(title.c_str(), placement.x, placement.y, placement.width, placement.height, &dispatch, owner);
}

void destroyWindow(WindowHandle window)
{
    ZvWindowDestroy(asWindow(window));
}

Size clientSize(WindowHandle window)
{
    Size size;
    ZvWindowGetClientSize(asWindow(window), &size.width, &size.height);
    return size;
}

void setContent(WindowHandle window, void* child)
{
    ZvWindowSetContent(asWindow(window), child);
}

void fitContent(WindowHandle window)
{
    // The engine's window lays its content out over the client area itself.
    (void)window;
}

void focusContent(WindowHandle window)
{
    ZvWindowFocusContent(asWindow(window));
}

void setGeometry(WindowHandle window, const WindowPlacement& placement)
{
    ZvWindowSetGeometry(asWindow(window), placement.x, placement.y, placement.width, placement.height);
}

void postQuit(int exitCode)
{
    ZvPlatformPostQuit(exitCode);
}

void runMessageLoop()
{
    ZvPlatformRunMessageLoop();
}

std::optional<std::intptr_t> offerToEngine(ZvViewControllerRef controller, const WindowMessage& message)
{
    const auto* native = static_cast<const ZvWindowMessage*>(message.native);
    std::intptr_t result = 0;
    if (native != nullptr && ZvViewControllerHandleTopLevelWindowMessage(controller, native, &result)) return result;
    return std::nullopt;
}

void resyncEngineOutput()
{
    ZvPlatformResyncOutputStreams();
}

}  // namespace host::platform
