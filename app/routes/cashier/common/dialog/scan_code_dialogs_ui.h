#pragma once
// Installs the drawn dialogs of a barcode scan as Installed<ScanCodeDialogs>:
// the combined-goods confirmation, the goods creation and the goods
// information page of goods with specifications.

void installScanCodeDialogs();
