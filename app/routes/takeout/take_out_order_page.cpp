#include "routes/takeout/take_out_order_page.h"

#include "routes/takeout/widget/take_out_printer_choice.h"
#include "routes/takeout/worker/take_out_new_order_pull_worker.h"

TakeOutOrderPage::TakeOutOrderPage(QWidget* parent)
    : EmptyTabPage(QColor(0xFF232433), parent), newOrderWorker(new TakeOutNewOrderPullWorker(this))
{
    TakeOutPrinterChoice::install();
    newOrderWorker->initWorker();
}

TakeOutOrderPage::~TakeOutOrderPage()
{
    newOrderWorker->release();
}
