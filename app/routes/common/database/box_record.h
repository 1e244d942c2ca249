#pragma once
// Base of the records kept in boxes: a stored record knows its box and its key
// there, and forgets both when it is deleted, so the same object can be added
// again and then gets a new key.

#include <cstdint>
#include <optional>

class BoxBase;

class BoxRecord
{
public:
    BoxRecord() = default;
    // A copy is a new record that no box holds.
    BoxRecord(const BoxRecord&) {}
    BoxRecord& operator=(const BoxRecord&) { return *this; }
    virtual ~BoxRecord() = default;

    std::optional<int64_t> key() const { return m_key; }
    BoxBase* box() const { return m_box; }
    bool isInBox() const { return m_box != nullptr; }

private:
    friend class BoxBase;
    BoxBase* m_box = nullptr;
    std::optional<int64_t> m_key;
};
