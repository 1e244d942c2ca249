#pragma once
// The window's modal loading overlay: a dark panel with a spinning circle and
// "str_jiazaizhong"; every tap in the window is swallowed while it shows. It
// keeps no count: one dismiss removes it, whoever showed it.
class CommonLoading {
public:
    static void show();
    // Removes whatever the window's overlay slot shows, a toast included.
    static void dismiss();
};
