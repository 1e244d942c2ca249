#pragma once
// What the fake libusb recorded, read back in the forms the printing tests compare.

#include "fake_libusb_control.h"

#include <QByteArray>

#include <vector>

// The recorded events in order, all of them or those of one kind.
inline std::vector<fakeusb_event> fakeusbEvents(int kind = 0)
{
    std::vector<fakeusb_event> out;
    for (int i = 0; i < fakeusb_event_count(); ++i) {
        const fakeusb_event* e = fakeusb_event_at(i);
        if (kind == 0 || e->kind == kind) out.push_back(*e);
    }
    return out;
}

// The bulk transfers to `device`, each as the bytes asked for; failed ones included.
inline std::vector<QByteArray> fakeusbTransfersTo(int device)
{
    std::vector<QByteArray> out;
    for (const fakeusb_event& e : fakeusbEvents(FAKEUSB_BULK_OUT))
        if (e.device == device) out.emplace_back(reinterpret_cast<const char*>(e.data), e.data ? e.length : 0);
    return out;
}
