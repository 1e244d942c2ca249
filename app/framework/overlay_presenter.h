#pragma once
// The window's one overlay slot, seen from code that does not draw. The UI
// side (each window's root) installs a presenter; without one (no window yet)
// toasts and the loading overlay are dropped.
#include <QString>

class OverlayPresenter
{
public:
    virtual ~OverlayPresenter() = default;

    // Replaces whatever the slot shows by a toast that removes itself after 2 s.
    virtual void showToast(const QString& text) = 0;
    // Replaces whatever the slot shows by the loading overlay (blocks every tap).
    virtual void showLoading() = 0;
    // Removes whatever the slot shows.
    virtual void dismiss() = 0;
    // Removes the loading overlay; a toast shown over it keeps its full time.
    virtual void dismissLoading() { dismiss(); }
    // Names a scanned code whose goods did not go into the cart, under `why`,
    // in a message that stays until a tap, through the waits that come
    // meanwhile (shown once the wait now up ends), beside the codes named
    // before it and not yet tapped away.
    // A presenter without such a message shows the reason alone.
    virtual void nameUntakenCode(const QString& code, const QString& why)
    {
        Q_UNUSED(code);
        if (!why.isEmpty()) showToast(why);
    }

    // The presenter of the current window, or nullptr.
    static OverlayPresenter* current();
    // The newest installed presenter is current until it is removed.
    static void install(OverlayPresenter* presenter);
    static void remove(OverlayPresenter* presenter);
};
