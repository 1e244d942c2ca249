#pragma once
// One conversation with one receipt printer over a transport: connect, the few
// ESC/POS commands the station sends, ticket text in GBK, disconnect. Made for a
// conversation and dropped afterwards. Every write tells whether the printer
// took all the bytes.

#include "models/ticket_printer_configuration.h"

#include <QByteArray>
#include <QString>

class BaseAdapter;

class Printer
{
public:
    Printer(BaseAdapter& adapter, TicketPrinterConfiguration configuration);

    const TicketPrinterConfiguration& configuration() const { return m_configuration; }

    bool connect();
    bool reset();
    bool openMoneyBox();
    bool cutPaper();
    bool write(const QByteArray& bytes);
    // The text in GBK as one transfer; characters GBK lacks print as "?" and are logged.
    bool writeWithString(const QString& text);
    void disconnect();

    // The printer's name and ids for log lines.
    static QString describe(const TicketPrinterConfiguration& configuration);

private:
    BaseAdapter& m_adapter;
    TicketPrinterConfiguration m_configuration;
};
