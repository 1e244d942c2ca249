// The platform services of the C API: the message loop and the host's
// top-level windows, on Qt Widgets.
#include "engine_internal.h"
#include "pixels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMetaObject>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

// The widget behind ZvWindowRef. Qt events become messages for the host's handler, and where the
// host does not handle one, a default may follow: closing destroys the window, activation focuses
// the content. Once destroying is set, no message but DESTROY goes out. The content is a QPointer,
// so a view deleted elsewhere reads as null.
struct ZvWindowState : public QWidget
{
    ZvWindowMessageHandler handler = nullptr;
    void* userData = nullptr;
    bool destroying = false;
    QPointer<QWidget> content;

    ZvWindowState()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

    // Hands a message to the host; true when the host handled it.
    bool dispatch(ZvWindowMessageKind kind, QRect rect = {}, int dpi = 0)
    {
        if (!handler) return false;
        ZvWindowMessage message{};
        message.struct_size = sizeof(message);
        message.kind = kind;
        message.x = rect.x();
        message.y = rect.y();
        message.width = rect.width();
        message.height = rect.height();
        message.dpi = dpi;
        // The handler may write a result, but it is not used; only the returned bool counts.
        intptr_t result = 0;
        return handler(this, &message, &result, userData);
    }

    QSize physicalClientSize() const
    {
        const qreal ratio = zvPixelRatio(screen());
        return {zvToPhysical(width(), ratio), zvToPhysical(height(), ratio)};
    }

    void focusContent()
    {
        if (content) content->setFocus(Qt::ActiveWindowFocusReason);
    }

    void watchScreen()
    {
        // There is no native window until the widget is shown, so ZvWindowCreate calls this after
        // show.
        if (QWindow* native = windowHandle()) {
            QObject::connect(native, &QWindow::screenChanged, this, [this](QScreen* screen) {
                if (!screen || destroying) return;
                const qreal ratio = zvPixelRatio(screen);
                const QRect frame = geometry();
                // The frame keeps its logical size: 800 wide is suggested as 1600 at a ratio of 2,
                // and ZvWindowSetGeometry on that screen divides it back to 800.
                const QRect suggested(zvToPhysical(frame.x(), ratio), zvToPhysical(frame.y(), ratio),
                                      zvToPhysical(frame.width(), ratio), zvToPhysical(frame.height(), ratio));
                dispatch(ZV_WINDOW_MESSAGE_DPI_CHANGED, suggested,
                         ZvPlatformGetDpiForPoint(suggested.x(), suggested.y()));
            });
        }
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The window goes only through ZvWindowDestroy, so its host always hears DESTROY.
        event->ignore();
        if (destroying) return;
        if (!dispatch(ZV_WINDOW_MESSAGE_CLOSE)) ZvWindowDestroy(this);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (!destroying) dispatch(ZV_WINDOW_MESSAGE_SIZE, QRect(QPoint(), physicalClientSize()));
    }

    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (destroying) return;
        // This event comes on losing activation too; only gaining it is reported.
        if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
            if (!dispatch(ZV_WINDOW_MESSAGE_ACTIVATE)) focusContent();
        } else if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
            dispatch(ZV_WINDOW_MESSAGE_FONT_CHANGE);
        }
    }
};

// ---------------------------------------------------------------- platform

bool ZvPlatformInitialize(int argc, const char* const* argv)
{
    // An application made elsewhere is kept. QApplication refers to its argc and argv for as long
    // as it lives, so both are static here.
    if (!QApplication::instance()) {
        // Only the program name goes to the toolkit; the host hands the other
        // arguments to the app itself.
        static std::string programName = argc > 0 && argv && argv[0] ? argv[0] : "pelloria";
        static char* toolkitArgv[] = {programName.data(), nullptr};
        static int toolkitArgc = 1;
        new QApplication(toolkitArgc, toolkitArgv);
    }
    // The host decides when the program ends (on its main window's DESTROY).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return QGuiApplication::primaryScreen() != nullptr;
}

int ZvPlatformRunMessageLoop(void)
{
    return QApplication::instance() ? QApplication::exec() : 1;
}

void ZvPlatformPostQuit(int exit_code)
{
    // Queued, because exit does nothing while no loop is running; a quit posted before
    // ZvPlatformRunMessageLoop takes effect once the loop starts.
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [exit_code] { QCoreApplication::exit(exit_code); }, Qt::QueuedConnection);
}

int ZvPlatformGetDpiForPoint(int x, int y)
{
    QScreen* screen = nullptr;
    for (QScreen* candidate : QGuiApplication::screens()) {
        const qreal ratio = candidate->devicePixelRatio();
        // The point is physical, so it is converted with each candidate's own ratio before the
        // test.
        if (candidate->geometry().contains(QPoint(zvToLogical(x, ratio), zvToLogical(y, ratio)))) {
            screen = candidate;
            break;
        }
    }
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return 96;
    // A logical 96 dots per inch at a ratio of 1.5 gives 144.
    return static_cast<int>(std::lround(screen->logicalDotsPerInch() * screen->devicePixelRatio()));
}

void ZvPlatformResyncOutputStreams(void)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::ios::sync_with_stdio(true);
    // Clears the error state an earlier failed write may have left, since a stream in that state
    // drops further output.
    std::cout.clear();
    std::cerr.clear();
}

// ------------------------------------------------------------------ windows

ZvWindowRef ZvWindowCreate(const char* title, int x, int y, int width, int height, ZvWindowMessageHandler handler,
                           void* user_data)
{
    if (!QApplication::instance()) return nullptr;
    auto* window = new ZvWindowState;
    // Set before show, since showing can already send SIZE to the host, before this function has
    // returned the window.
    window->handler = handler;
    window->userData = user_data;
    window->setWindowTitle(QString::fromUtf8(title ? title : ""));
    // No screen is known for the new window yet, so the primary screen's ratio is used.
    window->setGeometry(zvLogicalRect(QRect(x, y, width, height)));
    window->show();
    if (!window->windowHandle()) {
        delete window;
        return nullptr;
    }
    window->watchScreen();
    return window;
}

void ZvWindowDestroy(ZvWindowRef window)
{
    if (!window || window->destroying) return;
    // Raised before DESTROY goes out, so a handler that calls this again returns at once.
    window->destroying = true;
    window->dispatch(ZV_WINDOW_MESSAGE_DESTROY);
    // Checked after DESTROY, as the host may have deleted the view there. A view that remains is
    // detached, because deleting the window would delete its children too.
    if (window->content) {
        window->layout()->removeWidget(window->content);
        window->content->hide();
        window->content->setParent(nullptr);
    }
    window->hide();
    // Not deleted at once: closeEvent can be what called this, and it is still running on the
    // window.
    window->deleteLater();
}

bool ZvWindowSetContent(ZvWindowRef window, void* native_view)
{
    if (!window || window->destroying || !native_view) return false;
    auto* content = static_cast<QWidget*>(native_view);
    // The earlier content is detached and hidden, not deleted, so it stays with its owner.
    if (window->content && window->content != content) {
        window->layout()->removeWidget(window->content);
        window->content->hide();
        window->content->setParent(nullptr);
    }
    window->content = content;
    window->layout()->addWidget(content);
    content->show();
    window->focusContent();
    return true;
}

void ZvWindowGetClientSize(ZvWindowRef window, int* width, int* height)
{
    // A null window gives -1 by -1, the value of a default QSize.
    const QSize size = window ? window->physicalClientSize() : QSize();
    if (width) *width = size.width();
    if (height) *height = size.height();
}

void ZvWindowSetGeometry(ZvWindowRef window, int x, int y, int width, int height)
{
    if (window && !window->destroying) window->setGeometry(zvLogicalRect(QRect(x, y, width, height), window->screen()));
}

void ZvWindowFocusContent(ZvWindowRef window)
{
    if (window && !window->destroying) window->focusContent();
}
