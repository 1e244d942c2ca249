// The host's windows on systems other than Windows: the engine's platform
// windows stand in for Win32 windows.
#include "host_window_platform.h"

#include <QObject>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace host::platform {

namespace {

// The signals that end the program the way its window's close does.
constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGINT, SIGHUP};
// The handler tells the loop through this pipe: only a write is safe in it.
int g_signalPipe[2] = {-1, -1};
// A handler may interrupt ordinary code anywhere, and volatile sig_atomic_t is a type it may write
// whole. The value stays set after EndingSignals has ended, so endingSignal can still be asked
// then.
volatile std::sig_atomic_t g_endingSignal = 0;

extern "C" void onEndingSignal(int signal)
{
    // The handler can run between a failed call and that code's look at errno, and the write below
    // may change it.
    const int saved = errno;
    // The first signal wins: SIGTERM followed by SIGINT leaves SIGTERM here.
    if (g_endingSignal == 0) g_endingSignal = signal;
    const char byte = 1;
    // The result is dropped on purpose: a full pipe refuses the byte, but the bytes already in it
    // wake the loop just as well.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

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

// Stands between the engine's callback and the registered procedure. False leaves the message to
// the engine, and only an actual answer is written to the result, so an answer of 0 still counts
// as handled.
bool dispatch(ZvWindowRef window, const ZvWindowMessage* message, std::intptr_t* result, void* owner)
{
    if (g_procedure == nullptr || message == nullptr) return false;
    // The translated message keeps a pointer to the engine's own, which offerToEngine casts back;
    // it must not be kept beyond this call.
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
    // Without a usable value the monitor counts as unscaled: 96 DPI gives a scale factor of 1.
    return dpi > 0 ? static_cast<unsigned>(dpi) : static_cast<unsigned>(kBaseDpi);
}

void registerWindowClass(WindowProcedure procedure)
{
    g_procedure = procedure;
}

void unregisterWindowClass()
{
    // From here on dispatch answers false to each message, as it has no procedure to ask.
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

// The earlier action of each signal, and whether our handler was put in its place. Only those
// marked as handled are restored.
struct EndingSignals::Held
{
    std::unique_ptr<QSocketNotifier> notifier;
    std::array<struct sigaction, kEndingSignals.size()> previous{};
    std::array<bool, kEndingSignals.size()> handled{};
};

EndingSignals::EndingSignals() : m_held(std::make_unique<Held>())
{
    // Without a pipe no handler is installed, so the signals keep their earlier effect.
    // Non-blocking ends keep the handler from waiting on a full pipe and let the read loop below
    // stop at an empty one; close-on-exec keeps the pipe out of programs started from here.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // A signal that came before the loop runs is read once it does: the pipe keeps it.
    m_held->notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_held->notifier.get(), &QSocketNotifier::activated, [] {
        char bytes[16];
        // Emptied completely, since the notifier would fire again for bytes left behind. Several
        // signals can thus end in one quit.
        while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {}
        // The shell's convention for an end by signal: SIGTERM, 15, gives exit code 143.
        ZvPlatformPostQuit(128 + g_endingSignal);
    });
    // The handlers come last, once the pipe they write to and its reader exist.
    struct sigaction action
    {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        // The first call only asks for the present action, so an ignored signal is not caught even
        // for a moment.
        if (::sigaction(kEndingSignals[i], nullptr, &m_held->previous[i]) != 0 ||
            m_held->previous[i].sa_handler == SIG_IGN)
            continue;
        m_held->handled[i] = ::sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }
}

EndingSignals::~EndingSignals()
{
    // What the program held outside itself is gone: a signal from here on
    // ends it at once.
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
        if (m_held->handled[i]) ::sigaction(kEndingSignals[i], &m_held->previous[i], nullptr);
    // The order matters: the handlers that write to the pipe are gone by now, and the notifier
    // must stop watching its descriptor before that is closed.
    m_held->notifier.reset();
    for (int& end : g_signalPipe) {
        if (end >= 0) ::close(end);
        end = -1;
    }
}

int endingSignal()
{
    return g_endingSignal;
}

std::span<const int> endingSignals()
{
    return kEndingSignals;
}

std::optional<std::intptr_t> offerToEngine(ZvViewControllerRef controller, const WindowMessage& message)
{
    // dispatch put the engine's message here; a message without one is not offered.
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
