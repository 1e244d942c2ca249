#pragma once
// Puts the drawn dialogs of a barcode scan into ScanCodeDialogs::installed:
// the combined-goods confirmation, the goods creation and the goods
// information page of goods with specifications.

void installScanCodeDialogs();
