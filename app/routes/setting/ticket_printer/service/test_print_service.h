#pragma once
// The test ticket of the printer edit page: a fixed sample receipt for the
// printer's paper width, written once in GBK without feed, cut or drawer
// pulse. It waits for its turn on the USB transport like every print job and
// tells whether the printer opened and took every byte.

#include "models/ticket_printer_configuration.h"

#include <QString>

#include <qcoro/qcorotask.h>

struct TestPrintResult
{
    bool connected = false;  // the printer was found and opened
    bool delivered = false;  // it took the reset and the whole text
};

class TestPrintService
{
public:
    // The sample receipt; a printer without paper width gets the 58 mm layout,
    // which fits either paper.
    static QString createTestTemplate(const TicketPrinterConfiguration& configuration);
    static QCoro::Task<TestPrintResult> print(TicketPrinterConfiguration configuration);
};
