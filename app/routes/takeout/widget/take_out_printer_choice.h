#pragma once
// The dialog in which the cashier picks the printer of a take-out make-up print.

class TakeOutPrinterChoice
{
public:
    // Makes the take-out ticket printing ask through the single-choice dialog.
    static void install();
};
