/*
 * Keeps boxes of records in one SQLite database, with a table for each box. init opens and checks
 * the file; openBoxOf then loads a table into memory through the registered adapters, and the
 * boxes send their inserts and deletes back through write. m_transactionDepth decides whether a
 * write runs its own SQLite transaction or joins the one that transaction has begun, whose undo
 * log restores the memory side on failure. Adapters must be registered before a box is opened,
 * because loadBox leaves out rows whose type id has none.
 */
#include "routes/common/database/box_store.h"

#include "utils/log_util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A prepared statement that finalizes itself.
class Statement
{
public:
    Statement(sqlite3* db, const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        m_ok =
            sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &m_statement, nullptr) == SQLITE_OK;
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no case of its own.
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_ok; }
    sqlite3_stmt* get() const { return m_statement; }
    int step() { return m_ok ? sqlite3_step(m_statement) : SQLITE_ERROR; }
    void reset() { sqlite3_reset(m_statement); }

private:
    sqlite3_stmt* m_statement = nullptr;
    bool m_ok = false;
};

// Box names become table names; only plain names are allowed so that a name
// can never change what a statement does.
QString tableOf(const QString& boxName)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    if (!plain.match(boxName).hasMatch())
        throw BoxStoreError("a box name may hold only letters, digits and '_': " + boxName.toStdString());
    // Box orders becomes the table "box_orders". The prefix keeps box tables apart from SQLite's
    // own, whose names begin with sqlite_.
    return QStringLiteral("\"box_%1\"").arg(boxName);
}

void report(const QString& line)
{
    MLog::d(line);
    qWarning().noquote() << line;
}

}  // namespace

BoxStore::~BoxStore()
{
    // close throws while the depth is above zero, and an exception leaving a destructor would end
    // the program.
    m_transactionDepth = 0;  // ending with the program: nothing is left to undo
    close();
}

// ------------------------------------------------------------------- set-up

void BoxStore::init(const QString& folder)
{
    // A repeated init starts over: close destroys the open boxes, so references obtained from
    // openBox earlier are no longer valid.
    close();
    if (folder.isEmpty()) throw BoxStoreError("no folder for the record boxes");
    if (!QDir().mkpath(folder)) throw BoxStoreError("cannot create the folder " + folder.toStdString());
    m_path = QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName));
    m_setAsidePath.clear();

    QString error;
    // This open counts as the first attempt. With kOpenAttempts at 3, the loop below would add at
    // most two more.
    OpenOutcome outcome = openDatabase(error);
    // Another program may hold the database for a moment: wait for it again
    // before giving up, and never take a locked file for a damaged one.
    for (int attempt = 1; outcome == OpenOutcome::busy && attempt < kOpenAttempts; ++attempt)
        outcome = openDatabase(error);
    if (outcome == OpenOutcome::busy) {
        report(QStringLiteral("record boxes: the database is in use by another program (%1); it stays in place")
                   .arg(error));
        throw BoxStoreError("the record database is in use by another program: " + error.toStdString());
    }
    if (outcome == OpenOutcome::failed) {
        report(QStringLiteral("record boxes: the database cannot be opened (%1); it stays in place").arg(error));
        throw BoxStoreError(error.toStdString());
    }
    if (outcome == OpenOutcome::damaged) {
        // Keep the damaged file for whoever can still recover something from it.
        const QString aside = m_path + QStringLiteral(".damaged-") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        // openDatabase has closed its connection for this outcome, so nothing of the store still
        // holds the file while it is renamed.
        if (!QFile::rename(m_path, aside))
            throw BoxStoreError("cannot set the damaged database aside: " + error.toStdString());
        // These side files belong to the old database. A journal left under the old name could be
        // applied to the new, empty file. Each of them may be absent, so a failed rename is passed
        // over.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::rename(m_path + QLatin1String(suffix), aside + QLatin1String(suffix));
        m_setAsidePath = aside;
        report(QStringLiteral("record boxes: the database was damaged (%1); kept as %2, starting empty")
                   .arg(error, aside));
        if (openDatabase(error) != OpenOutcome::opened) throw BoxStoreError(error.toStdString());
    }
}

namespace {

// What a failed step of SQLite says about the file.
enum class Verdict { damaged, busy, failed };

Verdict verdictOf(int code)
{
    // Extended codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
    // & 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Verdict::damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Verdict::busy;
    // Everything else, such as a read error or a full disk, says nothing certain about the
    // content, so init leaves the file where it is.
    default: return Verdict::failed;
    }
}

// The database holds parked orders with members' phone numbers: its owner only.
void restrictToOwner(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Creating the file here, before SQLite does, means a new database does not start out with
    // wider permissions. Without O_TRUNC an existing database keeps its content; the chmod below
    // then narrows its mode.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    ::chmod(name.constData(), 0600);
}

}  // namespace

BoxStore::OpenOutcome BoxStore::openDatabase(QString& error)
{
    // This has to run while the store has no connection: closing any descriptor of a file drops
    // the process's POSIX locks on it, including those SQLite holds.
    restrictToOwner(m_path);
    const QByteArray path = QFile::encodeName(m_path);
    const int code = sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        error = QStringLiteral("cannot open %1: %2").arg(m_path, QString::fromUtf8(sqlite3_errstr(code)));
        // SQLite usually hands out a connection even when opening fails, and it must be closed as
        // well.
        sqlite3_close(m_db);
        m_db = nullptr;
        return OpenOutcome::failed;
    }
    // From here on failed steps return extended codes, which is why verdictOf masks them.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    const OpenOutcome outcome = checkDatabase(error);
    if (outcome != OpenOutcome::opened) {
        // SQLite's text for "no error" would make a misleading reason in the log and in the
        // exception, so it is replaced.
        if (error.isEmpty() || error == QStringLiteral("not an error")) error = QStringLiteral("failed its check");
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    return outcome;
}

BoxStore::OpenOutcome BoxStore::checkDatabase(QString& error)
{
    const auto failure = [this, &error](int code) {
        // The message has to be fetched now, because openDatabase closes the connection after any
        // outcome but opened.
        error = lastError();
        switch (verdictOf(code)) {
        case Verdict::damaged: return OpenOutcome::damaged;
        case Verdict::busy: return OpenOutcome::busy;
        default: return OpenOutcome::failed;
        }
    };
    // A file that is not a database can already fail while this is prepared, so both the prepare
    // and the step go through failure.
    Statement check(m_db, QStringLiteral("PRAGMA quick_check"));
    if (!check.ok()) return failure(sqlite3_extended_errcode(m_db));
    const int code = check.step();
    if (code != SQLITE_ROW) return failure(code);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    // A sound database answers with the single row "ok". Otherwise the rows describe problems, and
    // the first one becomes the error text.
    if (!verdict || qstrcmp(verdict, "ok") != 0) {
        error = verdict ? QString::fromUtf8(verdict) : QString();
        return OpenOutcome::damaged;
    }
    // Tables of other shapes are left alone: a box whose own table has another
    // shape fails when it is opened, and the file stays as it is.
    return OpenOutcome::opened;
}

void BoxStore::close()
{
    // The closures in the undo log point to the boxes, so destroying the boxes in mid-transaction
    // would leave the log with dangling pointers.
    if (m_transactionDepth > 0) throw BoxStoreError("the store cannot close inside a transaction");
    m_boxes.clear();
    m_unreadable.clear();
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
}

void BoxStore::registerAdapter(std::shared_ptr<TypeAdapterBase> adapter)
{
    if (!adapter) throw BoxStoreError("no adapter");
    // Both maps are checked before either is changed, so a refused adapter leaves no half
    // registration behind.
    if (m_adaptersById.count(adapter->typeId()))
        throw BoxStoreError("type id " + std::to_string(adapter->typeId()) + " is registered already");
    if (m_adaptersByType.count(adapter->recordType()))
        throw BoxStoreError("the record type of type id " + std::to_string(adapter->typeId()) +
                            " has an adapter already");
    m_adaptersById[adapter->typeId()] = adapter;
    m_adaptersByType[adapter->recordType()] = adapter;
}

const TypeAdapterBase& BoxStore::adapterFor(std::type_index type) const
{
    auto found = m_adaptersByType.find(type);
    if (found == m_adaptersByType.end()) throw BoxStoreError("no adapter is registered for this record type");
    return *found->second;
}

// -------------------------------------------------------------------- boxes

BoxBase& BoxStore::openBox(const QString& name)
{
    // The type id -1 lets loadBox accept rows of every registered type. The lambda may hold the
    // name by reference since openBoxOf calls it before returning.
    return openBoxOf(name, -1, [this, &name]() -> BoxBase* { return new BoxBase(*this, name, -1); });
}

BoxBase& BoxStore::openBoxOf(const QString& name, int typeId, const std::function<BoxBase*()>& create)
{
    if (!m_db) throw BoxStoreError("the record store is not set up");
    auto found = m_boxes.find(name);
    if (found != m_boxes.end()) {
        // Box<T> casts its records without a check, so an open box must not be handed out under
        // another type id. This also applies to a box first opened with -1.
        if (found->second->m_typeId != typeId)
            throw BoxStoreError("box " + name.toStdString() + " is open for another record type");
        return *found->second;
    }
    const QString table = tableOf(name);
    QString error;
    // AUTOINCREMENT makes SQLite remember the highest key ever used in sqlite_sequence, which
    // loadBox reads back.
    if (!execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (key INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "type_id INTEGER NOT NULL, data BLOB NOT NULL)")
                     .arg(table)
                     .toUtf8()
                     .constData(),
                 &error))
        throw BoxStoreError("cannot open box " + name.toStdString() + ": " + error.toStdString());
    std::unique_ptr<BoxBase> box(create());
    // The box enters m_boxes only after it has loaded. If loading throws, the unique_ptr destroys
    // it and its records forget it.
    loadBox(*box);
    BoxBase& opened = *box;
    m_boxes[name] = std::move(box);
    return opened;
}

BoxBase& BoxStore::openedBox(const QString& name) const
{
    auto found = m_boxes.find(name);
    if (found == m_boxes.end()) throw BoxStoreError("box " + name.toStdString() + " is not open");
    return *found->second;
}

int BoxStore::unreadableCount(const QString& name) const
{
    auto found = m_unreadable.find(name);
    return found == m_unreadable.end() ? 0 : found->second;
}

void BoxStore::loadBox(BoxBase& box)
{
    const QString table = tableOf(box.name());
    Statement rows(m_db, QStringLiteral("SELECT key, type_id, data FROM %1 ORDER BY key").arg(table));
    if (!rows.ok())
        throw BoxStoreError("cannot read box " + box.name().toStdString() + ": " + lastError().toStdString());
    int unreadable = 0;
    int code = SQLITE_ROW;
    while ((code = rows.step()) == SQLITE_ROW) {
        const int64_t key = static_cast<int64_t>(sqlite3_column_int64(rows.get(), 0));
        const int typeId = sqlite3_column_int(rows.get(), 1);
        const auto* data = static_cast<const char*>(sqlite3_column_blob(rows.get(), 2));
        // The bytes are copied because SQLite's pointer is valid only until the next step.
        const QByteArray bytes(data, sqlite3_column_bytes(rows.get(), 2));
        // Unreadable rows count here too: they stay in the table, and a new record under the same
        // key would collide with them.
        box.m_lastKey = std::max(box.m_lastKey, key);
        auto adapter = m_adaptersById.find(typeId);
        QString reason;
        if (adapter == m_adaptersById.end()) {
            reason = QStringLiteral("type id %1 has no adapter").arg(typeId);
        } else if (box.m_typeId != -1 && box.m_typeId != typeId) {
            reason = QStringLiteral("type id %1 does not belong in this box").arg(typeId);
        } else {
            // An exception from an adapter costs only its own row; the loop goes on with the next
            // one.
            try {
                BoxReader reader(bytes);
                std::shared_ptr<void> record = adapter->second->readRecord(reader);
                BoxRecord* base = adapter->second->membershipOf(record.get());
                box.m_entries[key] = BoxBase::Entry{typeId, record, base};
                BoxBase::join(base, &box, key);
            } catch (const std::exception& failure) {
                reason = QString::fromUtf8(failure.what());
            }
        }
        if (!reason.isEmpty()) {
            ++unreadable;
            report(QStringLiteral("record boxes: record %1 of box %2 cannot be read (%3); it stays on disk")
                       .arg(key)
                       .arg(box.name(), reason));
        }
    }
    // The loop also ends on an error, and a box loaded in part must not pass for a whole one.
    if (code != SQLITE_DONE)
        throw BoxStoreError("cannot read box " + box.name().toStdString() + ": " + lastError().toStdString());
    if (unreadable > 0) m_unreadable[box.name()] = unreadable;

    // Keys are never given twice, not even those of records deleted since.
    Statement sequence(m_db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
    // If keys 1 to 3 remain but 7 was once used, the last key becomes 7 and the next record gets
    // 8. A table that has never had a row has no entry here.
    if (sequence.ok()) {
        // sqlite_sequence holds the bare table name; the quotes added by tableOf are only SQL
        // syntax.
        const QByteArray bare = QStringLiteral("box_%1").arg(box.name()).toUtf8();
        sqlite3_bind_text(sequence.get(), 1, bare.constData(), static_cast<int>(bare.size()), SQLITE_TRANSIENT);
        if (sequence.step() == SQLITE_ROW)
            box.m_lastKey = std::max<int64_t>(box.m_lastKey, sqlite3_column_int64(sequence.get(), 0));
    }
}

// ------------------------------------------------------------------- writes

QByteArray BoxStore::encode(int typeId, const void* record) const
{
    auto adapter = m_adaptersById.find(typeId);
    // A box opened with -1 ends up here when a record is added, as its type id names no adapter to
    // write with.
    if (adapter == m_adaptersById.end()) throw BoxWriteError("a box open for any value takes no new records");
    BoxWriter writer;
    adapter->second->writeRecord(writer, record);
    return writer.bytes();
}

void BoxStore::insertRow(const BoxBase& box, int64_t key, int typeId, const QByteArray& bytes,
                         std::function<void()> undo)
{
    const QString sql =
        QStringLiteral("INSERT INTO %1 (key, type_id, data) VALUES (?1, ?2, ?3)").arg(tableOf(box.name()));
    write(
        [this, &sql, key, typeId, &bytes](QString& error) {
            Statement insert(m_db, sql);
            if (!insert.ok()) {
                error = lastError();
                return false;
            }
            // The box chooses the key, so memory and table agree on it. SQLite raises its stored
            // sequence for explicit keys as well.
            sqlite3_bind_int64(insert.get(), 1, key);
            sqlite3_bind_int(insert.get(), 2, typeId);
            sqlite3_bind_blob(insert.get(), 3, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            if (insert.step() != SQLITE_DONE) {
                error = lastError();
                return false;
            }
            return true;
        },
        std::move(undo));
}

void BoxStore::deleteRows(const BoxBase& box, const std::vector<int64_t>& keys, std::function<void()> undo)
{
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE key = ?1").arg(tableOf(box.name()));
    write(
        [this, &sql, &keys](QString& error) {
            Statement remove(m_db, sql);
            if (!remove.ok()) {
                error = lastError();
                return false;
            }
            // A failure part way returns false with some rows already deleted; the rollback of the
            // surrounding transaction brings them back.
            for (int64_t key : keys) {
                sqlite3_bind_int64(remove.get(), 1, key);
                if (remove.step() != SQLITE_DONE) {
                    error = lastError();
                    return false;
                }
                // A statement that has been stepped must be reset before the next key can be bound
                // to it.
                remove.reset();
            }
            return true;
        },
        std::move(undo));
}

void BoxStore::write(const std::function<bool(QString& error)>& statement, std::function<void()> undo)
{
    QString error;
    // The box has already changed its memory by the time it calls write, so this path has to undo
    // it too.
    if (!m_db) {
        undo();
        throw BoxWriteError("the record store is closed");
    }
    if (m_transactionDepth > 0) {
        // The undo is logged before the statement runs, so a failing statement is covered as well.
        // It runs only when the whole transaction is given up, so work must let the error out or
        // return false.
        m_undoLog.push_back(std::move(undo));
        if (!statement(error)) throw BoxWriteError(error.toStdString());
        return;
    }
    // The chain stops at the first failure and keeps that step's message. BEGIN IMMEDIATE takes
    // the write lock at once, so a busy database shows before any row has changed.
    bool written = execute("BEGIN IMMEDIATE", &error) && statement(error) && execute("COMMIT", &error);
    if (written) return;
    // If BEGIN itself failed there is nothing to roll back; this then fails without effect, and
    // the first error text is kept.
    execute("ROLLBACK");
    undo();
    report(QStringLiteral("record boxes: a write failed and was undone: %1").arg(error));
    throw BoxWriteError(error.toStdString());
}

bool BoxStore::transaction(const std::function<bool()>& work, QString* error)
{
    if (m_transactionDepth > 0) {
        // Joined: giving up gives up the whole transaction.
        ++m_transactionDepth;
        // SQLite does not nest BEGIN, so an inner call only raises the depth. It returns true or
        // throws, and the exception carries the failure to the outermost call.
        bool kept = false;
        try {
            kept = work();
        } catch (...) {
            --m_transactionDepth;
            throw;
        }
        --m_transactionDepth;
        if (!kept) throw BoxWriteError("an inner transaction gave up");
        return true;
    }
    QString reason;
    if (!m_db) {
        reason = QStringLiteral("the record store is closed");
    } else if (execute("BEGIN IMMEDIATE", &reason)) {
        m_transactionDepth = 1;
        m_undoLog.clear();
        bool kept = false;
        try {
            kept = work();
            // At the outermost level both a false result and an exception from work become a
            // reason and a return of false.
            if (!kept) reason = QStringLiteral("the transaction was given up");
        } catch (const std::exception& failure) {
            reason = QString::fromUtf8(failure.what());
        } catch (...) {
            reason = QStringLiteral("the transaction failed");
        }
        m_transactionDepth = 0;
        // COMMIT can fail too, and then memory is undone just as if work had given up.
        if (kept && execute("COMMIT", &reason)) {
            m_undoLog.clear();
            return true;
        }
        execute("ROLLBACK");
        std::vector<std::function<void()>> undo;
        undo.swap(m_undoLog);
        // Newest first matters: for a record added under key 4 and then removed, the removal's
        // undo puts 4 back and the addition's undo erases it. In the other order the entry would
        // stay.
        for (auto step = undo.rbegin(); step != undo.rend(); ++step) (*step)();
    }
    report(QStringLiteral("record boxes: a transaction was undone: %1").arg(reason));
    if (error) *error = reason;
    return false;
}

bool BoxStore::execute(const char* sql, QString* error)
{
    if (!m_db) {
        if (error) *error = QStringLiteral("the record store is closed");
        return false;
    }
    char* message = nullptr;
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK && error) *error = message ? QString::fromUtf8(message) : lastError();
    // The message is allocated by SQLite and has to be freed by it; freeing null does nothing.
    sqlite3_free(message);
    return code == SQLITE_OK;
}

QString BoxStore::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}
