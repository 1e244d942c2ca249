// The customer display beside the main window, when the environment asks for
// it (ZARVEK_CUSTOMER_DISPLAY=1): the host then serves the display calls of the
// main window's channel and starts the display as a second process. Without
// it nothing serves them, and the main window's messages to the display are
// lost as on a station without a second screen.
#ifndef ZARVEK_HOST_CUSTOMER_DISPLAY_H
#define ZARVEK_HOST_CUSTOMER_DISPLAY_H

#include "window_metrics.h"

#include "engine/engine_api.h"

#include <memory>

namespace host {

class CustomerDisplay
{
public:
    virtual ~CustomerDisplay() = default;
};

bool customerDisplayAsked();

// Serves the display calls on the main window's messenger and starts the
// display with its window's origin at `origin`; none when not asked.
std::unique_ptr<CustomerDisplay> serveCustomerDisplayIfAsked(ZvMessengerRef mainMessenger, Point origin);

}  // namespace host

#endif
