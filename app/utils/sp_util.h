#pragma once
// The preference store: one JSON object of texts, integers and flags under text
// keys, in the user's data folder. The main window and the customer display (two
// processes) share the file, so every write re-reads it under a lock and changes
// only its own key; the file is replaced atomically and readable by its owner only,
// since it holds the session token.

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "models/json_mapping.h"

// One preference document on disk. Reads come from memory, refreshed when another
// process replaced the file; writes go to disk at once.
class PreferenceFile
{
public:
    explicit PreferenceFile(QString path);

    const QString& path() const { return m_path; }

    // Loads the file. Only a file read whole that is not a JSON object (or is
    // nested too deeply) is moved aside and replaced by an empty store; one that
    // cannot be opened or read stays as it is, and so do the values in memory.
    void open();

    // The stored value, or null when the key is absent.
    jsonmap::Json value(const QString& key);
    // Stores the value; null removes the key. When the file cannot be read or
    // written, the value is kept in memory and written with a later write.
    void put(const QString& key, const jsonmap::Json& value);

private:
    struct Stamp
    {
        quint64 device = 0, inode = 0, size = 0;
        qint64 mtimeNs = -1;
        bool operator==(const Stamp&) const = default;
    };
    Stamp currentStamp() const;
    void refreshIfChanged();
    // With the lock held: reads the file into m_values, setting a damaged one
    // aside; false when the file could not be read.
    bool readLocked();
    // Tells the save-failure listener, once until a write succeeds again.
    void reportFailure();
    bool saveLocked();
    void applyUnsaved();

    QString m_path;
    jsonmap::Json m_values = jsonmap::Json::object();
    Stamp m_stamp;
    // Keys whose disk write failed: kept and written again with the next write.
    std::map<std::string, jsonmap::Json> m_unsaved;
    bool m_failureReported = false;
};

class SpUtil
{
public:
    // Opens the store; reads before it completes give absent values and writes are dropped.
    static QCoro::Task<SpUtil*> init();
    static bool isOpen();
    // Where the store lives: <data folder>/zarvek-cashier/shared_preferences.json.
    static QString storeFilePath();

    // An absent text is stored as "" (the key stays).
    static void putString(const QString& key, const std::optional<QString>& value);
    static std::optional<QString> getString(const QString& key);
    // An absent value removes the key.
    static void putInt(const QString& key, std::optional<int64_t> value);
    static std::optional<int64_t> getInt(const QString& key);
    // An absent value removes the key.
    static void putBool(const QString& key, std::optional<bool> value);
    // The default applies to a missing key of an open store; a closed store gives absent.
    static std::optional<bool> getBool(const QString& key, bool defaultValue = false);
    // A list kept as the JSON text of an array under `key`: no entries for an
    // absent or empty text; none (logged) when the text is not a JSON array.
    static std::optional<std::vector<jsonmap::Json>> getJsonArray(const QString& key);
    static void putJsonArray(const QString& key, const std::vector<jsonmap::Json>& entries);
    // The stored value of any type; null when absent or not open.
    static jsonmap::Json get(const QString& key);

    // Called once when settings cannot be read or saved (until a write succeeds
    // again); the values stay in memory meanwhile.
    static void setSaveFailureListener(std::function<void()> listener);

    // Drops the open store, as at program start. For tests.
    static void resetForTesting();

private:
    SpUtil() = default;
    static SpUtil& instance();
    static SpUtil* _spUtils;  // the one instance, created on first use
    std::optional<PreferenceFile> m_store;
};
