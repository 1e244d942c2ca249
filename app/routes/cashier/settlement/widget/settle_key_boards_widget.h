#pragma once
// The small key pads of the settlement's amount page and its display pieces.
// None computes settlement amounts; each reports the pressed key to its owner.
//   SettleAmountKeyBoard   quick cash notes 100, 50, 20, 10
//   SettleDiscountKeyBoard quick discount percentages 90, 80, 70, 60
//   SettleMoLingKeyBoard   four wipe-offs of small change of an amount
//   SettleCommonWidget     paid, receivable and discount amounts, discount detail bubble
#include "models/amount.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QPushButton;
class SettlementController;

class SettleAmountKeyBoard : public QWidget
{
    Q_OBJECT
public:
    explicit SettleAmountKeyBoard(std::function<void(int)> onKeyClick, QWidget* parent = nullptr);
    QPushButton* buildKeyButton(int value, const QString& text);

private:
    std::function<void(int)> m_onKeyClick;
};

class SettleDiscountKeyBoard : public QWidget
{
    Q_OBJECT
public:
    explicit SettleDiscountKeyBoard(std::function<void(int)> onKeyClick, QWidget* parent = nullptr);
    QPushButton* buildKeyButton(int value);

private:
    std::function<void(int)> m_onKeyClick;
};

class SettleMoLingKeyBoard : public QWidget
{
    Q_OBJECT
public:
    SettleMoLingKeyBoard(const Amount& amount, std::optional<int> selectedIndex,
                         std::function<void(int index, const Amount& wipeOff)> onItemClick, QWidget* parent = nullptr);

    // The four wipe-offs of `amount` read from its digits with two decimals:
    // the hundredths, the part below one, below ten and below a hundred.
    static std::array<Amount, 4> moLingAmounts(const Amount& amount);
    QPushButton* buildKeyButton(int index, const Amount& wipeOff, bool selected);

private:
    std::function<void(int, const Amount&)> m_onItemClick;
};

class SettleCommonWidget
{
public:
    // "¥" and the amount with two decimals.
    static QString moneyText(const std::optional<Amount>& amount);
    static QWidget* buildPaidAmount(const std::optional<Amount>& amount);
    static QWidget* buildOrderTotalAmount(const std::optional<Amount>& amount, const QString& label);
    static QWidget* buildDiscountAmount(const std::optional<Amount>& amount, const QString& label,
                                        std::function<void()> onTap);
    // A transparent layer to lay over the whole page (a tap anywhere runs
    // onClose) with the bubble of the line discount, reduction, points
    // deduction and wipe-off at a fixed place.
    static QWidget* discountAmountDetailInfo(std::function<void()> onClose, SettlementController* controller);
};
