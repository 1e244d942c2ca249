/*
 * Holds the display relay for the caller: destroying the returned object kills the display process
 * and unhooks the main window's channel.
 */
#include "display/customer_display.h"

#include "display/display_relay.h"
#include "host_platform.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace host {

namespace {

class RelayedDisplay : public CustomerDisplay
{
public:
    RelayedDisplay(ZvMessengerRef mainMessenger, Point origin)
        : m_relay(mainMessenger,
                  QString::fromStdString(platform::programFolder()) + QStringLiteral("/pelloria-display"))
    {
        // Must precede start(), which passes it to the display as --at.
        m_relay.position = QPoint(origin.x, origin.y);
        // After a failure the relay still answers the channel, and a later startSubScreenService
        // tries again.
        if (!m_relay.start()) std::fprintf(stderr, "pelloria: the customer display could not be started\n");
    }

private:
    display::DisplayRelay m_relay;
};

}  // namespace

bool customerDisplayAsked()
{
    // Exactly "1" asks: unset or "true" does not.
    return qEnvironmentVariable("ZARVEK_CUSTOMER_DISPLAY") == QStringLiteral("1");
}

std::unique_ptr<CustomerDisplay> serveCustomerDisplayIfAsked(ZvMessengerRef mainMessenger, Point origin)
{
    if (!customerDisplayAsked()) return nullptr;
    return std::make_unique<RelayedDisplay>(mainMessenger, origin);
}

}  // namespace host
