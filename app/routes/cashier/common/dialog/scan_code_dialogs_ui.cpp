/*
 * Connects three actions of a barcode scan to the functions that open their dialogs, so that code
 * holding only a ScanCodeDialogs can reach them.
 */
#include "routes/cashier/common/dialog/scan_code_dialogs_ui.h"

#include "framework/installed.h"
#include "routes/cashier/common/dialog/add_new_goods_dialog.h"
#include "routes/cashier/common/dialog/combined_goods_dialog.h"
#include "routes/cashier/common/goods/pages/goods_info_page.h"
#include "routes/cashier/common/service/scan_code_query_commodity_service.h"

#include <memory>

void installScanCodeDialogs()
{
    auto dialogs = std::make_unique<ScanCodeDialogs>();
    dialogs->confirmCombinedGoods = &CombinedGoodsDialog::confirm;
    dialogs->addNewGoods = &AddNewGoodsDialog::open;
    dialogs->editSpecGoods = &GoodsInfoPage::openForScan;
    // Ownership moves away here and leaves the local pointer null, so the callbacks are set
    // beforehand.
    Installed<ScanCodeDialogs>::install(std::move(dialogs));
}
