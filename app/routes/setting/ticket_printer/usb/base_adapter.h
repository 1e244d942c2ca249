#pragma once
// The transport a printer conversation runs over. USB is the only one.

#include <QByteArray>

struct TicketPrinterConfiguration;

class BaseAdapter
{
public:
    virtual ~BaseAdapter() = default;
    // Opens the printer of the configuration for writing; true when it can take bytes.
    virtual bool connect(const TicketPrinterConfiguration& configuration) = 0;
    // Sends the bytes as one transfer; true when the printer took all of them.
    virtual bool write(const QByteArray& bytes) = 0;
    virtual void disconnect() = 0;
};
