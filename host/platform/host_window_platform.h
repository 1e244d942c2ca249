// The window system as the host's window classes use it. On Windows these are
// the Win32 window calls; elsewhere the engine's platform windows serve.
#ifndef ZARVEK_HOST_WINDOW_PLATFORM_H
#define ZARVEK_HOST_WINDOW_PLATFORM_H

#include "window_metrics.h"

#include "engine/engine_api.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace host::platform {

using WindowHandle = void*;

enum class MessageKind { Close, Destroy, Size, Activate, DpiChanged, FontChange, Other };

// One message of a top-level window. A DPI change carries the proposed
// rectangle; `native` is the system's own form of the message.
struct WindowMessage
{
    MessageKind kind = MessageKind::Other;
    WindowPlacement proposed;
    const void* native = nullptr;
};

// Answers a message with a result, or with none to let the system's default
// action run.
using WindowProcedure = std::optional<std::intptr_t> (*)(WindowHandle window, const WindowMessage& message,
                                                         void* owner);

// Prepares the user interface of the process; false when there is none.
bool initialiseUserInterface(int argc, char** argv);

// Dots per inch of the monitor nearest to the point (physical pixels).
unsigned monitorDpi(Point point);

void registerWindowClass(WindowProcedure procedure);
void unregisterWindowClass();

// Creates and shows a top-level window of the registered class, physical
// pixels; messages go to the procedure with `owner`. Null when refused.
WindowHandle createWindow(const std::string& title, const WindowPlacement& placement, void* owner);
void destroyWindow(WindowHandle window);

Size clientSize(WindowHandle window);
// Makes the window the child's parent, fits the child to the client area and focuses it.
void setContent(WindowHandle window, void* child);
void fitContent(WindowHandle window);
void focusContent(WindowHandle window);
// Moves and sizes the window without changing the Z order or activating it.
void setGeometry(WindowHandle window, const WindowPlacement& placement);

void postQuit(int exitCode);
// Runs the message loop until the quit message, or (elsewhere than on
// Windows) until a signal that ends the program, while an EndingSignals lives.
void runMessageLoop();

// While it lives, a signal that ends the program (elsewhere than on Windows:
// SIGTERM, SIGINT, SIGHUP) ends the message loop as the window's close does:
// at once while the loop runs, and as soon as it runs when the signal came
// before; one that comes after the loop ended lets the program go on letting
// go. Either way the program then ends by the signal (endingSignal). Made
// before the program holds anything outside itself (the customer display's
// process and socket folder) and ended once that is let go, so that what it
// holds goes whenever the signal comes. A signal the program was started
// ignoring (nohup) stays ignored; once it ends, the signals do what they did
// before, and a second one ends the program at once.
class EndingSignals
{
public:
    EndingSignals();
    ~EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};

#if !defined(_WIN32)
// The first signal that ended the program while an EndingSignals lived; 0 when none did.
int endingSignal();
// The signals that end the program as its window's close does.
std::span<const int> endingSignals();
#endif

// Offers a top-level window message to the engine; its result when it took it.
std::optional<std::intptr_t> offerToEngine(ZvViewControllerRef controller, const WindowMessage& message);

// Makes the engine's output follow a console attached after it started.
void resyncEngineOutput();

}  // namespace host::platform

#endif
