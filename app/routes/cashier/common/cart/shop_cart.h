#pragma once
// The lines of one cart, newest first, and what changed in them. Each line has
// a key of its own for as long as it is in the cart, so that a page can keep a
// row per line and redraw only the rows of the lines that changed. Adding a
// line, moving one to the front and finding one by key cost the same in a
// 1,000-line cart as in a 10-line one: the records stay where they were made
// and only pointers move.
//
// The cart does not price; its owner does (the retail till, a restaurant
// table). The owner changes lines through the cart (each change is noted) and
// hands the noted changes to its observers with commit().
//
// The cart keeps each line's sums (CartLineSums) and their totals: reading
// the totals costs the lines changed since the last commit, not the size of
// the cart. A line changed through a pointer from edit() is summed again at
// every reading until the next commit, so a change made after a reading is
// never lost.

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <unordered_set>
#include <vector>

#include "models/goods_model.h"
#include "models/amount.h"

using CartLineKey = quint64;

// What one line adds to the figures of its cart, exactly.
struct CartLineSums
{
    Amount amount;      // sellPrice x number of the line itself
    Amount withAddOns;  // the same plus each add-on line's sellPrice x number
    Amount pieces;      // 1 for a weighed line, else its quantity; plus the add-on lines' quantities

    static CartLineSums of(const GoodsBean& line);
    CartLineSums& operator+=(const CartLineSums& other);
    CartLineSums& operator-=(const CartLineSums& other);
    bool operator==(const CartLineSums& other) const = default;
};

// What changed since the last commit: the lines added, edited or moved (to be
// redrawn where they now stand) and the lines gone. `reset`: any line may have
// changed; redraw them all.
struct ShopCartChange
{
    bool reset = false;
    std::vector<CartLineKey> changed;
    std::vector<CartLineKey> removed;

    bool empty() const { return !reset && changed.empty() && removed.empty(); }
};

class ShopCart : public QObject
{
    Q_OBJECT

    struct Entry
    {
        GoodsBean line;
        CartLineKey key = 0;
        std::size_t slot = 0;  // place in m_entries, oldest first
        std::uint64_t revision = 0;
        CartLineSums sums;  // as counted in m_totals
    };
    using Entries = std::vector<std::unique_ptr<Entry>>;

public:
    // The lines newest first, read through without copying.
    class Lines
    {
    public:
        class iterator
        {
        public:
            using iterator_category = std::random_access_iterator_tag;
            using value_type = GoodsBean;
            using difference_type = std::ptrdiff_t;
            using pointer = const GoodsBean*;
            using reference = const GoodsBean&;

            iterator() = default;
            iterator(const Entries* entries, std::ptrdiff_t index) : m_entries(entries), m_index(index) {}
            reference operator*() const { return (*m_entries)[m_entries->size() - 1 - std::size_t(m_index)]->line; }
            pointer operator->() const { return &**this; }
            reference operator[](difference_type n) const { return *(*this + n); }
            iterator& operator++()
            {
                ++m_index;
                return *this;
            }
            iterator operator++(int)
            {
                iterator was = *this;
                ++m_index;
                return was;
            }
            iterator& operator--()
            {
                --m_index;
                return *this;
            }
            iterator operator--(int)
            {
                iterator was = *this;
                --m_index;
                return was;
            }
            iterator& operator+=(difference_type n)
            {
                m_index += n;
                return *this;
            }
            iterator& operator-=(difference_type n)
            {
                m_index -= n;
                return *this;
            }
            friend iterator operator+(iterator it, difference_type n) { return it += n; }
            friend iterator operator+(difference_type n, iterator it) { return it += n; }
            friend iterator operator-(iterator it, difference_type n) { return it -= n; }
            friend difference_type operator-(const iterator& a, const iterator& b) { return a.m_index - b.m_index; }
            friend bool operator==(const iterator& a, const iterator& b) { return a.m_index == b.m_index; }
            friend bool operator!=(const iterator& a, const iterator& b) { return a.m_index != b.m_index; }
            friend bool operator<(const iterator& a, const iterator& b) { return a.m_index < b.m_index; }

        private:
            const Entries* m_entries = nullptr;
            std::ptrdiff_t m_index = 0;
        };
        using const_iterator = iterator;

        explicit Lines(const Entries& entries) : m_entries(&entries) {}
        std::size_t size() const { return m_entries->size(); }
        bool empty() const { return m_entries->empty(); }
        iterator begin() const { return iterator(m_entries, 0); }
        iterator end() const { return iterator(m_entries, std::ptrdiff_t(size())); }
        const GoodsBean& operator[](std::size_t index) const { return (*m_entries)[size() - 1 - index]->line; }
        const GoodsBean& front() const { return (*this)[0]; }
        const GoodsBean& back() const { return (*this)[size() - 1]; }
        // A copy, for a request or a record that wants a list of its own.
        std::vector<GoodsBean> toVector() const { return std::vector<GoodsBean>(begin(), end()); }
        operator std::vector<GoodsBean>() const { return toVector(); }

    private:
        const Entries* m_entries;
    };

    explicit ShopCart(QObject* parent = nullptr) : QObject(parent) {}

    Lines lines() const { return Lines(m_entries); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    // ---- finding --------------------------------------------------------------

    std::optional<CartLineKey> keyAt(std::size_t index) const;
    // Newest first; none when the line is not in the cart.
    std::optional<std::size_t> indexOf(CartLineKey key) const;
    const GoodsBean* line(CartLineKey key) const;
    // The key of this record of the cart; none for a record that is not one of its own.
    std::optional<CartLineKey> keyOf(const GoodsBean& line) const;
    // The newest line with this local id; none when there is none.
    std::optional<CartLineKey> findByLocalId(const std::optional<std::string>& localId) const;
    // The newest line of goods `id`, without the lines whose price was edited when asked.
    std::optional<CartLineKey> findByGoodsId(std::optional<int64_t> id, bool skipPriceEdited = false) const;
    // Every line with its key, newest first.
    template <class F>
    void forEachLine(F&& visit) const
    {
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) visit((*it)->key, std::as_const((*it)->line));
    }

    // ---- sums and revisions -----------------------------------------------------

    // The sums over every line, as the lines stand now.
    const CartLineSums& totals() const;
    // Rises each time the line is noted as changed: what an owner keeps per
    // line (a display text) is current while the revision is the one it was
    // made at and the line has no change waiting for a commit. 0 for a key
    // that is not in the cart.
    std::uint64_t revision(CartLineKey key) const;
    // The line was noted as changed since the last commit (its record may
    // still be changing through a pointer from edit()).
    bool changePending(CartLineKey key) const { return m_pending.reset || m_noted.count(key) > 0; }

    // ---- changing (each change is noted for the next commit) -------------------

    // Adds the line in front and answers its key.
    CartLineKey insertFront(GoodsBean line);
    // Adds the lines in front, the first of them first.
    void insertFront(std::vector<GoodsBean> lines);
    void moveToFront(CartLineKey key);
    bool remove(CartLineKey key);
    void clear();
    // The line to change in place; it is noted as changed.
    GoodsBean* edit(CartLineKey key);
    // Every line in place, each noted as changed, newest first.
    template <class F>
    void editEach(F&& change)
    {
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
            if (change((*it)->line)) noteChanged((*it)->key);
    }
    // Any line may have changed.
    void noteReset();

    // Hands the changes since the last commit to `committed` and forgets them.
    ShopCartChange commit();

signals:
    void committed(const ShopCartChange& change);

private:
    void noteChanged(CartLineKey key);
    void renumberFrom(std::size_t slot);
    Entry* entry(CartLineKey key) const;
    // Sums again the lines that may have changed since the last commit.
    void recount() const;
    void recount(Entry& changed) const;

    Entries m_entries;  // oldest first, so that adding a line moves none
    std::unordered_map<CartLineKey, Entry*> m_byKey;
    CartLineKey m_nextKey = 1;
    ShopCartChange m_pending;
    std::unordered_set<CartLineKey> m_noted;  // keys already in m_pending.changed
    mutable CartLineSums m_totals;
};
