// Entry of the application logic: the engine calls it with the window's
// initial route name once the message loop runs.
#include "app_window.h"

extern "C" __attribute__((visibility("default"))) int ZvAppMain(const ZvAppLaunchInfo* info)
{
    return appMain(info);
}
