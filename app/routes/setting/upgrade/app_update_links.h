#pragma once
// What the program update reaches in the drawing side, installed by the main
// window at start as Installed<AppUpdateLinks>: the update dialog. Without it
// a newer release is found but offered to no one.

#include <functional>

class AppUpgradeHandler;

struct AppUpdateLinks
{
    static constexpr const char* kInterfaceName = "AppUpdateLinks";

    // Opens the update dialog for the handler's release.
    std::function<void(AppUpgradeHandler* handler)> openDialog;

    // The installed links; before installation a set with every entry off.
    static const AppUpdateLinks& active();
};
