#pragma once
// Reads the cart messages (901) the display receives one after the other.
// Each brings the whole cart, and the till writes a line that did not change
// with the same text as before: such a line is taken from the last message
// as it was read then, and only the lines added or changed are read anew, so
// a message of a 1,000-line cart costs about a walk over its text rather than
// a parse of 1,000 records. What it holds is the last message read: its text
// and its lines.
//
// It reads only what it can read whole; any other text (another code, no
// lines, an unexpected form, a field of the wrong kind) it leaves to the
// plain reading of the message, which answers it as before.
#include "models/cashier_model.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CartMessageReader
{
public:
    // The cart of a message of code 901 with a list of lines; none for any
    // other text. The cart is the reader's last message, shared: the reader
    // builds the next one in its place (its lines moved over, its room kept)
    // once nobody else holds it, and a new one while somebody does.
    std::shared_ptr<const ShopCartOrderInfoMessage> read(const std::string& text);

    // Lines taken from the last message by their text since the reader was made.
    std::size_t linesReused() const { return m_reused; }

private:
    using Spans = std::vector<std::pair<std::size_t, std::size_t>>;
    // The last message read, where each of its lines stands in it, and the
    // message as read (its lines in that order).
    std::string m_text;
    Spans m_spans;
    std::shared_ptr<ShopCartOrderInfoMessage> m_message;
    // Room for the next message's spans and lines, kept from message to message.
    Spans m_nextSpans;
    std::vector<SettleOrderGoodsInfo> m_nextLines;
    std::size_t m_reused = 0;
};
