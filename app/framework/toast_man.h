#pragma once
// Short messages to the cashier in the window's overlay slot.
#include <QString>

#include <exception>
#include <optional>

class ToastMan
{
public:
    // Shows the text for 2 seconds at the top centre (an empty text: the centre);
    // replaces whatever the slot shows. Returns at once.
    static void show(const std::optional<QString>& text);
    // The message of a back-end error, or "str_qingqiushibai" for any other error.
    static void showErrorMessage(const std::exception& error);
    static void showErrorMessage(std::exception_ptr error);
    // A scanned code whose goods did not go into the cart, named with the
    // reason in a message that stays until the cashier taps, whatever the
    // till does meanwhile (OverlayPresenter::nameUntakenCode).
    static void nameUntakenCode(const QString& code, const QString& why);
    // The platform's native toast; this platform has no receiver for it, so
    // nothing is shown and nothing is reported.
    static void showToast(const std::optional<QString>& text);
};
