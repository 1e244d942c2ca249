#include "routes/cashier/common/cart/cart_display_text.h"

#include <QTimer>

#include "common/native_method_channel.h"
#include "models/json_mapping.h"

SettleOrderGoodsInfo displayGoodsOf(const GoodsBean& line)
{
    const Amount lineTotal = line.sellPrice.value_or(0) * line.number.value_or(0);
    SettleOrderGoodsInfo goods;
    goods.name = line.name;
    if (line.sellPrice) goods.price = line.sellPrice->toReal();
    if (line.number) goods.count = line.number->toReal();
    goods.totalPrice = lineTotal.toReal();
    goods.type = line.type;
    goods.imageUrl = line.resUrl;
    return goods;
}

CartDisplayTexts::~CartDisplayTexts()
{
    for (auto& [cart, texts] : m_carts) {
        QObject::disconnect(texts.committed);
        QObject::disconnect(texts.destroyed);
    }
}

CartDisplayTexts::CartTexts& CartDisplayTexts::textsOf(const ShopCart& cart)
{
    const auto known = m_carts.find(&cart);
    if (known != m_carts.end()) return known->second;
    CartTexts& texts = m_carts[&cart];
    // The texts of lines that left go at the commit; a cart that goes takes
    // its texts with it, so another cart made at its place starts afresh.
    texts.committed = QObject::connect(&cart, &ShopCart::committed, [this, at = &cart](const ShopCartChange& change) {
        const auto found = m_carts.find(at);
        if (found == m_carts.end()) return;
        if (change.reset || at->empty()) {
            found->second.lines.clear();
            return;
        }
        for (const CartLineKey key : change.removed) found->second.lines.erase(key);
    });
    texts.destroyed = QObject::connect(&cart, &QObject::destroyed, [this, at = &cart] { forget(at); });
    return texts;
}

void CartDisplayTexts::forget(const ShopCart* cart)
{
    const auto found = m_carts.find(cart);
    if (found == m_carts.end()) return;
    QObject::disconnect(found->second.committed);
    QObject::disconnect(found->second.destroyed);
    m_carts.erase(found);
}

const std::string& CartDisplayTexts::message(const std::string& head, const std::function<void(const LineSink&)>& lines)
{
    // The key cannot stand in a written string value, whose quotes are escaped.
    static const std::string emptyList = "\"commodities\":[]";
    std::string& whole = m_text;
    whole.clear();
    const std::size_t at = head.find(emptyList);
    if (at == std::string::npos) {
        whole = head;
        return whole;
    }
    const std::size_t listEnd = at + emptyList.size() - 1;  // at the closing bracket
    whole.append(head, 0, listEnd);
    bool first = true;
    lines([&](const ShopCart& cart, CartLineKey key, const GoodsBean& line) {
        if (!first) whole += ',';
        first = false;
        const std::uint64_t revision = cart.revision(key);
        if (cart.changePending(key)) {
            // Still changing through an edit pointer: written, not kept.
            whole += JsonText::dump(displayGoodsOf(line).toJson());
            return;
        }
        Kept& kept = textsOf(cart).lines[key];
        if (kept.text.empty() || kept.revision != revision) {
            kept = Kept{revision, JsonText::dump(displayGoodsOf(line).toJson())};
            // Kept as long as the line: without the room the writing left over.
            kept.text.shrink_to_fit();
        }
        whole += kept.text;
    });
    whole.append(head, listEnd, std::string::npos);
    return whole;
}

void CartDisplayTexts::sendAtTurnEnd(const QObject* cart, std::function<const std::string&()> write)
{
    if (m_sendDue) return;
    m_sendDue = true;
    QTimer::singleShot(0, cart, [this, write = std::move(write)] {
        m_sendDue = false;
        NativeMethodChannel& channel = NativeMethodChannel::getInstance();
        // The channel would drop it: a cart of 1,000 lines is not written for nothing.
        if (channel.noDisplayHost() || channel.displayAway()) return;
        // Not awaited: without a customer display the answer comes quietly.
        channel.sendDisplayText(write());
        if (m_text.capacity() > kKeptRoom) m_text = std::string();
    });
}
