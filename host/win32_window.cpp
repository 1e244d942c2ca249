/*
 * Opens top-level windows through the platform layer and turns their messages into calls on the
 * object that owns them. openWindow hands the object itself to the platform as owner, and
 * windowProcedure finds it again there and passes the message to handleMessage. Closing can start
 * from closeWindow or from the system's destroy message, and both ways meet in closeWindow. All
 * objects share one window class, registered by the first openWindow and dropped when a close
 * finds no object left.
 */
#include "win32_window.h"

namespace host {

namespace {

// Counts objects, whether or not their window is open.
int g_liveWindowCount = 0;

// Registers the window class once per process and drops it with the last window.
class WindowClassRegistrar
{
public:
    // Never deleted, so a window object that is destroyed during the program's exit can still use
    // it.
    static WindowClassRegistrar& instance()
    {
        // Lives until the process ends.
        static auto* registrar = new WindowClassRegistrar;
        return *registrar;
    }

    void ensureRegistered()
    {
        if (registered_) return;
        platform::registerWindowClass(&Win32Window::windowProcedure);
        registered_ = true;
    }

    void unregister()
    {
        platform::unregisterWindowClass();
        registered_ = false;
    }

    bool isRegistered() const { return registered_; }

private:
    bool registered_ = false;
};

}  // namespace

Win32Window::Win32Window()
{
    ++g_liveWindowCount;
}

Win32Window::~Win32Window()
{
    // Counted down first, so that closeWindow sees 0 for the last object and drops the class.
    // Virtual calls from here reach only this class's versions: a derived class that needs its own
    // onDestroyed must call closeWindow in its own destructor.
    --g_liveWindowCount;
    closeWindow();
}

int Win32Window::liveWindowCount()
{
    return g_liveWindowCount;
}

bool Win32Window::isWindowClassRegistered()
{
    return WindowClassRegistrar::instance().isRegistered();
}

bool Win32Window::openWindow(const std::string& title, Point origin, Size size)
{
    closeWindow();
    WindowClassRegistrar::instance().ensureRegistered();
    const unsigned dpi = platform::monitorDpi(origin);
    // At 144 DPI, a factor of 1.5, an origin of 10, 10 and a size of 1280 by 720 become 15, 15 and
    // 1920 by 1080.
    const WindowPlacement placement = scaledPlacement(origin, size, dpi);
    window_ = platform::createWindow(title, placement, this);
    if (window_ == nullptr) return false;
    return onCreated();
}

void Win32Window::closeWindow()
{
    // Runs on each call, even without a window, and again when destroying the window brings a
    // destroy message; overrides must bear repetition.
    onDestroyed();
    if (window_ != nullptr) {
        platform::WindowHandle window = window_;
        window_ = nullptr;
        platform::destroyWindow(window);
    }
    if (g_liveWindowCount == 0) WindowClassRegistrar::instance().unregister();
}

void Win32Window::setContent(platform::WindowHandle content)
{
    childContent_ = content;
    platform::setContent(window_, content);
}

Size Win32Window::clientArea() const
{
    return platform::clientSize(window_);
}

void Win32Window::setQuitWhenClosed(bool quitWhenClosed)
{
    quitOnClose_ = quitWhenClosed;
}

std::optional<std::intptr_t> Win32Window::windowProcedure(platform::WindowHandle window,
                                                          const platform::WindowMessage& message, void* owner)
{
    auto* self = static_cast<Win32Window*>(owner);
    if (self == nullptr) return std::nullopt;
    // The window may report before its creation call has returned.
    if (self->window_ == nullptr && message.kind != platform::MessageKind::Destroy) self->window_ = window;
    return self->handleMessage(window, message);
}

std::optional<std::intptr_t> Win32Window::handleMessage(platform::WindowHandle window,
                                                        const platform::WindowMessage& message)
{
    (void)window;
    switch (message.kind) {
    case platform::MessageKind::Destroy:
        // The system is already destroying the window; with the handle still set, closeWindow
        // would destroy it a second time.
        window_ = nullptr;
        closeWindow();
        if (quitOnClose_) platform::postQuit(0);
        return 0;
    case platform::MessageKind::DpiChanged:
        // The proposed rectangle is already in physical pixels and is not scaled again.
        if (window_ != nullptr) platform::setGeometry(window_, message.proposed);
        return 0;
    case platform::MessageKind::Size:
        if (childContent_ != nullptr) platform::fitContent(window_);
        return 0;
    case platform::MessageKind::Activate:
        if (childContent_ != nullptr) platform::focusContent(window_);
        return 0;
    // Close lands here too, so the default action decides what follows.
    default: return std::nullopt;
    }
}

bool Win32Window::onCreated()
{
    return true;
}

void Win32Window::onDestroyed() {}

}  // namespace host
