#include "routes/subscreen/cart_message_reader.h"

#include "models/json_mapping.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <utility>

namespace {

// Where the lines of a cart message stand in its text: the list's brackets
// and each line's value.
struct CartLinesPlace
{
    std::size_t open = 0;
    std::size_t close = 0;
    CartMessageReader::Spans& lines;  // [begin, end)
};

// A walk over the text of a message that finds the list message.commodities
// and the bounds of its values. It follows the form of JSON only as far as
// it needs to find them; what lies outside the lines (and each line it has
// not seen before) is read by the JSON reader afterwards. Anything it does
// not expect ends the walk without a place.
class CartTextWalk
{
public:
    explicit CartTextWalk(std::string_view text) : m_text(text) {}

    // Fills `place` (its lines cleared first); false when the text is not a cart message of that form.
    bool find(CartLinesPlace& place)
    {
        place.lines.clear();
        bool found = false;
        blanks();
        const bool whole = members([&](std::string_view key) {
            if (key != "message" || !at('{')) return value(1);
            if (found) return false;  // a second one: the reader would take the last
            found = true;
            return members([&](std::string_view inner) {
                if (inner != "commodities" || !at('[')) return value(2);
                if (place.close != 0) return false;
                return lines(place);
            });
        });
        blanks();
        return whole && m_at == m_text.size() && place.close != 0;
    }

private:
    bool at(char c) const { return m_at < m_text.size() && m_text[m_at] == c; }

    void blanks()
    {
        while (m_at < m_text.size() &&
               (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }

    // A string from its opening quote; `content` is what lies between the
    // quotes, and `plain` false when it holds an escape.
    bool string(std::string_view* content = nullptr, bool* plain = nullptr)
    {
        if (!at('"')) return false;
        const std::size_t begin = ++m_at;
        const char* const data = m_text.data();
        while (true) {
            const void* quote = std::memchr(data + m_at, '"', m_text.size() - m_at);
            if (quote == nullptr) return false;
            const std::size_t end = std::size_t(static_cast<const char*>(quote) - data);
            // Escaped when an odd number of backslashes stands before it.
            std::size_t slashes = 0;
            while (end - slashes > begin && data[end - slashes - 1] == '\\') ++slashes;
            m_at = end + 1;
            if (slashes % 2 == 0) {
                if (content) *content = m_text.substr(begin, end - begin);
                if (plain) *plain = std::memchr(data + begin, '\\', end - begin) == nullptr;
                return true;
            }
        }
    }

    // A line's value: to its end, brackets counted outside strings. The
    // reader checks a line it has not seen; one it has seen is the same text.
    bool line()
    {
        if (!at('{') && !at('[')) return value(3);
        int depth = 0;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '"') {
                if (!string()) return false;
                continue;
            }
            ++m_at;
            if (c == '{' || c == '[') {
                if (++depth > JsonText::kMaxNesting) return false;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return true;
            }
        }
        return false;
    }

    // An object from its opening brace; each member's value is read by `member`, given the key.
    template <class Member>
    bool members(Member member)
    {
        if (!at('{')) return false;
        ++m_at;
        blanks();
        if (at('}')) {
            ++m_at;
            return true;
        }
        while (true) {
            std::string_view key;
            bool plain = false;
            if (!string(&key, &plain)) return false;
            // A key written with escapes may still name a member looked for.
            if (!plain) return false;
            blanks();
            if (!at(':')) return false;
            ++m_at;
            blanks();
            if (!member(key)) return false;
            blanks();
            if (at(',')) {
                ++m_at;
                blanks();
                continue;
            }
            if (!at('}')) return false;
            ++m_at;
            return true;
        }
    }

    bool lines(CartLinesPlace& place)
    {
        place.open = m_at++;
        blanks();
        if (at(']')) {
            place.close = m_at++;
            return true;
        }
        while (true) {
            const std::size_t begin = m_at;
            if (!line()) return false;
            place.lines.emplace_back(std::uint32_t(begin), std::uint32_t(m_at));
            blanks();
            if (at(',')) {
                ++m_at;
                blanks();
                continue;
            }
            if (!at(']')) return false;
            place.close = m_at++;
            return true;
        }
    }

    bool value(int depth)
    {
        if (depth > JsonText::kMaxNesting || m_at >= m_text.size()) return false;
        const char c = m_text[m_at];
        if (c == '"') return string();
        if (c == '{') return members([&](std::string_view) { return value(depth + 1); });
        if (c == '[') {
            ++m_at;
            blanks();
            if (at(']')) {
                ++m_at;
                return true;
            }
            while (true) {
                if (!value(depth + 1)) return false;
                blanks();
                if (at(',')) {
                    ++m_at;
                    blanks();
                    continue;
                }
                if (!at(']')) return false;
                ++m_at;
                return true;
            }
        }
        // A number or a word: the reader checks it.
        const std::size_t begin = m_at;
        while (m_at < m_text.size() &&
               ((m_text[m_at] >= '0' && m_text[m_at] <= '9') || (m_text[m_at] >= 'a' && m_text[m_at] <= 'z') ||
                m_text[m_at] == '-' || m_text[m_at] == '+' || m_text[m_at] == '.' || m_text[m_at] == 'E'))
            ++m_at;
        return m_at > begin;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

}  // namespace

std::size_t CartMessageReader::steppedRoom(std::size_t count)
{
    std::size_t room = 16;
    while (room < count) room *= 2;
    return room;
}

std::shared_ptr<const ShopCartOrderInfoMessage> CartMessageReader::read(std::string_view text)
{
    // Places in the text are kept in 32 bits.
    if (text.size() > UINT32_MAX) return nullptr;
    if (m_nextSpans.capacity() <= m_spans.size()) m_nextSpans.reserve(steppedRoom(m_spans.size() + 1));
    CartLinesPlace place{0, 0, m_nextSpans};
    if (!CartTextWalk(text).find(place)) return nullptr;
    const Spans& spans = m_nextSpans;
    const std::string_view last(m_text.data(), m_text.size());
    const auto oldLine = [&](std::size_t i) {
        return last.substr(m_spans[i].first, m_spans[i].second - m_spans[i].first);
    };
    const auto newLine = [&](std::size_t j) { return text.substr(spans[j].first, spans[j].second - spans[j].first); };
    try {
        // The message with an empty list, read as any message is.
        std::string head;
        head.reserve(place.open + 1 + text.size() - place.close);
        head.append(text.substr(0, place.open + 1));
        head.append(text.substr(place.close));
        const SubScreenMessage message = SubScreenMessage::fromJson(JsonText::parse(head));
        if (message.code != SubScreenMessageCode::shopCartOrderChanged || !message.message.is_object()) return nullptr;
        ShopCartOrderInfoMessage cart = ShopCartOrderInfoMessage::fromJson(message.message);

        // Which line of the last message each line is, by its text: first
        // those alike at the start and at the end, then the others by text.
        const std::size_t oldCount = m_spans.size();
        const std::size_t newCount = spans.size();
        std::vector<long> from(newCount, -1);
        std::size_t same = 0;
        while (same < oldCount && same < newCount && oldLine(same) == newLine(same)) {
            from[same] = long(same);
            ++same;
        }
        std::size_t tail = 0;
        while (tail < oldCount - same && tail < newCount - same &&
               oldLine(oldCount - 1 - tail) == newLine(newCount - 1 - tail)) {
            from[newCount - 1 - tail] = long(oldCount - 1 - tail);
            ++tail;
        }
        std::unordered_map<std::string_view, std::vector<std::size_t>> between;
        for (std::size_t i = oldCount - tail; i-- > same;) between[oldLine(i)].push_back(i);
        // Lines not seen before are read before any is taken over, so a line
        // that cannot be read leaves the last message as it was.
        std::vector<SettleOrderGoodsInfo> fresh;
        for (std::size_t j = same; j < newCount - tail; ++j) {
            const auto known = between.find(newLine(j));
            if (known != between.end() && !known->second.empty()) {
                from[j] = long(known->second.back());
                known->second.pop_back();
            } else {
                fresh.push_back(SettleOrderGoodsInfo::fromJson(JsonText::parse(newLine(j))));
            }
        }

        // The lines taken over are moved from the last message while only
        // the reader holds it; a message a page still shows stays as it is.
        const bool owned = m_message && m_message.use_count() == 1;
        ShopCartOrderInfoMessage* old = m_message.get();
        std::vector<SettleOrderGoodsInfo> lines;
        lines.reserve(steppedRoom(newCount));
        std::size_t next = 0;
        for (std::size_t j = 0; j < newCount; ++j) {
            if (from[j] < 0) {
                lines.push_back(std::move(fresh[next++]));
                continue;
            }
            SettleOrderGoodsInfo& line = (*old->commodities)[std::size_t(from[j])];
            if (owned)
                lines.push_back(std::move(line));
            else
                lines.push_back(line);
        }
        m_reused += newCount - fresh.size();

        // The last message goes before the text is kept: the room it lets go
        // of is there for the text.
        cart.commodities = std::move(lines);
        m_message.reset();
        auto made = std::make_shared<ShopCartOrderInfoMessage>(std::move(cart));
        if (m_text.capacity() < text.size()) {
            std::vector<char> room;
            room.reserve(steppedRoom(text.size()));
            m_text.swap(room);
        }
        m_text.assign(text.begin(), text.end());
        std::swap(m_spans, m_nextSpans);
        m_message = made;
        return made;
    } catch (const std::exception&) {
        // Not a cart message it can read whole: the plain reading answers it.
        return nullptr;
    }
}
