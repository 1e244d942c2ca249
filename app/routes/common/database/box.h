#pragma once
// A named box of records, held in memory whole while it is open. Reads are
// answered from memory. An addition or deletion changes the box in memory at
// once and writes it to the store in a transaction of its own (or of the
// store's running transaction); when the write fails the change in memory is
// undone and the caller gets a BoxWriteError.

#include "routes/common/database/box_record.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <vector>

class BoxStore;

// A write that did not reach the store; the box is as it was before it.
class BoxWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class BoxBase
{
public:
    BoxBase(const BoxBase&) = delete;
    BoxBase& operator=(const BoxBase&) = delete;
    virtual ~BoxBase();

    const QString& name() const { return m_name; }
    int length() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    bool isNotEmpty() const { return !m_entries.empty(); }
    // Ascending, the order in which the records were added.
    std::vector<int64_t> keys() const;
    bool containsKey(int64_t key) const { return m_entries.count(key) > 0; }

    // Deleting an absent key does nothing.
    void removeNow(int64_t key);
    // Absent keys are skipped; the others go in one write.
    void removeAllNow(const std::vector<int64_t>& keys);
    QCoro::Task<void> remove(int64_t key);
    QCoro::Task<void> removeAll(std::vector<int64_t> keys);

protected:
    struct Entry
    {
        int typeId = 0;
        std::shared_ptr<void> record;
        BoxRecord* base = nullptr;  // the record's membership, for records that keep one
    };

    BoxBase(BoxStore& store, QString name, int typeId);

    // Adds a record under a new key and writes it; returns the key.
    int64_t addEntry(std::shared_ptr<void> record, BoxRecord* base);
    const std::map<int64_t, Entry>& entries() const { return m_entries; }

private:
    friend class BoxStore;
    void forgetAll();
    static void join(BoxRecord* base, BoxBase* box, int64_t key);

    BoxStore& m_store;
    QString m_name;
    int m_typeId;  // -1: any registered type
    std::map<int64_t, Entry> m_entries;
    int64_t m_lastKey = 0;
};

template <typename T>
class Box : public BoxBase
{
public:
    std::vector<std::shared_ptr<T>> values() const
    {
        std::vector<std::shared_ptr<T>> result;
        result.reserve(entries().size());
        for (const auto& entry : entries()) result.push_back(std::static_pointer_cast<T>(entry.second.record));
        return result;
    }

    // The record under the key; null when the key is absent.
    std::shared_ptr<T> get(int64_t key) const
    {
        auto found = entries().find(key);
        return found == entries().end() ? nullptr : std::static_pointer_cast<T>(found->second.record);
    }

    // Adds the record under a key larger than every key of the box and returns
    // the key. A record that a box holds already cannot be added again.
    int64_t addNow(std::shared_ptr<T> record)
    {
        BoxRecord* base = nullptr;
        if constexpr (std::is_base_of_v<BoxRecord, T>) base = record.get();
        return addEntry(std::move(record), base);
    }

    QCoro::Task<int64_t> add(std::shared_ptr<T> record) { co_return addNow(std::move(record)); }

private:
    friend class BoxStore;
    using BoxBase::BoxBase;
};
