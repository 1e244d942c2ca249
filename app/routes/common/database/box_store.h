#pragma once
// The on-disk store of typed records in named boxes: one SQLite database in
// a folder, one table per box, each record one row of its integer key, its
// adapter's type id and the adapter's bytes. Every addition and deletion is a
// transaction; several can be joined into one with transaction().

#include "routes/common/database/box.h"
#include "routes/common/database/type_adapter.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

struct sqlite3;

// The store cannot be set up, or a box cannot be opened or found.
class BoxStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class BoxStore
{
public:
    static constexpr const char* kDatabaseFileName = "record_boxes.sqlite";

    BoxStore() = default;
    ~BoxStore();
    BoxStore(const BoxStore&) = delete;
    BoxStore& operator=(const BoxStore&) = delete;

    // Sets the store up in the folder (created if missing); the database file
    // is readable by its owner only. A database that SQLite finds corrupt or
    // not a database is kept aside under another name, reported, and the
    // store starts empty. One that another program holds locked is waited for
    // again, then reported and left in place (throws BoxStoreError), as is one
    // that cannot be opened for any other reason.
    void init(const QString& folder);
    bool isOpen() const { return m_db != nullptr; }
    // How long a statement waits for another program's lock (default 2 s).
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }
    QString databasePath() const { return m_path; }
    // Where a damaged database was kept at the last init; empty when none was.
    QString setAsidePath() const { return m_setAsidePath; }

    // Throws BoxStoreError when the type id or the record type is taken.
    void registerAdapter(std::shared_ptr<TypeAdapterBase> adapter);
    bool isAdapterRegistered(int typeId) const { return m_adaptersById.count(typeId) > 0; }

    // Opens a box for one record type; opening an open box again gives the
    // same box. Records that cannot be read are reported and left on disk.
    template <typename T>
    Box<T>& openBox(const QString& name)
    {
        const TypeAdapterBase& adapter = adapterFor(typeid(T));
        BoxBase& box = openBoxOf(name, adapter.typeId(), [this, &name, &adapter]() -> BoxBase* {
            return new Box<T>(*this, name, adapter.typeId());
        });
        return static_cast<Box<T>&>(box);
    }
    // Opens a box for records of any registered type.
    BoxBase& openBox(const QString& name);

    // Looks an open box up; throws BoxStoreError when it is not open or holds
    // another record type.
    template <typename T>
    Box<T>& box(const QString& name)
    {
        BoxBase& found = openedBox(name);
        if (found.m_typeId != adapterFor(typeid(T)).typeId())
            throw BoxStoreError("box " + name.toStdString() + " holds another record type");
        return static_cast<Box<T>&>(found);
    }
    bool isBoxOpen(const QString& name) const { return m_boxes.count(name) > 0; }
    // Number of rows of the box that could not be read when it was opened.
    int unreadableCount(const QString& name) const;

    // Runs several writes as one: when work returns false or throws, or the
    // store fails, nothing of it stays, in memory or on disk. Returns whether
    // it was kept; error gets the reason otherwise. A transaction started
    // inside another joins it.
    bool transaction(const std::function<bool()>& work, QString* error = nullptr);

    // Closes the database; the boxes and their records' memberships go.
    void close();

private:
    friend class BoxBase;

    const TypeAdapterBase& adapterFor(std::type_index type) const;
    BoxBase& openBoxOf(const QString& name, int typeId, const std::function<BoxBase*()>& create);
    BoxBase& openedBox(const QString& name) const;
    void loadBox(BoxBase& box);

    QByteArray encode(int typeId, const void* record) const;
    void insertRow(const BoxBase& box, int64_t key, int typeId, const QByteArray& bytes, std::function<void()> undo);
    void deleteRows(const BoxBase& box, const std::vector<int64_t>& keys, std::function<void()> undo);
    // Runs one write: alone in a transaction of its own, or inside the running one.
    void write(const std::function<bool(QString& error)>& statement, std::function<void()> undo);

    enum class OpenOutcome { opened, damaged, busy, failed };
    static constexpr int kOpenAttempts = 2;
    OpenOutcome openDatabase(QString& error);
    OpenOutcome checkDatabase(QString& error);
    bool execute(const char* sql, QString* error = nullptr);
    QString lastError() const;

    sqlite3* m_db = nullptr;
    QString m_path;
    QString m_setAsidePath;
    std::map<int, std::shared_ptr<TypeAdapterBase>> m_adaptersById;
    std::map<std::type_index, std::shared_ptr<TypeAdapterBase>> m_adaptersByType;
    std::map<QString, std::unique_ptr<BoxBase>> m_boxes;
    std::map<QString, int> m_unreadable;
    int m_busyTimeoutMs = 2000;
    int m_transactionDepth = 0;
    std::vector<std::function<void()>> m_undoLog;
};
