// The host's windows on Windows: Win32 windows of one registered class.
#include "host_window_platform.h"

#include "corvane/windows_text.h"
#include "engine/engine_windows.h"

#include <windows.h>

#include <string>

namespace host::platform {

namespace {

constexpr wchar_t kWindowClassName[] = L"ZARVEK_POS_MAIN_WINDOW";
constexpr int kIconResource = 101;

// Set with the window class and read by windowProcedure for each message; while it is null,
// messages get the system's default action.
WindowProcedure g_procedure = nullptr;

// The system's own form of a message, for the engine's top-level hook.
struct NativeMessage
{
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

HWND asWindow(WindowHandle window)
{
    return static_cast<HWND>(window);
}

// The result points at the native message it was made from, which must therefore outlive it;
// windowProcedure keeps both for the length of one call.
WindowMessage translate(const NativeMessage& native)
{
    WindowMessage message;
    message.native = &native;
    switch (native.message) {
    case WM_CLOSE: message.kind = MessageKind::Close; break;
    case WM_DESTROY: message.kind = MessageKind::Destroy; break;
    case WM_SIZE: message.kind = MessageKind::Size; break;
    case WM_ACTIVATE: message.kind = MessageKind::Activate; break;
    case WM_FONTCHANGE: message.kind = MessageKind::FontChange; break;
    case WM_DPICHANGED: {
        message.kind = MessageKind::DpiChanged;
        // For this message lparam points to the rectangle the system suggests, given by its edges:
        // left 100 and right 900 become x 100 and width 800.
        const auto* proposed = reinterpret_cast<const RECT*>(native.lparam);
        message.proposed = {proposed->left, proposed->top, proposed->right - proposed->left,
                            proposed->bottom - proposed->top};
        break;
    }
    default: message.kind = MessageKind::Other; break;
    }
    return message;
}

// Scales the caption and borders with the monitor, where the system offers it.
void enableNonClientDpiScaling(HWND window)
{
    // The function is looked up at run time because older systems lack it; a direct import would
    // keep the program from starting there. Without it the window simply goes unscaled at its
    // borders.
    HMODULE user32 = LoadLibraryExW(L"User32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (user32 == nullptr) return;
    using EnableScaling = BOOL(WINAPI*)(HWND);
    if (auto enable = reinterpret_cast<EnableScaling>(
            reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")))) {
        enable(window);
    }
    FreeLibrary(user32);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // This message carries the last argument of CreateWindowExW, the owner, which is stored with
    // the window for all later messages. It is also the point at which the system expects the call
    // for border scaling.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        enableNonClientDpiScaling(window);
    }
    // Still null for messages that arrive before WM_NCCREATE; those go straight to the default
    // action.
    void* owner = reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owner != nullptr && g_procedure != nullptr) {
        const NativeMessage native{window, message, wparam, lparam};
        // Whether there is an answer decides, not its value: a result of 0 also keeps the default
        // action from running.
        if (const auto result = g_procedure(window, translate(native), owner)) return *result;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND contentOf(HWND window)
{
    return window != nullptr ? GetWindow(window, GW_CHILD) : nullptr;
}

}  // namespace

bool initialiseUserInterface(int, char**)
{
    return true;
}

unsigned monitorDpi(Point point)
{
    // A point outside all monitors still gets the DPI of the nearest one.
    return ZvPlatformGetDpiForMonitor(MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST));
}

void registerWindowClass(WindowProcedure procedure)
{
    g_procedure = procedure;
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = kWindowClassName;
    RegisterClassW(&windowClass);
}

void unregisterWindowClass()
{
    // The system refuses this while a window of the class exists. When the last window object goes
    // with its window open, the call comes once from within WM_DESTROY and again after the window
    // is gone, and the second one takes effect.
    UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
    g_procedure = nullptr;
}

WindowHandle createWindow(const std::string& title, const WindowPlacement& placement, void* owner)
{
    // Messages, WM_NCCREATE among them, reach windowProcedure before this call returns, so the
    // owner must be ready to receive them by then.
    return CreateWindowExW(0, kWindowClassName, wintext::toWide(title).c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           placement.x, placement.y, placement.width, placement.height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), owner);
}

void destroyWindow(WindowHandle window)
{
    DestroyWindow(asWindow(window));
}

Size clientSize(WindowHandle window)
{
    RECT client{};
    GetClientRect(asWindow(window), &client);
    return {client.right - client.left, client.bottom - client.top};
}

void setContent(WindowHandle window, void* child)
{
    HWND content = static_cast<HWND>(child);
    // The engine's view becomes a child of the main window.
    const LONG_PTR style = GetWindowLongPtrW(content, GWL_STYLE);
    // A window cannot be both popup and child, and SetParent leaves these style bits alone, so
    // they are changed before it.
    SetWindowLongPtrW(content, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD | WS_VISIBLE);
    SetParent(content, asWindow(window));
    // Only after SetParent, because fitContent finds the content as the window's child.
    fitContent(window);
    SetFocus(content);
}

void fitContent(WindowHandle window)
{
    HWND content = contentOf(asWindow(window));
    // Size messages can arrive before there is any content.
    if (content == nullptr) return;
    const Size client = clientSize(window);
    MoveWindow(content, 0, 0, client.width, client.height, TRUE);
}

void focusContent(WindowHandle window)
{
    if (HWND content = contentOf(asWindow(window))) SetFocus(content);
}

void setGeometry(WindowHandle window, const WindowPlacement& placement)
{
    SetWindowPos(asWindow(window), nullptr, placement.x, placement.y, placement.width, placement.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void postQuit(int exitCode)
{
    PostQuitMessage(exitCode);
}

// Windows has none of the signals that end the program elsewhere: nothing to catch.
struct EndingSignals::Held
{};

// Held is never created here. Both members are still defined after it, as the unique_ptr needs the
// complete type to delete it.
EndingSignals::EndingSignals() = default;
EndingSignals::~EndingSignals() = default;

void runMessageLoop()
{
    MSG message;
    // GetMessageW gives 0 for the quit message and -1 for an error; the comparison ends the loop
    // on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::optional<std::intptr_t> offerToEngine(ZvViewControllerRef controller, const WindowMessage& message)
{
    // The pointer leads to the NativeMessage in windowProcedure's frame, so a message can be
    // offered only while it is being handled.
    const auto* native = static_cast<const NativeMessage*>(message.native);
    LRESULT result = 0;
    if (native != nullptr && ZvViewControllerHandleTopLevelWindowProc(controller, native->window, native->message,
                                                                      native->wparam, native->lparam, &result)) {
        return result;
    }
    return std::nullopt;
}

void resyncEngineOutput()
{
    ZvPlatformResyncOutputStreams();
}

}  // namespace host::platform
