#pragma once
// The live cart a sale is settled from, handed to the settlement by the till
// that opens it. While the screen is open, a change of the cart (a member
// logging in or out re-prices its lines) settles its lines again, and the
// cart's flag of changed promotions closes the screen. Empty for a settlement
// without a cart (a recharge, the return of an order); a cart deleted while
// the screen is open is no longer followed.

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

#include "framework/rx.h"
#include "models/goods_model.h"

struct SettledCart
{
    QPointer<QObject> owner;
    Rx<int>* version = nullptr;
    Rx<bool>* activityChanged = nullptr;
    // The lines to settle, main lines then add-ons.
    std::function<std::vector<GoodsBean>()> lines;

    bool live() const { return owner && version && activityChanged && lines; }

    // Any till's cart: a QObject with `version`, `activityChanged` and
    // `findSettleGoodsList()`; nullptr gives an empty one.
    template <class Cart>
    static SettledCart of(Cart* cart)
    {
        SettledCart settled;
        if (!cart) return settled;
        settled.owner = cart;
        settled.version = &cart->version;
        settled.activityChanged = &cart->activityChanged;
        settled.lines = [owner = QPointer<Cart>(cart)] {
            return owner ? owner->findSettleGoodsList() : std::vector<GoodsBean>();
        };
        return settled;
    }
};
