#pragma once
// The dialog in which the cashier picks the printer of a take-out make-up print.

#include <memory>

struct TakeOutPrintLinks;

class TakeOutPrinterChoice
{
public:
    // The take-out ticket printing's links, asking through the single-choice dialog.
    static std::unique_ptr<TakeOutPrintLinks> links();
};
