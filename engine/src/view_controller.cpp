#include "engine_internal.h"
#include "pixels.h"

#include <QVBoxLayout>

ZvViewControllerRef ZvViewControllerCreate(int width, int height, ZvEngineRef engine)
{
    if (!engine || engine->running || !engine->appLibrary) return nullptr;
    auto* controller = new ZvViewControllerState;
    controller->engine = engine;
    // The app puts its root widget into this layout; the view fills its host window.
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ZvView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    view->resize(zvLogicalSize(QSize(width, height)));
    view->setFocusPolicy(Qt::StrongFocus);
    controller->view.widget = view;
    if (!zvEngineStart(engine, nullptr, &controller->view)) {
        delete view;
        delete controller;
        return nullptr;
    }
    return controller;
}

void ZvViewControllerDestroy(ZvViewControllerRef controller)
{
    if (!controller) return;
    ZvEngineRef engine = controller->engine;
    ZvEngineDestroy(engine);  // plug-ins first; they may still look at the view
    delete controller->view.widget.data();
    delete controller;
}

ZvEngineRef ZvViewControllerGetEngine(ZvViewControllerRef controller)
{
    return controller ? controller->engine : nullptr;
}

ZvViewRef ZvViewControllerGetView(ZvViewControllerRef controller)
{
    return controller ? &controller->view : nullptr;
}

bool ZvViewControllerHandleTopLevelWindowMessage(ZvViewControllerRef controller, const ZvWindowMessage* message,
                                                 intptr_t* result)
{
    // The toolkit follows its window by itself on this platform: nothing to take over.
    (void)controller;
    (void)message;
    (void)result;
    return false;
}

void* ZvViewGetNativeHandle(ZvViewRef view)
{
    return view ? view->widget.data() : nullptr;
}
