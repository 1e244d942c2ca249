// The program's main window: the engine's view fills it.
#ifndef ZARVEK_HOST_HOST_WINDOW_H
#define ZARVEK_HOST_HOST_WINDOW_H

#include "engine_project.h"
#include "win32_window.h"

#include "engine/engine_api.h"

namespace host {

class HostWindow : public Win32Window {
public:
    explicit HostWindow(const EngineProject& project);
    ~HostWindow() override;

    ZvViewControllerRef viewController() const { return controller_; }

protected:
    std::optional<std::intptr_t> handleMessage(platform::WindowHandle window,
                                               const platform::WindowMessage& message) override;
    bool onCreated() override;
    void onDestroyed() override;

private:
    void destroyController();

    EngineProject project_;
    ZvViewControllerRef controller_ = nullptr;
};

} // namespace host

#endif
