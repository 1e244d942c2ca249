#pragma once
// The customer display's cart message (901) written from kept line texts: a
// line's text is written once per revision of it, so a change of one line
// writes one line whatever the size of the cart. The text is the same as the
// whole message written at once.
#include "models/cashier_model.h"
#include "routes/cashier/common/cart/shop_cart.h"

#include <QMetaObject>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

// One goods line of the message, as the display shows it.
SettleOrderGoodsInfo displayGoodsOf(const GoodsBean& line);

class CartDisplayTexts
{
public:
    CartDisplayTexts() = default;
    CartDisplayTexts(const CartDisplayTexts&) = delete;
    CartDisplayTexts& operator=(const CartDisplayTexts&) = delete;
    ~CartDisplayTexts();

    // Hands each line of the message to `line`, in order.
    using LineSink = std::function<void(const ShopCart& cart, CartLineKey key, const GoodsBean& line)>;
    // The message `head` (written with an empty goods list) with the texts of
    // the lines that `lines` hands over put in that list. It is written into
    // a buffer kept from message to message (valid until the next message),
    // so that a message of the whole cart, a line longer at each scan, does
    // not take a new block of its size each time.
    const std::string& message(const std::string& head, const std::function<void(const LineSink&)>& lines);

    // Sends the message that `write` writes (with message()) to the customer
    // display at the end of this event-loop turn, from the cart as it then
    // stands: once however often it is asked during the turn. `cart` (owning
    // these texts) bounds the wait.
    void sendAtTurnEnd(const QObject* cart, std::function<const std::string&()> write);

    // The most room the message buffer keeps between messages.
    static constexpr std::size_t kKeptRoom = std::size_t(4) << 20;

private:
    struct Kept
    {
        std::uint64_t revision = 0;
        std::string text;
    };
    struct CartTexts
    {
        std::unordered_map<CartLineKey, Kept> lines;
        QMetaObject::Connection committed;
        QMetaObject::Connection destroyed;
    };
    CartTexts& textsOf(const ShopCart& cart);
    void forget(const ShopCart* cart);

    std::unordered_map<const ShopCart*, CartTexts> m_carts;
    bool m_sendDue = false;
    std::string m_text;
};
