/*
 * Keeps a box's map of records and the records' own membership in step with the box's table. Each
 * change is made in memory first, then the row write goes to BoxStore with a closure that reverses
 * it. The coroutine forms run the same synchronous code.
 */
#include "routes/common/database/box.h"

#include "routes/common/database/box_store.h"

#include <algorithm>
#include <utility>

BoxBase::BoxBase(BoxStore& store, QString name, int typeId) : m_store(store), m_name(std::move(name)), m_typeId(typeId)
{
}

BoxBase::~BoxBase()
{
    // Records can outlive the box through other shared pointers, so their raw pointer to it is
    // cleared here.
    forgetAll();
}

std::vector<int64_t> BoxBase::keys() const
{
    std::vector<int64_t> result;
    result.reserve(m_entries.size());
    for (const auto& entry : m_entries) result.push_back(entry.first);
    return result;
}

void BoxBase::join(BoxRecord* base, BoxBase* box, int64_t key)
{
    if (!base) return;
    base->m_box = box;
    base->m_key = box ? std::optional<int64_t>(key) : std::nullopt;
}

void BoxBase::forgetAll()
{
    for (auto& entry : m_entries) join(entry.second.base, nullptr, 0);
}

int64_t BoxBase::addEntry(std::shared_ptr<void> record, BoxRecord* base)
{
    if (!record) throw BoxWriteError("no record to add to box " + m_name.toStdString());
    if (base && base->isInBox())
        throw BoxWriteError("the record is stored already, under key " + std::to_string(base->key().value_or(0)));
    // Encoding comes before any change: if it throws, the map and the last key are untouched.
    const QByteArray bytes = m_store.encode(m_typeId, record.get());
    // A failed write does not give its key back: if key 5 fails, the next record gets 6.
    const int64_t key = ++m_lastKey;
    m_entries[key] = Entry{m_typeId, record, base};
    join(base, this, key);
    m_store.insertRow(*this, key, m_typeId, bytes, [this, key, base] {
        // The entry may hold the last reference to the record: let the record
        // forget its box before the entry goes.
        join(base, nullptr, 0);
        m_entries.erase(key);
    });
    return key;
}

void BoxBase::removeNow(int64_t key)
{
    removeAllNow({key});
}

void BoxBase::removeAllNow(const std::vector<int64_t>& keys)
{
    std::vector<std::pair<int64_t, Entry>> removed;
    for (int64_t key : keys) {
        auto found = m_entries.find(key);
        if (found == m_entries.end()) continue;
        // The copied entry keeps the record alive after the erase, for join and for the undo.
        removed.emplace_back(key, found->second);
        m_entries.erase(found);
        join(removed.back().second.base, nullptr, 0);
    }
    if (removed.empty()) return;
    std::vector<int64_t> present;
    for (const auto& entry : removed) present.push_back(entry.first);
    // The closure owns a copy of the removed entries because a running transaction may call it
    // after this method has returned.
    m_store.deleteRows(*this, present, [this, removed] {
        for (const auto& [key, entry] : removed) {
            m_entries[key] = entry;
            join(entry.base, this, key);
        }
    });
}

QCoro::Task<void> BoxBase::remove(int64_t key)
{
    removeNow(key);
    co_return;
}

QCoro::Task<void> BoxBase::removeAll(std::vector<int64_t> keys)
{
    removeAllNow(keys);
    co_return;
}
