// Base class of a top-level window of the host: creation at a DPI-scaled
// placement, a child content view that fills the client area, and the
// quit-on-close behaviour of the main window.
#ifndef ZARVEK_HOST_WIN32_WINDOW_H
#define ZARVEK_HOST_WIN32_WINDOW_H

#include "host_window_platform.h"
#include "window_metrics.h"

#include <cstdint>
#include <optional>
#include <string>

namespace host {

class Win32Window
{
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates and shows the window, origin and size in logical pixels, then runs
    // onCreated. False when the system refused the window or onCreated failed.
    bool openWindow(const std::string& title, Point origin, Size size);

    // Runs onDestroyed, destroys the window and, when it was the last window
    // object alive, unregisters the window class.
    void closeWindow();

    void setContent(platform::WindowHandle content);
    Size clientArea() const;
    void setQuitWhenClosed(bool quitWhenClosed);

    platform::WindowHandle windowHandle() const { return window_; }

    // Live window objects, and whether the window class is registered.
    static int liveWindowCount();
    static bool isWindowClassRegistered();

    // The window procedure of the class.
    static std::optional<std::intptr_t> windowProcedure(platform::WindowHandle window,
                                                        const platform::WindowMessage& message, void* owner);

protected:
    virtual std::optional<std::intptr_t> handleMessage(platform::WindowHandle window,
                                                       const platform::WindowMessage& message);
    virtual bool onCreated();
    virtual void onDestroyed();

private:
    bool quitOnClose_ = false;
    platform::WindowHandle window_ = nullptr;
    platform::WindowHandle childContent_ = nullptr;
};

}  // namespace host

#endif
