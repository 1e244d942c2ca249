#pragma once
// What the log-out reaches in the pages above it, installed by the main window
// at start as Installed<LogoutLinks>: the login page that replaces every page
// once the session has ended.

#include <functional>

struct LogoutLinks
{
    static constexpr const char* kInterfaceName = "LogoutLinks";

    // Replaces every page of the window by the login page; without it the
    // log-out ends after the session is cleared.
    std::function<void()> openLogin;

    // The installed links; before installation a set with every entry off.
    static const LogoutLinks& active();
};
