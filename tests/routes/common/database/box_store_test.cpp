// The record store on SQLite: keys, persistence across store instances,
// rollback of failed writes, transactions and recovery from damage.
#include "routes/common/database/data_base_manager.h"
#include "routes/common/database/take_out_new_order_entity.h"
#include "routes/common/database/take_out_wait_receipt_order_entity.h"
#include "routes/common/database/test_entity.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>

namespace {

std::shared_ptr<TakeOutNewOrderEntity> mark(const QString& orderNo, int64_t readStatus = 0)
{
    auto record = std::make_shared<TakeOutNewOrderEntity>();
    record->orderNo = orderNo;
    record->shopId = 7;
    record->readStatus = readStatus;
    return record;
}

// The numbers follow the order of values(), so comparing with a whole list checks order and
// content at once; a record without a number shows as an empty text.
std::vector<QString> orderNumbers(const Box<TakeOutNewOrderEntity>& box)
{
    std::vector<QString> numbers;
    for (const auto& record : box.values()) numbers.push_back(record->orderNo.value_or(QString()));
    return numbers;
}

// Whether the awaited write fails with BoxWriteError.
template <typename T>
QCoro::Task<bool> failsToWrite(QCoro::Task<T> write)
{
    // The write must be awaited inside the try, because a task hands over its exception at
    // co_await. An exception of another type passes through and fails the test.
    try {
        co_await write;
    } catch (const BoxWriteError&) {
        co_return true;
    }
    co_return false;
}

// Tests start with an open store on a fresh temporary folder. A second BoxStore on the same folder
// reads what the first left on disk, which stands for a program restart; every instance needs its
// own adapters and boxes, hence open().
class BoxStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { open(store); }

    // A store on the test folder with the two take-out boxes open.
    void open(BoxStore& target)
    {
        target.init(folder.path());
        target.registerAdapter(std::make_shared<TakeOutNewOrderEntityAdapter>());
        target.registerAdapter(std::make_shared<TakeOutWaitReceiptOrderEntityAdapter>());
        target.openBox<TakeOutNewOrderEntity>(QStringLiteral("take_out_new_order_box"));
        target.openBox<TakeOutWaitReceiptOrderEntity>(QStringLiteral("take_out_wait_receipt_order_box"));
    }

    Box<TakeOutNewOrderEntity>& newOrders(BoxStore& target)
    {
        return target.box<TakeOutNewOrderEntity>(QStringLiteral("take_out_new_order_box"));
    }
    Box<TakeOutWaitReceiptOrderEntity>& seenOrders(BoxStore& target)
    {
        return target.box<TakeOutWaitReceiptOrderEntity>(QStringLiteral("take_out_wait_receipt_order_box"));
    }

    // The database cannot be written while a folder stands where its write
    // journal must be created; this fails the write even for root.
    void blockWrites() { ASSERT_TRUE(QDir(folder.path()).mkdir(journalName())); }
    void unblockWrites() { ASSERT_TRUE(QDir(folder.path()).rmdir(journalName())); }
    static QString journalName()
    {
        // SQLite names its rollback journal after the database file with -journal added, and a
        // folder of that name keeps it from creating the file.
        return QStringLiteral("%1-journal").arg(QLatin1String(BoxStore::kDatabaseFileName));
    }
    QString databasePath() const { return QDir(folder.path()).filePath(QLatin1String(BoxStore::kDatabaseFileName)); }
    QStringList setAsideFiles() const
    {
        return QDir(folder.path()).entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
    }

    // Declared before the store so that it is destroyed after it: the store goes while its folder
    // still exists.
    QTemporaryDir folder;
    BoxStore store;
};

}  // namespace

// addNow() and the awaited add() draw keys from one rising sequence. A record removed and added
// again gets a new key above secondKey, which is why it ends up behind B instead of in its old
// place.
TEST_F(BoxStoreTest, KeysAscendAndRecordsKnowThem)
{
    auto& box = newOrders(store);
    auto first = mark(QStringLiteral("A"));
    auto second = mark(QStringLiteral("B"));
    const int64_t firstKey = box.addNow(first);
    const int64_t secondKey = QCoro::waitFor(box.add(second));
    EXPECT_LT(firstKey, secondKey);
    EXPECT_EQ(first->key(), firstKey);
    EXPECT_EQ(first->box(), &box);
    // The box hands out the very object that was added, not a copy; an unknown key gives nullptr.
    EXPECT_EQ(box.get(secondKey), second);
    EXPECT_EQ(box.get(secondKey + 100), nullptr);
    EXPECT_EQ(box.length(), 2);

    // Deleted, the record forgets its key; added again it goes to the end.
    QCoro::waitFor(box.remove(firstKey));
    EXPECT_FALSE(first->isInBox());
    EXPECT_FALSE(first->key().has_value());
    box.removeNow(firstKey);  // a second deletion does nothing
    const int64_t again = box.addNow(first);
    EXPECT_GT(again, secondKey);
    EXPECT_EQ(orderNumbers(box), (std::vector<QString>{QStringLiteral("B"), QStringLiteral("A")}));

    // A record that a box holds cannot be added twice.
    EXPECT_THROW(box.addNow(first), BoxWriteError);
    EXPECT_EQ(box.length(), 2);
}

TEST_F(BoxStoreTest, NewStoreInstanceSeesWhatWasWritten)
{
    auto& box = newOrders(store);
    box.addNow(mark(QStringLiteral("A")));
    const int64_t middle = box.addNow(mark(QStringLiteral("B")));
    const int64_t last = box.addNow(mark(QStringLiteral("C"), 1));
    // 999 belongs to no record; the deletion passes over it and still removes the other two.
    box.removeAllNow({middle, last, 999});

    BoxStore reopened;
    open(reopened);
    auto& seen = newOrders(reopened);
    ASSERT_EQ(orderNumbers(seen), (std::vector<QString>{QStringLiteral("A")}));
    EXPECT_EQ(seen.values().front()->shopId, 7);
    EXPECT_TRUE(seen.values().front()->isInBox());
    // A key once given is never given again, even after its record went.
    EXPECT_GT(seen.addNow(mark(QStringLiteral("D"))), last);
    EXPECT_TRUE(seenOrders(reopened).isEmpty());
}

// The box takes the new entry back when the disk write fails, and the record forgets the box.
// Without the second step the later addition of the same object would be refused as a double one.
TEST_F(BoxStoreTest, FailedAddIsUndoneAndReported)
{
    auto& box = newOrders(store);
    box.addNow(mark(QStringLiteral("A")));
    blockWrites();
    auto lost = mark(QStringLiteral("B"));
    EXPECT_TRUE(QCoro::waitFor(failsToWrite(box.add(lost))));
    EXPECT_EQ(orderNumbers(box), (std::vector<QString>{QStringLiteral("A")}));
    EXPECT_FALSE(lost->isInBox());
    unblockWrites();

    // The store goes on, and nothing of the failed write reached the disk.
    box.addNow(lost);
    BoxStore reopened;
    open(reopened);
    EXPECT_EQ(orderNumbers(newOrders(reopened)), (std::vector<QString>{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(BoxStoreTest, FailedAddOfARecordOnlyTheBoxHeldIsUndoneSafely)
{
    // The box's entry holds the last reference to the record when the write
    // fails; undoing it must not touch the record after the entry is gone.
    auto& box = newOrders(store);
    blockWrites();
    EXPECT_THROW(box.addNow(mark(QStringLiteral("A"))), BoxWriteError);
    EXPECT_TRUE(QCoro::waitFor(failsToWrite(box.add(mark(QStringLiteral("B"))))));
    // With a transaction around it, the failed write reaches the caller as a false result and not
    // as a BoxWriteError.
    EXPECT_FALSE(store.transaction([&] {
        box.addNow(mark(QStringLiteral("C")));
        return true;
    }));
    unblockWrites();
    EXPECT_TRUE(box.isEmpty());
    box.addNow(mark(QStringLiteral("D")));
    EXPECT_EQ(orderNumbers(box), (std::vector<QString>{QStringLiteral("D")}));
}

// The record returns to the box as the same object under the same key, so keys and pointers held
// elsewhere stay valid.
TEST_F(BoxStoreTest, FailedDeleteIsUndone)
{
    auto& box = newOrders(store);
    auto record = mark(QStringLiteral("A"));
    const int64_t key = box.addNow(record);
    blockWrites();
    EXPECT_THROW(box.removeNow(key), BoxWriteError);
    EXPECT_EQ(box.get(key), record);
    EXPECT_EQ(record->key(), key);
    unblockWrites();
}

// A transaction spans both boxes and ends in three ways here: the function returns false, a write
// in it fails, or it returns true. In the first two the boxes in memory go back along with the
// database, including the record that was already removed.
TEST_F(BoxStoreTest, TransactionKeepsAllOrNothing)
{
    auto& lines = newOrders(store);
    auto& orders = seenOrders(store);
    const int64_t kept = lines.addNow(mark(QStringLiteral("old")));

    // Given up half-way: neither box keeps anything of it.
    QString error;
    EXPECT_FALSE(store.transaction(
        [&] {
            lines.addNow(mark(QStringLiteral("line")));
            lines.removeNow(kept);
            return false;
        },
        &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(orderNumbers(lines), (std::vector<QString>{QStringLiteral("old")}));
    EXPECT_TRUE(lines.get(kept)->isInBox());

    // A write that fails inside it undoes the writes before it.
    blockWrites();
    EXPECT_FALSE(store.transaction([&] {
        lines.addNow(mark(QStringLiteral("line")));
        orders.addNow(std::make_shared<TakeOutWaitReceiptOrderEntity>());
        return true;
    }));
    unblockWrites();
    EXPECT_EQ(lines.length(), 1);
    EXPECT_TRUE(orders.isEmpty());

    // Kept, both boxes hold it, also on disk.
    EXPECT_TRUE(store.transaction([&] {
        lines.addNow(mark(QStringLiteral("line")));
        // Transactions may be nested. After both succeed, the first box holds the old record and
        // the new line, which makes 2, and the second box holds 1.
        return store.transaction([&] {
            orders.addNow(std::make_shared<TakeOutWaitReceiptOrderEntity>());
            return true;
        });
    }));
    BoxStore reopened;
    open(reopened);
    EXPECT_EQ(newOrders(reopened).length(), 2);
    EXPECT_EQ(seenOrders(reopened).length(), 1);
}

TEST_F(BoxStoreTest, DamagedDatabaseIsKeptAsideAndStoreStartsEmpty)
{
    newOrders(store).addNow(mark(QStringLiteral("A")));
    store.close();
    const QString path = QDir(folder.path()).filePath(QLatin1String(BoxStore::kDatabaseFileName));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // SQLite knows its files by a fixed header text at the start; these bytes begin with something
    // else, so the file does not open as a database. The store must move it aside byte for byte
    // and then start with an empty, writable one.
    const QByteArray damage("this is no database, just damage; " + QByteArray(4096, 'x'));
    file.write(damage);
    file.close();

    BoxStore recovered;
    open(recovered);
    ASSERT_FALSE(recovered.setAsidePath().isEmpty());
    QFile aside(recovered.setAsidePath());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damage);
    EXPECT_TRUE(newOrders(recovered).isEmpty());
    newOrders(recovered).addNow(mark(QStringLiteral("B")));
    EXPECT_EQ(newOrders(recovered).length(), 1);
}

// A lock is not damage: init() has to throw and leave the file under its name, since setting it
// aside would make the records of a healthy database vanish from the program.
TEST_F(BoxStoreTest, LockedDatabaseIsLeftInPlaceAndOpensOnceFree)
{
    newOrders(store).addNow(mark(QStringLiteral("A")));
    store.close();
    // Another program holds the database past the busy wait.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(databasePath()).constData(), &other), SQLITE_OK);
    // An exclusive transaction keeps other connections from writing and, with a rollback journal,
    // from reading too.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    BoxStore locked;
    // Shortens the wait for the lock; it is set before init() because that call already meets the
    // lock.
    locked.setBusyTimeout(50);
    EXPECT_THROW(locked.init(folder.path()), BoxStoreError);
    EXPECT_FALSE(locked.isOpen());
    EXPECT_TRUE(locked.setAsidePath().isEmpty());
    EXPECT_TRUE(setAsideFiles().isEmpty());

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    BoxStore reopened;
    open(reopened);
    EXPECT_EQ(orderNumbers(newOrders(reopened)), (std::vector<QString>{QStringLiteral("A")}));
}

TEST_F(BoxStoreTest, TablesOfAnotherShapeAreLeftAlone)
{
    newOrders(store).addNow(mark(QStringLiteral("A")));
    store.close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(databasePath()).constData(), &other), SQLITE_OK);
    // A box keeps its records in a table named box_ plus the box name, so box_other is what a box
    // called other would use, but it lacks the key, type_id and data columns. The table notes has
    // no such prefix and belongs to no box.
    ASSERT_EQ(
        sqlite3_exec(other, "CREATE TABLE box_other (name TEXT); CREATE TABLE notes (x)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);

    BoxStore reopened;
    open(reopened);
    EXPECT_TRUE(reopened.setAsidePath().isEmpty());
    EXPECT_TRUE(setAsideFiles().isEmpty());
    EXPECT_EQ(orderNumbers(newOrders(reopened)), (std::vector<QString>{QStringLiteral("A")}));
    // A box whose own table has another shape cannot open, and the file stays.
    EXPECT_THROW(reopened.openBox<TakeOutNewOrderEntity>(QStringLiteral("other")), BoxStoreError);
    EXPECT_TRUE(setAsideFiles().isEmpty());
}

TEST_F(BoxStoreTest, DatabaseIsReadableByItsOwnerOnly)
{
    newOrders(store).addNow(mark(QStringLiteral("A")));
    // The mask 0777 drops the file type bits from st_mode and leaves the permissions of owner,
    // group and others.
    const auto mode = [this] {
        struct stat st
        {};
        EXPECT_EQ(::stat(QFile::encodeName(databasePath()).constData(), &st), 0);
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(), 0600u);
    // A file an earlier version left open to everyone is closed at the next start.
    store.close();
    // 0644 lets other users read the file; opening the store has to bring an existing file back to
    // 0600, not just create new ones that way.
    ASSERT_EQ(::chmod(QFile::encodeName(databasePath()).constData(), 0644), 0);
    BoxStore reopened;
    open(reopened);
    EXPECT_EQ(mode(), 0600u);
}

TEST_F(BoxStoreTest, UnreadableRecordIsSkippedAndLeftOnDisk)
{
    auto& box = newOrders(store);
    box.addNow(mark(QStringLiteral("A")));
    store.close();
    // A row whose bytes end inside a value.
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(QDir(folder.path()).filePath(QLatin1String(BoxStore::kDatabaseFileName)));
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    // The key 50 lies above the key of the readable record, so the last check can show that new
    // keys count on from the unreadable row as well and cannot overwrite it.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO box_take_out_new_order_box (key, type_id, data) VALUES (50, 5, x'0400')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    BoxStore reopened;
    open(reopened);
    EXPECT_EQ(orderNumbers(newOrders(reopened)), (std::vector<QString>{QStringLiteral("A")}));
    EXPECT_EQ(reopened.unreadableCount(QStringLiteral("take_out_new_order_box")), 1);
    EXPECT_GT(newOrders(reopened).addNow(mark(QStringLiteral("B"))), 50);
}

TEST_F(BoxStoreTest, MisuseIsRefused)
{
    EXPECT_THROW(store.registerAdapter(std::make_shared<TakeOutNewOrderEntityAdapter>()), BoxStoreError);
    // Registered so that the refusals below come from the box name and the wrong record type, not
    // from a missing adapter for TestEntity.
    store.registerAdapter(std::make_shared<TestEntityAdapter>());
    // The box name becomes part of a table name, where a double quote would end a quoted
    // identifier; a name like this is refused outright.
    EXPECT_THROW(store.openBox<TestEntity>(QStringLiteral("x\"; DROP TABLE box_test; --")), BoxStoreError);
    EXPECT_THROW(store.box<TakeOutNewOrderEntity>(QStringLiteral("not_open")), BoxStoreError);
    EXPECT_THROW(store.box<TestEntity>(QStringLiteral("take_out_new_order_box")), BoxStoreError);
    // The box is already open for one record type, so it cannot be opened again for any value.
    EXPECT_THROW(store.openBox(QStringLiteral("take_out_new_order_box")), BoxStoreError);
    // A box open for any value takes no new records of its own.
    BoxBase& any = store.openBox(QStringLiteral("test"));
    EXPECT_TRUE(any.isEmpty());
    EXPECT_EQ(&store.openBox(QStringLiteral("test")), &any);
}

TEST(DataBaseManager, OpensTheFiveBoxesInTheDocumentsFolder)
{
    DataBaseManager& manager = DataBaseManager::getInstance();
    // The manager is one object for the whole program run, so state left by an earlier user is
    // dropped first. Until initHive() has run, asking for a box throws.
    manager.resetForTesting();
    EXPECT_THROW(manager.hangOrderBox(), BoxStoreError);
    QCoro::waitFor(manager.initHive());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(manager.store().databasePath(), QDir(documents).filePath(QLatin1String(BoxStore::kDatabaseFileName)));
    for (const char* name :
         {DataBaseManager::kTestBox, DataBaseManager::kHangOrderBox, DataBaseManager::kHangOrderGoodsBox,
          DataBaseManager::kTakeOutWaitReceiptOrderBox, DataBaseManager::kTakeOutNewOrderBox})
        EXPECT_TRUE(manager.store().isBoxOpen(QLatin1String(name))) << name;
    for (int typeId = 1; typeId <= 5; ++typeId) EXPECT_TRUE(manager.store().isAdapterRegistered(typeId));

    auto order = std::make_shared<HangOrderEntity>();
    order->orderId = QStringLiteral("o1");
    std::vector<int64_t> lines;
    EXPECT_TRUE(manager.transaction([&] {
        // The goods lines are added first because the order stores their keys in detailIds, and a
        // key exists only after addNow(). The transaction keeps an order from being saved without
        // its lines, or the lines without their order.
        for (int i = 0; i < 2; ++i)
            lines.push_back(manager.hangOrderGoodsBox().addNow(std::make_shared<HangOrderGoodsEntity>()));
        order->detailIds = lines;
        manager.hangOrderBox().addNow(order);
        return true;
    }));

    // As at the next program start.
    manager.resetForTesting();
    QCoro::waitFor(manager.initHive());
    // The reset drops the open boxes but not the file, so these records come from disk. A length
    // of 1 also presumes that the documents folder held no hang orders when the test began.
    ASSERT_EQ(manager.hangOrderBox().length(), 1);
    EXPECT_EQ(manager.hangOrderBox().values().front()->detailIds, lines);
    EXPECT_EQ(manager.hangOrderGoodsBox().keys(), lines);
    manager.resetForTesting();
}
