/*
 * Feeds the label printing page: choices come out of LabelStore, designs, goods and the USB status
 * are loaded, and the chosen goods go to a PrintProcessor. start() sets these loads going, and
 * each answer writes its members and then emits changed(). Slow work runs in coroutines whose
 * continuations are tied to the controller's life, so an answer that comes after the page has gone
 * is dropped. Category goods come as several requests, which a generation number, numbered slots
 * and a completer join into one list. goodsToPrint() must deliver before print() is called, and
 * keepChoices() hands the state back for the next visit.
 */
#include "routes/setting/label/controller/price_label_printer_controller.h"

#include "common/price_label_default_template.h"
#include "framework/clock.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/common/service/goods_query_service.h"
#include "routes/setting/label/print/print_processor.h"
#include "routes/setting/label/service/supplier_service.h"
#include "routes/setting/label/store/label_store.h"
#include "utils/log_util.h"

#include <exception>
#include <memory>
#include <utility>

namespace {

// The shop's goods into a list of their own, for a continuation to take.
QCoro::Task<std::vector<GoodsBean>> labelPageGoodsOf(std::optional<int64_t> catId)
{
    // The list lives in the coroutine's own frame, so the query has a place to write even when the
    // page that asked is gone.
    std::vector<GoodsBean> goods;
    auto query = GoodsService::queryGoodsList(goods, TillMemberState{}, catId);
    co_await std::move(query);
    co_return goods;
}

// The supplier names for the labels; the page goes on without them.
QCoro::Task<> refreshLabelSuppliers()
{
    // The caller drops this task, so nobody would receive an exception; a failure ends here as a
    // log entry.
    try {
        auto query = SupplierService::querySupplierList();
        co_await std::move(query);
    } catch (const std::exception& e) {
        MLog::d(QStringLiteral("label suppliers not loaded: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<std::optional<std::vector<UsbDeviceDescription>>> labelDevicesInTurn(UsbAdapter* usb)
{
    // The turn is held until the coroutine returns, so the list is read before another
    // conversation gets the adapter.
    UsbConversation turn = co_await usb->beginConversation();
    co_return usb->getDevicesWithDescription();
}

}  // namespace

// A null usb is allowed: _initUsbDevices() and listDevices() fetch the shared adapter when they
// find none.
PriceLabelPrinterController::PriceLabelPrinterController(UsbAdapter* usb, QObject* parent)
    : QObject(parent), printer(PriceLabelPrinter::fromLocalCache()), m_usb(usb)
{
}

// Defined here because the header merely declares ClockTimer, and destroying a unique_ptr needs
// the complete type.
PriceLabelPrinterController::~PriceLabelPrinterController() = default;

void PriceLabelPrinterController::start()
{
    // The stored choices are in place before the loads begin. The two tasks that follow start
    // running when called, and dropping their handles does not stop them.
    _initValues();
    _initUsbDevices();
    (void)_loadLabelTemplate();
    (void)_queryAllGoods();
}

void PriceLabelPrinterController::_initValues()
{
    LabelStore& store = LabelStore::instance();
    scope = store.printScope;
    // noScope has no entry in the map; without the count() test, operator[] would add a tick for
    // -1.
    if (scopeTicks.count(scope)) scopeTicks[scope] = true;
    categoryGoods = store.goodsOfCategories;
    chosenGoods = store.chosenGoodsList;
    chosenCategoryIds = store.chosenCategoryIds;
    categoryCount = store.chosenCategoryCount;
    chosenGoodsCount = int(chosenGoods.size());
    // The last visit went before its categories had all answered: ask again.
    if (!store.categoryGoodsComplete && !chosenCategoryIds.empty()) queryCategoryGoods(chosenCategoryIds);
}

void PriceLabelPrinterController::_initUsbDevices()
{
    if (!m_usb) m_usb = UsbAdapter::_getInstance();
    // Holding the timer in m_usbSettle ties it to the controller. The printer is looked at when
    // the timer fires, so a device chosen in the meantime counts.
    m_usbSettle = Clock::instance().singleShot(kUsbSettleMs, this, [this] {
        if (!printer.isChosen()) {
            printerStatus = trKey(QStringLiteral("str_weishezhi"));
            emit changed();
        } else {
            _checkCanConnect();
        }
    });
}

void PriceLabelPrinterController::_checkCanConnect()
{
    // Copied before the check starts, so the status names the printer that was asked even if
    // another is chosen before the answer arrives.
    const QString name = printer.usbDeviceName;
    QCoro::connect(PriceLabelPrinter::checkCanConnect(printer, m_usb), this, [this, name](bool connected) {
        printerStatus =
            name + trKey(connected ? QStringLiteral("str_yilianjie") : QStringLiteral("str_lianjiebushang"));
        emit changed();
    });
}

QCoro::Task<> PriceLabelPrinterController::_loadLabelTemplate()
{
    // outcomeOf() turns an exception into a value, so the continuation sees success and failure
    // alike and the awaited task does not throw for a failed init().
    auto init = outcomeOf(LabelStore::instance().init());
    auto loaded =
        continueWhileAlive(this, std::move(init), [](PriceLabelPrinterController* self, TaskOutcome<bool> outcome) {
            if (outcome.failure) {
                // The grid stays empty and nothing is selected; the document stays for a look,
                // and the cashier is told which file could not be read and why.
                try {
                    // The failure is a stored exception pointer; rethrowing it is the way to reach
                    // its message.
                    std::rethrow_exception(outcome.failure);
                } catch (const std::exception& e) {
                    MLog::d(QStringLiteral("label designs not read: ") + QString::fromUtf8(e.what()));
                    ToastMan::show(QString::fromUtf8(e.what()));
                } catch (...) {
                    ToastMan::showErrorMessage(outcome.failure);
                }
                return;
            }
            self->designs.clear();
            self->selectedIndex = -1;
            // One unreadable record costs that record alone; the rest of the list is still taken.
            for (const jsonmap::Json& json : LabelStore::instance().labelList) {
                try {
                    self->designs.push_back(PriceLabelModel::fromJson(json));
                } catch (const std::exception& e) {
                    MLog::d(QStringLiteral("stored label design skipped: ") + QString::fromUtf8(e.what()));
                    continue;
                }
                // The index counts in designs, not in labelList. With three records, the first
                // unreadable and the third marked, designs holds two and the index becomes 1. If
                // several are marked, the first wins.
                if (self->selectedIndex < 0 && self->designs.back().isSelected)
                    self->selectedIndex = int(self->designs.size()) - 1;
            }
            // Reached when nothing is stored or no record could be read. The built-in design is
            // put in memory here and is not saved at this point.
            if (self->designs.empty()) {
                self->designs.push_back(PriceLabelModel::fromJson(PricelLabelDefaultEemplate::deaultModle()));
                self->designs.front().isSelected = true;
                self->selectedIndex = 0;
            }
            emit self->changed();
        });
    co_await std::move(loaded);
}

QCoro::Task<> PriceLabelPrinterController::_queryAllGoods()
{
    (void)refreshLabelSuppliers();
    // No category id means the goods of all categories.
    auto query = outcomeOf(labelPageGoodsOf(std::nullopt));
    auto taken = continueWhileAlive(this, std::move(query),
                                    [](PriceLabelPrinterController* self, TaskOutcome<std::vector<GoodsBean>> outcome) {
                                        // A failure keeps what the list had.
                                        if (outcome.failure) return;
                                        // The count is taken after the move, from the list that
                                        // now owns the goods.
                                        self->allGoods = std::move(outcome.value);
                                        self->allGoodsCount = int(self->allGoods.size());
                                        emit self->changed();
                                    });
    co_await std::move(taken);
}

QCoro::Task<std::optional<std::vector<UsbDeviceDescription>>> PriceLabelPrinterController::listDevices()
{
    if (!m_usb) m_usb = UsbAdapter::_getInstance();
    // The waiting is done by a free function that gets the adapter pointer alone, so it touches no
    // member of this controller after a pause.
    return labelDevicesInTurn(m_usb);
}

void PriceLabelPrinterController::chooseDevice(const QString& text, const std::vector<UsbDeviceDescription>& devices)
{
    if (text.isEmpty()) return;
    for (const UsbDeviceDescription& device : devices) {
        // The text shown to the user is the key, so the first device with that description is
        // taken. If none matches, the printer and the stored choice stay as they are.
        if (UsbAdapter::getDeviceDescriptionString(device) != text) continue;
        // Filled from a fresh object, so no field of the former printer carries over.
        PriceLabelPrinter chosen;
        chosen.usbDeviceName = text;
        chosen.usbVendorId = device.device.vendorId;
        chosen.usbProductId = device.device.productId;
        chosen.saveSelf();
        printer = chosen;
        _checkCanConnect();
        return;
    }
}

const PriceLabelModel* PriceLabelPrinterController::selectedDesign() const
{
    // The pointer returned leads into designs; it must not be kept across a change of that vector
    // or a co_await.
    if (selectedIndex < 0 || selectedIndex >= int(designs.size())) return nullptr;
    return &designs[std::size_t(selectedIndex)];
}

bool PriceLabelPrinterController::isDefaultDesign(const PriceLabelModel& design)
{
    // Both must match: a design with the built-in id but another update time counts as the
    // cashier's own.
    return design.id == PricelLabelDefaultEemplate::kId && design.updateTime == PricelLabelDefaultEemplate::kUpdateTime;
}

QCoro::Task<> PriceLabelPrinterController::chooseDesign(int index)
{
    if (index < 0 || index >= int(designs.size()) || index == selectedIndex) co_return;
    // The controller can go during either save, so this is tested after a wait before a member is
    // touched.
    const QPointer<PriceLabelPrinterController> alive(this);
    try {
        // The old design is unmarked and saved before the new one is marked, so the two saves run
        // one after the other.
        if (PriceLabelModel* previous = selectedIndex >= 0 ? &designs[std::size_t(selectedIndex)] : nullptr) {
            previous->isSelected = false;
            auto save = LabelStore::instance().save(previous->id, previous->toJson());
            co_await std::move(save);
            if (!alive) co_return;
        }
        PriceLabelModel& chosen = designs[std::size_t(index)];
        chosen.isSelected = true;
        selectedIndex = index;
        // Emitted before the second save, so the page shows the new selection without waiting for
        // storage.
        emit changed();
        auto save = LabelStore::instance().save(chosen.id, chosen.toJson());
        co_await std::move(save);
    } catch (const std::exception& e) {
        ToastMan::show(trArgs(QStringLiteral("str_bqbcsb"), {QString::fromUtf8(e.what())}));
    }
    if (alive) emit changed();
}

void PriceLabelPrinterController::designerReturned(int index, const QVariant& result)
{
    // The type of the result tells the cases apart: a design was saved, a whole number is a
    // deleted id, and anything else leaves the list alone.
    if (result.metaType() == QMetaType::fromType<PriceLabelModel>()) {
        PriceLabelModel design = result.value<PriceLabelModel>();
        if (index < 0 || index >= int(designs.size())) {
            // A new design is appended unmarked, so the current selection stays where it is.
            design.isSelected = false;
            designs.push_back(std::move(design));
        } else {
            // selected points into designs, so the ids are compared before the slot is overwritten
            // and design is moved from.
            const PriceLabelModel* selected = selectedDesign();
            const bool wasSelected = selected && selected->id == design.id;
            designs[std::size_t(index)] = std::move(design);
            if (wasSelected) selectedIndex = index;
        }
        emit changed();
        return;
    }
    if (result.userType() == QMetaType::LongLong || result.userType() == QMetaType::Int) {
        const int64_t id = result.toLongLong();
        const PriceLabelModel* selected = selectedDesign();
        // Settled before the loop, which moves designs out from under this pointer.
        const bool selectedGoes = selected && selected->id == id;
        const int keptIndex = selectedIndex;
        std::vector<PriceLabelModel> kept;
        int newSelected = -1;
        for (int i = 0; i < int(designs.size()); ++i) {
            if (designs[std::size_t(i)].id == id) continue;
            // The selection follows its design to the new position. With ids 5, 7, 9 and index 2
            // selected, deleting 5 keeps 7 and 9, and 9 is found when kept holds one entry, so the
            // index becomes 1. Deleting 9 itself gives -1.
            if (i == keptIndex) newSelected = int(kept.size());
            kept.push_back(std::move(designs[std::size_t(i)]));
        }
        designs = std::move(kept);
        selectedIndex = selectedGoes ? -1 : newSelected;
        emit changed();
    }
}

bool PriceLabelPrinterController::setScope(int c)
{
    // Choosing the category or goods scope again is not refused: its tick is cleared and set
    // again, and the answer is true.
    if (c == allScope && scope == allScope) return false;
    if (scope != noScope) scopeTicks[scope] = false;
    scopeTicks[c] = true;
    scope = c;
    emit changed();
    // An empty list may come from a failed load, one still running or a shop without goods; each
    // of these asks again.
    if (c == allScope && allGoods.empty()) (void)_queryAllGoods();
    return true;
}

void PriceLabelPrinterController::applyCategories(const std::vector<GoodsCategoryBean>& categories)
{
    std::vector<std::optional<int64_t>> ids;
    for (const GoodsCategoryBean& category : categories) ids.push_back(category.id);
    // Copied here and into the store before ids is moved into the query below.
    chosenCategoryIds = ids;
    LabelStore::instance().chosenCategoryIds = ids;
    categoryCount = int(categories.size());
    queryCategoryGoods(std::move(ids));
    emit changed();
}

void PriceLabelPrinterController::queryCategoryGoods(std::vector<std::optional<int64_t>> ids)
{
    categoryGoods.clear();
    // Answers carry the number of their round; raising it makes those still under way for an
    // earlier choice count for nothing.
    const int generation = ++m_categoryGeneration;
    // Slots, counter and flags are all set before the first request, because one that finishes at
    // once calls back inside the loop.
    m_categorySlots.assign(ids.size(), std::nullopt);
    m_pendingCategories = int(ids.size());
    m_categoriesFailed = false;
    m_categoriesSettled = Completer<bool>();
    // With no categories no answer will ever arrive, so the round is settled here.
    if (ids.empty()) m_categoriesSettled.complete(true);
    for (std::size_t slot = 0; slot < ids.size(); ++slot) {
        QCoro::connect(outcomeOf(labelPageGoodsOf(ids[slot])), this,
                       [this, generation, slot](TaskOutcome<std::vector<GoodsBean>> outcome) {
                           if (outcome.failure) {
                               // Shown once a choice; the cashier chooses the categories again.
                               if (generation == m_categoryGeneration && !m_categoriesFailed)
                                   ToastMan::showErrorMessage(outcome.failure);
                               // Comes after the message, since this call sets the failed flag
                               // that keeps further failures of the round quiet.
                               onCategoryAnswer(generation, slot, std::nullopt);
                           } else {
                               onCategoryAnswer(generation, slot, std::move(outcome.value));
                           }
                       });
    }
}

void PriceLabelPrinterController::onCategoryAnswer(int generation, std::size_t slot,
                                                   std::optional<std::vector<GoodsBean>> goods)
{
    // An answer to an earlier choice of categories has no say any more.
    if (generation != m_categoryGeneration || slot >= m_categorySlots.size()) return;
    if (!goods)
        m_categoriesFailed = true;
    else
        m_categorySlots[slot] = std::move(goods);
    // Failures count down too, so the round ends whatever the answers are. With three categories
    // the counter goes 2, 1, 0, and the third answer goes on to the joining below. With no failure
    // each slot is filled by then; after one, categoryGoods stays empty.
    if (--m_pendingCategories > 0) return;
    if (!m_categoriesFailed) {
        // In the order the categories were chosen, whatever order the answers came in.
        for (auto& answered : m_categorySlots)
            categoryGoods.insert(categoryGoods.end(), answered->begin(), answered->end());
    }
    m_categorySlots.clear();
    // Completed after the lists are joined, because goodsToPrint() wakes on this and copies
    // categoryGoods.
    m_categoriesSettled.complete(!m_categoriesFailed);
    emit changed();
}

void PriceLabelPrinterController::applyChosenGoods(const std::vector<GoodsBean>& goods)
{
    if (goods.empty()) return;
    chosenGoods = goods;
    chosenGoodsCount = int(goods.size());
    emit changed();
}

QCoro::Task<std::optional<std::vector<GoodsBean>>> PriceLabelPrinterController::goodsToPrint()
{
    if (scope == categoryScope) {
        if (m_pendingCategories > 0) {
            const QPointer<PriceLabelPrinterController> alive(this);
            // A copy in the coroutine's frame, since the member is replaced by a new choice of
            // categories and goes with the controller.
            const Completer<bool> settled = m_categoriesSettled;
            const bool complete = co_await settled;
            if (!alive) co_return std::nullopt;
            if (!complete) co_return std::nullopt;  // the failure was shown when it came
        } else if (m_categoriesFailed) {
            ToastMan::show(trKey(QStringLiteral("str_flspjzsb")));
            co_return std::nullopt;
        }
    }
    // Copies: the job takes a list of its own (QCoro moves from what co_return names).
    std::vector<GoodsBean> goods;
    // The scope is read after the wait, so it is the one current now. With noScope the result is
    // an empty list, not nullopt.
    if (scope == allScope)
        goods = allGoods;
    else if (scope == categoryScope)
        goods = categoryGoods;
    else if (scope == goodsScope)
        goods = chosenGoods;
    co_return goods;
}

void PriceLabelPrinterController::print(std::vector<GoodsBean> goods) const
{
    const PriceLabelModel* design = selectedDesign();
    // Nothing is started or shown without a selected design, so a caller that wants to tell the
    // cashier checks selectedDesign() first.
    if (!design) return;
    PrintProcessor job;
    job.printer = printer;
    job.goodsList = std::move(goods);
    job.labelModel = *design;
    job.usbAdapter = m_usb;
    job.isTestPrint = false;
    job.printCount = copies;
    job.start();
}

void PriceLabelPrinterController::changeCopies(int delta)
{
    // The test looks at the number before the step, which keeps the floor of 1 for steps of one: 2
    // goes to 1, and at 1 a further -1 is refused.
    if (delta < 0 && copies <= 1) return;
    copies += delta;
    emit changed();
}

void PriceLabelPrinterController::keepChoices()
{
    LabelStore& store = LabelStore::instance();
    // Only once the designs were read: a failed read must not empty the kept list.
    if (store.isInited) {
        store.labelList.clear();
        for (const PriceLabelModel& design : designs) store.labelList.push_back(design.toJson());
    }
    store.printScope = scope;
    store.goodsOfCategories = categoryGoods;
    store.chosenGoodsList = chosenGoods;
    store.chosenCategoryIds = chosenCategoryIds;
    store.chosenCategoryCount = categoryCount;
    // Tells the next visit whether the kept goods can be used. Leaving while one of three
    // categories is unanswered stores false, and _initValues() then asks for all three again.
    store.categoryGoodsComplete = m_pendingCategories == 0 && !m_categoriesFailed;
}
