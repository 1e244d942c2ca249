#pragma once
// What the price-label printing page shows and does, apart from drawing: the
// label printer and its status, the designs and the selected one, the print
// scope with its goods, and the print job. It loads its own data when started
// and puts the choices back into the label store when it goes. `changed` tells
// the page to redraw.
//
// The goods of chosen categories are asked one request a category; printing
// that scope waits until every one has answered, and after a failed one it
// prints nothing until the cashier chooses the categories again.

#include "framework/completer.h"
#include "models/goods_model.h"
#include "routes/setting/label/model/price_label_model.h"
#include "routes/setting/label/print/price_label_printer.h"
#include "routes/setting/ticket_printer/usb/usb_adapter.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class ClockTimer;

class PriceLabelPrinterController : public QObject
{
    Q_OBJECT
public:
    // Scope codes: none chosen, all goods, goods of chosen categories, goods picked one by one.
    enum Scope { noScope = -1, allScope = 1, categoryScope = 2, goodsScope = 3 };
    static constexpr int kUsbSettleMs = 200;

    explicit PriceLabelPrinterController(UsbAdapter* usb = nullptr, QObject* parent = nullptr);
    ~PriceLabelPrinterController() override;

    // The four start steps, none waiting for another.
    void start();
    // Puts the designs and the choices back into the label store.
    void keepChoices();

    void _initValues();
    void _initUsbDevices();
    void _checkCanConnect();
    QCoro::Task<> _loadLabelTemplate();
    QCoro::Task<> _queryAllGoods();

    // The attached devices, asked in the transport's turn; none when it cannot list them.
    QCoro::Task<std::optional<std::vector<UsbDeviceDescription>>> listDevices();
    // Stores the device of that text as the label printer and tests it.
    void chooseDevice(const QString& text, const std::vector<UsbDeviceDescription>& devices);

    // Selects the design at the index and saves both changed designs by id.
    QCoro::Task<> chooseDesign(int index);
    // The designer's answer for the design at the index (-1: a new design):
    // a saved design, the id of a deleted one, or nothing.
    void designerReturned(int index, const QVariant& result);

    // Ticks scope c; false when nothing changes (all goods while already current).
    bool setScope(int c);
    // The categories chosen: their goods are asked anew.
    void applyCategories(const std::vector<GoodsCategoryBean>& categories);
    // The goods picked: an empty list changes nothing.
    void applyChosenGoods(const std::vector<GoodsBean>& goods);

    // The goods of the current scope for printing, once complete; none (with a
    // message shown) when the category goods failed or are not there.
    QCoro::Task<std::optional<std::vector<GoodsBean>>> goodsToPrint();
    // Starts the job with the selected design and the number of copies.
    void print(std::vector<GoodsBean> goods) const;
    void changeCopies(int delta);

    bool categoriesLoading() const { return m_pendingCategories > 0; }
    bool categoriesFailed() const { return m_categoriesFailed; }
    const PriceLabelModel* selectedDesign() const;
    static bool isDefaultDesign(const PriceLabelModel& design);

    PriceLabelPrinter printer;
    QString printerStatus;
    int scope = noScope;
    std::map<int, bool> scopeTicks{{allScope, false}, {categoryScope, false}, {goodsScope, false}};
    std::vector<GoodsBean> allGoods;
    std::vector<GoodsBean> categoryGoods;
    std::vector<GoodsBean> chosenGoods;
    std::vector<std::optional<int64_t>> chosenCategoryIds;
    int copies = 1;
    int allGoodsCount = 0;
    int categoryCount = 0;
    int chosenGoodsCount = 0;
    std::vector<PriceLabelModel> designs;
    // Position of the selected design in `designs`, -1 for none.
    int selectedIndex = -1;

signals:
    void changed();

private:
    void queryCategoryGoods(std::vector<std::optional<int64_t>> ids);
    void onCategoryAnswer(int generation, std::size_t slot, std::optional<std::vector<GoodsBean>> goods);

    UsbAdapter* m_usb = nullptr;
    std::unique_ptr<ClockTimer> m_usbSettle;
    // Category answers: one slot per chosen category, filled as they come.
    std::vector<std::optional<std::vector<GoodsBean>>> m_categorySlots;
    int m_categoryGeneration = 0;
    int m_pendingCategories = 0;
    bool m_categoriesFailed = false;
    Completer<bool> m_categoriesSettled;
};
