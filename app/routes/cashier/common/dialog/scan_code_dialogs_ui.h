#pragma once
// Puts the drawn dialogs of a barcode scan into ScanCodeDialogs::installed:
// the combined-goods confirmation and the goods creation. The goods
// information page joins them when it exists.

void installScanCodeDialogs();
