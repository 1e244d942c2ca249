#pragma once
// Reads the cart messages (901) the display receives one after the other.
// Each brings the whole cart, and the till writes a line that did not change
// with the same text as before: such a line is taken from the last message
// as it was read then, and only the lines added or changed are read anew, so
// a message of a 1,000-line cart costs about a walk over its text rather than
// a parse of 1,000 records. What it holds is the last message read: its text
// and its lines (shared with the pages that show it).
//
// It reads only what it can read whole; any other text (another code, no
// lines, an unexpected form, a field of the wrong kind) it leaves to the
// plain reading of the message, which answers it as before.
#include "models/cashier_model.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CartMessageReader
{
public:
    // The cart of a message of code 901 with a list of lines; none for any
    // other text. The cart is shared and never changed once given out: the
    // next one is built anew, its lines taken over from this one (moved while
    // only the reader holds it, else copied), in room of the same size as
    // the last one's as long as the cart stays in the same step of size, so
    // that the room a cart let go of is taken again by the next.
    std::shared_ptr<const ShopCartOrderInfoMessage> read(std::string_view text);

    // Lines taken from the last message by their text since the reader was made.
    std::size_t linesReused() const { return m_reused; }

    // Where a line stands in its message's text: [begin, end).
    using Spans = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

private:
    // Room for `count` elements: `count` raised to the next power of two (16
    // at least), so that a list a line longer at each message keeps the same
    // size of room for a while. Doubling, not finer steps: the rooms a list
    // has outgrown, freed side by side, make one free block the size of the
    // rooms to come, and are taken again; finer steps leave a trail of free
    // blocks each too small for the next room, which the process keeps.
    static std::size_t steppedRoom(std::size_t count);

    // The last message read and where each of its lines stands in it, and
    // the message as read (its lines in that order).
    std::vector<char> m_text;
    Spans m_spans;
    std::shared_ptr<ShopCartOrderInfoMessage> m_message;
    // Room for the next message's spans, kept from message to message.
    Spans m_nextSpans;
    std::size_t m_reused = 0;
};
