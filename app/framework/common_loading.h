#pragma once
// The window's modal loading overlay: a dark panel with a spinning circle and
// "str_jiazaizhong"; every tap in the window is swallowed while it shows. It
// keeps no count: one dismiss removes it, whoever showed it.
class CommonLoading
{
public:
    static void show();
    // Removes the loading overlay. A toast that replaced it (a failure's
    // message, as a rule) stays for its full time. Nobody holds it after.
    static void dismiss();

    // Pages that wait under the overlay: one page's release leaves it up
    // while another still holds it (a forced release takes it down).
    static void showHeldBy(const void* holder);
    static void release(const void* holder, bool force = false);
    // A holder that is the lookup of a code a till's scanner field submitted.
    // While only such lookups hold the overlay, what the scanner types next
    // goes on to that field (its codes are looked up side by side, taken in
    // the order scanned), not held for the wait's end.
    static void showHeldByCodeLookup(const void* holder);
    static bool heldOnlyByCodeLookups();
};
