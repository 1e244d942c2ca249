#pragma once
// The pick-up list of the logged-in cashier's parked orders: one card each in
// a carousel, newest first, the current card in the middle and its
// neighbours smaller beside it. A tap on a card (or Enter on the current one)
// picks that order up; the card's close icon (or Delete) removes the parked
// order after a confirmation. Left and Right (or a swipe) move the carousel.
//
// Completes with the chosen order as the store holds it, which is still in
// the store: the opener removes it once its sale stands in the cart, so a
// failure on the way loses nothing. No value when closed (a tap outside,
// Escape, or the last order deleted).
//
// A damaged order (a stored figure that is no number) is listed all the same,
// each such figure shown as unreadable; picking it hands it on unchanged, so
// the opener's check sees the damage and refuses it.

#include <QMetaType>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include "models/cashier_desk_model.h"
#include "widgets/base_center_dialog.h"

class HangOrderCarousel;

// The chosen order travels as it is held: a text form would turn a figure
// that is no number into none and hide the damage from the opener.
Q_DECLARE_METATYPE(HangOrderInfo)

class HangOrderDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    explicit HangOrderDialog(QWidget* parent = nullptr) : BaseCenterDialog(std::nullopt, parent) {}
    BaseCenterDialogState* buildState() override;

    // The dialog opened over the window: the chosen order, none when closed.
    static QCoro::Task<std::optional<HangOrderInfo>> pick();

    // "x" and the quantity: up to 3 decimals, trailing zeros dropped.
    static QString quantityText(const HangOrderGoodsInfo& line);
    // "¥" and quantity x unit price with 2 decimals.
    static QString totalText(const HangOrderGoodsInfo& line);
    // What the card shows in place of a figure that is no number.
    static QString unreadableText();
};

class _HangOrderDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    std::vector<HangOrderInfo> orders;
    int swiperIndex = 0;

    void initState() override;
    void onBuildFinish() override;
    QWidget* buildChildWidget() override;
    QColor getBackgroundColor() override { return Qt::transparent; }

    void doQuery();
    void pickUp(int index);
    // After the confirmation, taken only while the dialog is there.
    void deleteOrder(int index);
    void move(int step);

private:
    QWidget* buildCard(int index);
    void removeOrder(const QString& orderId);

    QPointer<HangOrderCarousel> m_carousel;
};
