#pragma once
// Sets the record store up and opens its boxes once at start-up; the one
// store of the process.

#include "routes/common/database/box_store.h"
#include "routes/common/database/hang_order_entity.h"
#include "routes/common/database/hang_order_goods_entity.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>

class DataBaseManager
{
public:
    static constexpr const char* kTestBox = "test";
    static constexpr const char* kHangOrderBox = "hang_order_box";
    static constexpr const char* kHangOrderGoodsBox = "hang_order_goods_box";
    static constexpr const char* kTakeOutWaitReceiptOrderBox = "take_out_wait_receipt_order_box";
    static constexpr const char* kTakeOutNewOrderBox = "take_out_new_order_box";

    static DataBaseManager& getInstance();

    // Sets the store up in the user's documents folder, registers the five
    // adapters and opens the five boxes. Fails (throws BoxStoreError) when the
    // folder cannot be found or a box cannot be opened.
    QCoro::Task<void> initHive();
    bool isOpen() const { return m_store.isOpen(); }

    // The open boxes; they throw BoxStoreError before initHive.
    Box<HangOrderEntity>& hangOrderBox();
    Box<HangOrderGoodsEntity>& hangOrderGoodsBox();
    template <typename T>
    Box<T>& box(const QString& name)
    {
        return m_store.box<T>(name);
    }

    // Several writes across boxes as one; see BoxStore::transaction.
    bool transaction(const std::function<bool()>& work, QString* error = nullptr)
    {
        return m_store.transaction(work, error);
    }

    // Where a damaged database was kept at start-up; empty when none was.
    QString damagedStoreKeptAt() const { return m_store.setAsidePath(); }
    BoxStore& store() { return m_store; }

    // Closes the store so that initHive runs afresh, as at program start. For tests.
    void resetForTesting();

private:
    DataBaseManager() = default;
    void registerAdapters();

    BoxStore m_store;
    bool m_adaptersRegistered = false;
};
