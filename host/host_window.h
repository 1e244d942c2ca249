// The program's main window: the engine's view fills it.
#ifndef ZARVEK_HOST_HOST_WINDOW_H
#define ZARVEK_HOST_HOST_WINDOW_H

#include "engine_project.h"
#include "win32_window.h"

#include "engine/engine_api.h"

#include <string>
#include <vector>

namespace host {

class HostWindow : public Win32Window
{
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

// The program after its start-up: the main window titled "ZARVEK-POS" at
// (10, 10), 1280 x 720 logical pixels, with the engine started from the data
// folder beside the program; runs the message loop until the window is
// closed. Returns the exit code: 0, or 1 when the window or the engine could
// not be made.
int runMainWindow(std::vector<std::string> entryArguments);

}  // namespace host

#endif
