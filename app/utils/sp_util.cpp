/*
 * Keeps preferences in a JSON file that two processes may write, and serves them from memory. A
 * read compares the file's stamp with the remembered one and loads the file again when they
 * differ; a write notes its value as unsaved, takes the lock, re-reads the file, lays the unsaved
 * values over it and saves the result. SpUtil adds typed access to one such store, which init must
 * open first. Failures to read or save go to a single listener for the process.
 */
#include "utils/sp_util.h"
#include "models/json_mapping_impl.h"

#include "utils/log_util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>

namespace {

constexpr int kLockWaitMs = 3000;

std::string keyOf(const QString& key)
{
    return key.toStdString();
}

// Holds the file's lock; waits in short steps, since the other process holds it only
// for one read and one write. Waits only while another process holds it: when the
// lock file cannot be made at all (folder not writable, no descriptors left) the
// caller goes on at once. Without the lock after the wait the caller goes on.
class StoreLock
{
public:
    explicit StoreLock(const QString& storePath) : m_lock(storePath + QStringLiteral(".lock"))
    {
        QDeadlineTimer deadline(kLockWaitMs);
        while (!(m_locked = m_lock.tryLock(0)) && m_lock.error() == QLockFile::LockFailedError &&
               !deadline.hasExpired())
            QThread::msleep(2);
        if (!m_locked) MLog::d(QStringLiteral("偏好设置文件锁定失败: %1").arg(storePath));
    }
    ~StoreLock()
    {
        // After a wait that ran out, the lock is still another holder's, so only a lock taken here
        // is released.
        if (m_locked) m_lock.unlock();
    }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

std::function<void()>& saveFailureListener()
{
    static std::function<void()> listener;
    return listener;
}

}  // namespace

PreferenceFile::PreferenceFile(QString path) : m_path(std::move(path)) {}

// A save renames a new file into place, so the inode tells a replacement even where size and time
// are the same. A missing file gives the default stamp, whose mtimeNs is -1.
PreferenceFile::Stamp PreferenceFile::currentStamp() const
{
    struct stat st
    {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0) return {};
    return {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino), static_cast<quint64>(st.st_size),
            static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

void PreferenceFile::open()
{
    // The folder has to exist before the lock is tried, since the lock file lies beside the store.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    StoreLock lock(m_path);
    readLocked();
}

void PreferenceFile::refreshIfChanged()
{
    // Checked without the lock, so that a read of an unchanged file costs one stat call and no
    // waiting.
    if (currentStamp() == m_stamp) return;
    StoreLock lock(m_path);
    readLocked();
}

bool PreferenceFile::readLocked()
{
    // Taken before the content is read: if the file is replaced in between, the older stamp is
    // remembered and the next refresh reads again. A stamp taken afterwards could hide that
    // change.
    const Stamp stamp = currentStamp();
    QFile file(m_path);
    if (!file.exists()) {
        m_stamp = stamp;
        m_values = jsonmap::Json::object();
        applyUnsaved();
        return true;
    }
    // A file that cannot be opened or read whole now (descriptor limit,
    // permissions) is not damaged: it and the values in memory stay.
    QByteArray bytes;
    // The comma expression fills bytes before the error is asked for. The size comparison catches
    // a read that ended early, since half a JSON text would otherwise pass for a damaged file and
    // be moved aside.
    const bool readWhole = file.open(QIODevice::ReadOnly) && (bytes = file.readAll(), file.error() == QFile::NoError) &&
                           bytes.size() == file.size();
    if (!readWhole) {
        MLog::d(QStringLiteral("偏好设置文件无法读取: %1 (%2)").arg(m_path, file.errorString()));
        reportFailure();
        // m_stamp is left as it was, so a file that differs from it is tried again at the next
        // read.
        applyUnsaved();
        return false;
    }
    m_stamp = stamp;
    jsonmap::Json parsed = JsonText::parseOrDiscard(std::string_view(bytes.constData(), bytes.size()));
    if (!parsed.is_object()) {
        // Keep the damaged file for inspection and start again with an empty store.
        QString aside = m_path + QStringLiteral(".damaged-") +
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        if (QFile::exists(aside)) aside += QStringLiteral("-1");
        const bool moved = QFile::rename(m_path, aside);
        MLog::d(QStringLiteral("偏好设置文件已损坏: %1, %2")
                    .arg(m_path, moved ? QStringLiteral("已另存为 ") + aside : QStringLiteral("无法另存")));
        m_values = jsonmap::Json::object();
        applyUnsaved();
        saveLocked();
        return true;
    }
    m_values = std::move(parsed);
    applyUnsaved();
    return true;
}

void PreferenceFile::reportFailure()
{
    // Once per run of failures: the cashier hears it, and not on every write.
    if (m_failureReported) return;
    // Set before the call, so that a further failure while the listener runs does not call it
    // again.
    m_failureReported = true;
    if (const auto& listener = saveFailureListener()) listener();
}

// Lays the values not yet on disk over those just read. A null marks a removal and is kept in
// m_unsaved like a value; otherwise a key whose removal was not saved would come back with the
// next reading.
void PreferenceFile::applyUnsaved()
{
    for (const auto& [key, value] : m_unsaved) {
        if (value.is_null())
            m_values.erase(key);
        else
            m_values[key] = value;
    }
}

// Needs the unsaved values already applied to m_values, because success clears m_unsaved and they
// would be lost.
bool PreferenceFile::saveLocked()
{
    QSaveFile file(m_path);
    const QByteArray text = QByteArray::fromStdString(JsonText::dump(m_values));
    // The permissions are set before the text is written, and the old file stays in place until
    // commit, so a failure at an earlier step leaves its content whole.
    const bool ok = file.open(QIODevice::WriteOnly) &&
                    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                    file.write(text) == text.size() && file.commit();
    if (!ok) {
        MLog::d(QStringLiteral("偏好设置写入失败: %1 (%2)").arg(m_path, file.errorString()));
        reportFailure();
        return false;
    }
    // Without the new stamp the next read would load back what is already in memory.
    m_stamp = currentStamp();
    m_unsaved.clear();
    m_failureReported = false;
    return true;
}

jsonmap::Json PreferenceFile::value(const QString& key)
{
    refreshIfChanged();
    const auto it = m_values.find(keyOf(key));
    return it == m_values.end() ? jsonmap::Json() : *it;
}

void PreferenceFile::put(const QString& key, const jsonmap::Json& value)
{
    // Noted before the file is touched: readLocked applies m_unsaved even when it fails, so
    // value() gives the new value although nothing has reached the disk.
    m_unsaved[keyOf(key)] = value;
    StoreLock lock(m_path);
    // Merges the other process's keys, then ours. When the file could not be
    // read, writing now would drop what it holds: the value waits in memory.
    if (readLocked()) saveLocked();
}

SpUtil* SpUtil::_spUtils = nullptr;

SpUtil& SpUtil::instance()
{
    if (!_spUtils) _spUtils = new SpUtil();
    return *_spUtils;
}

QString SpUtil::storeFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zarvek-cashier/shared_preferences.json");
}

QCoro::Task<SpUtil*> SpUtil::init()
{
    SpUtil& self = instance();
    // A second call keeps the open store. m_store is filled only after open() has returned, so
    // isOpen() never reports a store that is still loading.
    if (!self.m_store) {
        PreferenceFile store(storeFilePath());
        store.open();
        self.m_store.emplace(std::move(store));
    }
    co_return &self;
}

bool SpUtil::isOpen()
{
    return instance().m_store.has_value();
}

void SpUtil::resetForTesting()
{
    instance().m_store.reset();
}

void SpUtil::setSaveFailureListener(std::function<void()> listener)
{
    // An empty function turns the notices off, as reportFailure tests it before calling.
    saveFailureListener() = std::move(listener);
}

void SpUtil::putString(const QString& key, const std::optional<QString>& value)
{
    if (auto& store = instance().m_store) store->put(key, value.value_or(QString()).toStdString());
}

std::optional<std::vector<jsonmap::Json>> SpUtil::getJsonArray(const QString& key)
{
    const std::optional<QString> text = getString(key);
    // A value of another type also ends here as an empty list, because getString gives no text for
    // it.
    if (!text || text->isEmpty()) return std::vector<jsonmap::Json>{};
    jsonmap::Json array;
    try {
        array = JsonText::parse(text->toStdString());
    } catch (const std::exception& e) {
        MLog::d(QStringLiteral("stored list %1 is damaged: %2").arg(key, QString::fromUtf8(e.what())));
        return std::nullopt;
    }
    if (!array.is_array()) {
        MLog::d(QStringLiteral("stored list %1 is not a list").arg(key));
        return std::nullopt;
    }
    return std::vector<jsonmap::Json>(array.begin(), array.end());
}

void SpUtil::putJsonArray(const QString& key, const std::vector<jsonmap::Json>& entries)
{
    jsonmap::Json array = jsonmap::Json::array();
    for (const jsonmap::Json& e : entries) array.push_back(e);
    // Stored as one text and not as nested JSON, which is why getJsonArray has to parse it again.
    putString(key, QString::fromStdString(JsonText::dump(array)));
}

std::optional<QString> SpUtil::getString(const QString& key)
{
    const jsonmap::Json v = get(key);
    if (!v.is_string()) return std::nullopt;
    return QString::fromStdString(v.get<std::string>());
}

void SpUtil::putInt(const QString& key, std::optional<int64_t> value)
{
    if (auto& store = instance().m_store) store->put(key, value ? jsonmap::Json(*value) : jsonmap::Json());
}

std::optional<int64_t> SpUtil::getInt(const QString& key)
{
    const jsonmap::Json v = get(key);
    if (v.is_null()) return std::nullopt;
    try {
        return jsonmap::Codec<int64_t>::read(v);
    } catch (const jsonmap::JsonTypeError&) {
        return std::nullopt;
    }
}

void SpUtil::putBool(const QString& key, std::optional<bool> value)
{
    if (auto& store = instance().m_store) store->put(key, value ? jsonmap::Json(*value) : jsonmap::Json());
}

std::optional<bool> SpUtil::getBool(const QString& key, bool defaultValue)
{
    // Without this test a closed store would give the default, since get returns null for it as
    // for a missing key.
    if (!isOpen()) return std::nullopt;
    const jsonmap::Json v = get(key);
    return v.is_boolean() ? v.get<bool>() : defaultValue;
}

jsonmap::Json SpUtil::get(const QString& key)
{
    auto& store = instance().m_store;
    return store ? store->value(key) : jsonmap::Json();
}
