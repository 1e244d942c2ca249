/*
 * Stores the cart's lines and tracks changes between commits. m_entries owns the records, m_byKey
 * points into them, and each entry's slot must equal its place in m_entries. Changes gather in
 * m_pending, with m_noted guarding against duplicates; totals() and commit() bring the sums up to
 * date from them, and commit() then hands them out and starts afresh.
 */
#include "routes/cashier/common/cart/shop_cart.h"
#include "enums/goods_codes.h"

#include <algorithm>
#include <utility>

CartLineSums CartLineSums::of(const GoodsBean& line)
{
    CartLineSums sums;
    // A missing price or number counts as 0.
    sums.amount = line.sellPrice.value_or(0) * line.number.value_or(0);
    sums.withAddOns = sums.amount;
    // A weighed line of 0.75 is one piece, not 0.75.
    sums.pieces = GoodsTypes::weighed(line.type) ? Amount(1) : line.number.value_or(0);
    if (line.chargings) {
        for (const GoodsBean& addOn : *line.chargings) {
            // Add-on quantities are not multiplied by the line's own: 2 at 10 with one add-on at 3
            // gives 23 and 3 pieces.
            sums.withAddOns += addOn.sellPrice.value_or(0) * addOn.number.value_or(0);
            sums.pieces += addOn.number.value_or(0);
        }
    }
    return sums;
}

CartLineSums& CartLineSums::operator+=(const CartLineSums& other)
{
    amount += other.amount;
    withAddOns += other.withAddOns;
    pieces += other.pieces;
    return *this;
}

CartLineSums& CartLineSums::operator-=(const CartLineSums& other)
{
    amount -= other.amount;
    withAddOns -= other.withAddOns;
    pieces -= other.pieces;
    return *this;
}

ShopCart::Entry* ShopCart::entry(CartLineKey key) const
{
    const auto found = m_byKey.find(key);
    return found == m_byKey.end() ? nullptr : found->second;
}

std::optional<CartLineKey> ShopCart::keyAt(std::size_t index) const
{
    if (index >= m_entries.size()) return std::nullopt;
    // Index 0 is the newest line, stored last: of 5 lines, index 0 is slot 4. The check above also
    // keeps an empty cart from wrapping below zero.
    return m_entries[m_entries.size() - 1 - index]->key;
}

std::optional<std::size_t> ShopCart::indexOf(CartLineKey key) const
{
    const Entry* found = entry(key);
    if (!found) return std::nullopt;
    return m_entries.size() - 1 - found->slot;
}

const GoodsBean* ShopCart::line(CartLineKey key) const
{
    const Entry* found = entry(key);
    return found ? &found->line : nullptr;
}

// Compares addresses, so a copy with equal contents has no key. The search walks the whole cart.
std::optional<CartLineKey> ShopCart::keyOf(const GoodsBean& line) const
{
    // The record sits first in its entry: its address is the entry's.
    for (const auto& own : m_entries)
        if (&own->line == &line) return own->key;
    return std::nullopt;
}

std::optional<CartLineKey> ShopCart::findByLocalId(const std::optional<std::string>& localId) const
{
    // Without this, a missing id would match lines that have none either.
    if (!localId) return std::nullopt;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if ((*it)->line.addMaterialId == localId) return (*it)->key;
    return std::nullopt;
}

std::optional<CartLineKey> ShopCart::findByGoodsId(std::optional<int64_t> id, bool skipPriceEdited) const
{
    if (!id) return std::nullopt;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        const GoodsBean& own = (*it)->line;
        if (own.id != id) continue;
        if (skipPriceEdited && own.isPriceEdit.value_or(false)) continue;
        return (*it)->key;
    }
    return std::nullopt;
}

CartLineKey ShopCart::insertFront(GoodsBean line)
{
    auto added = std::make_unique<Entry>();
    added->line = std::move(line);
    // Keys only count up, so the key of a removed line is not given to a later one.
    added->key = m_nextKey++;
    added->slot = m_entries.size();
    const CartLineKey key = added->key;
    m_byKey.emplace(key, added.get());
    m_entries.push_back(std::move(added));
    noteChanged(key);
    return key;
}

void ShopCart::insertFront(std::vector<GoodsBean> lines)
{
    m_entries.reserve(m_entries.size() + lines.size());
    // Inserted back to front: for A, B the line B goes in first, and A ends up in front.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) insertFront(std::move(*it));
}

void ShopCart::moveToFront(CartLineKey key)
{
    Entry* found = entry(key);
    if (!found) return;
    const std::size_t slot = found->slot;
    // Shifts the newer lines down one slot and puts this one last: moving B in A B C D gives A C D
    // B.
    std::rotate(m_entries.begin() + std::ptrdiff_t(slot), m_entries.begin() + std::ptrdiff_t(slot) + 1,
                m_entries.end());
    renumberFrom(slot);
    noteChanged(key);
}

bool ShopCart::remove(CartLineKey key)
{
    Entry* found = entry(key);
    if (!found) return false;
    // Takes off the sums as last counted, not as the line now stands, since those are what
    // m_totals holds.
    m_totals -= found->sums;
    // Copied out because the erase below destroys the entry.
    const std::size_t slot = found->slot;
    m_byKey.erase(key);
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(slot));
    renumberFrom(slot);
    // A removed line must not stay listed as changed. m_noted holds the same keys as the list, so
    // the find succeeds.
    if (m_noted.erase(key)) m_pending.changed.erase(std::find(m_pending.changed.begin(), m_pending.changed.end(), key));
    m_pending.removed.push_back(key);
    return true;
}

void ShopCart::clear()
{
    // The keys must be collected before the entries are destroyed.
    for (const auto& own : m_entries) m_pending.removed.push_back(own->key);
    m_entries.clear();
    m_byKey.clear();
    m_pending.changed.clear();
    m_noted.clear();
    m_totals = CartLineSums();
}

void ShopCart::noteReset()
{
    m_pending.reset = true;
    // Raises the revisions directly, without listing keys, because the reset flag already covers
    // the lines present.
    for (const auto& own : m_entries) ++own->revision;
}

GoodsBean* ShopCart::edit(CartLineKey key)
{
    Entry* found = entry(key);
    if (!found) return nullptr;
    // Noted before the caller writes, so it counts as a change even if nothing is altered.
    noteChanged(key);
    return &found->line;
}

ShopCartChange ShopCart::commit()
{
    // The sums of the changed lines as they stand at the commit.
    recount();
    ShopCartChange change = std::move(m_pending);
    // Moving leaves the reset flag set, so a fresh value is assigned. This comes before the
    // signal, so changes made by an observer count for the next commit.
    m_pending = ShopCartChange();
    m_noted.clear();
    emit committed(change);
    return change;
}

void ShopCart::noteChanged(CartLineKey key)
{
    if (Entry* found = entry(key)) ++found->revision;
    // The revision rises at each call, but the key is listed once per commit.
    if (m_noted.insert(key).second) m_pending.changed.push_back(key);
}

std::uint64_t ShopCart::revision(CartLineKey key) const
{
    const Entry* found = entry(key);
    return found ? found->revision : 0;
}

const CartLineSums& ShopCart::totals() const
{
    recount();
    return m_totals;
}

void ShopCart::recount() const
{
    if (m_pending.reset) {
        // Exact sums: counted afresh, they are what the kept totals would be.
        m_totals = CartLineSums();
        for (const auto& own : m_entries) {
            // Each entry's own sums are renewed too, so that a later removal subtracts what was
            // added here.
            own->sums = CartLineSums::of(own->line);
            m_totals += own->sums;
        }
        return;
    }
    for (const CartLineKey key : m_pending.changed)
        if (Entry* found = entry(key)) recount(*found);
}

void ShopCart::recount(Entry& changed) const
{
    CartLineSums sums = CartLineSums::of(changed.line);
    if (sums == changed.sums) return;
    // Swaps the old share for the new: with totals of 50, a line going from 20 to 30 makes 60.
    m_totals -= changed.sums;
    m_totals += sums;
    changed.sums = std::move(sums);
}

void ShopCart::renumberFrom(std::size_t slot)
{
    // Lines below the given slot have not moved; removing the newest line therefore renumbers
    // none.
    for (std::size_t i = slot; i < m_entries.size(); ++i) m_entries[i]->slot = i;
}
