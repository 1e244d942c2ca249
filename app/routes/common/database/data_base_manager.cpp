/*
 * Brings the process's one record store into use: initHive finds the folder, opens the database,
 * registers the adapters and then opens the boxes, which the accessors afterwards look up by name
 * and record type.
 */
#include "routes/common/database/data_base_manager.h"

#include "routes/common/database/take_out_new_order_entity.h"
#include "routes/common/database/take_out_wait_receipt_order_entity.h"
#include "routes/common/database/test_entity.h"

#include <QStandardPaths>

DataBaseManager& DataBaseManager::getInstance()
{
    static DataBaseManager instance;
    return instance;
}

// Nothing is awaited, so the whole body runs during the call; an exception is held in the task and
// rethrown to whoever awaits it.
QCoro::Task<void> DataBaseManager::initHive()
{
    // The store lives in the documents folder itself, without a folder of its own.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) throw BoxStoreError("the user's documents folder is unknown");
    m_store.init(folder);
    // Has to come before the typed openBox calls, which look up the adapter of their record type.
    registerAdapters();
    // Opened without a record type, so this box takes records of any registered type.
    m_store.openBox(QString::fromLatin1(kTestBox));
    m_store.openBox<HangOrderEntity>(QString::fromLatin1(kHangOrderBox));
    m_store.openBox<HangOrderGoodsEntity>(QString::fromLatin1(kHangOrderGoodsBox));
    m_store.openBox<TakeOutWaitReceiptOrderEntity>(QString::fromLatin1(kTakeOutWaitReceiptOrderBox));
    m_store.openBox<TakeOutNewOrderEntity>(QString::fromLatin1(kTakeOutNewOrderBox));
    co_return;
}

void DataBaseManager::registerAdapters()
{
    // Registered once per process, as the store's type ids never change.
    if (m_adaptersRegistered) return;
    m_store.registerAdapter(std::make_shared<TestEntityAdapter>());
    m_store.registerAdapter(std::make_shared<HangOrderEntityAdapter>());
    m_store.registerAdapter(std::make_shared<HangOrderGoodsEntityAdapter>());
    m_store.registerAdapter(std::make_shared<TakeOutWaitReceiptOrderEntityAdapter>());
    m_store.registerAdapter(std::make_shared<TakeOutNewOrderEntityAdapter>());
    m_adaptersRegistered = true;
}

Box<HangOrderEntity>& DataBaseManager::hangOrderBox()
{
    return m_store.box<HangOrderEntity>(QString::fromLatin1(kHangOrderBox));
}

Box<HangOrderGoodsEntity>& DataBaseManager::hangOrderGoodsBox()
{
    return m_store.box<HangOrderGoodsEntity>(QString::fromLatin1(kHangOrderGoodsBox));
}

// m_adaptersRegistered stays set, so the next initHive skips registration and relies on the store
// still having its adapters after close().
void DataBaseManager::resetForTesting()
{
    m_store.close();
}
