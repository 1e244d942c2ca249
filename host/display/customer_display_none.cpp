// The Windows host serves no customer display.
#include "display/customer_display.h"

namespace host {

bool customerDisplayAsked()
{
    return false;
}

std::unique_ptr<CustomerDisplay> serveCustomerDisplayIfAsked(ZvMessengerRef, Point)
{
    return nullptr;
}

}  // namespace host
