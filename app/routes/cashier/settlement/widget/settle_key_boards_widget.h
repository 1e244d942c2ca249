#pragma once
// The small key pads of the settlement's amount page and its display pieces.
// None computes settlement amounts; each reports the pressed key to its owner.
//   SettleAmountKeyBoard   quick cash notes 100, 50, 20, 10
//   SettleDiscountKeyBoard quick discount percentages 90, 80, 70, 60
//   SettleMoLingKeyBoard   four wipe-offs of small change of an amount
//   SettleCommonWidget     paid, receivable and discount amounts, discount detail bubble
#include "models/amount.h"

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QBoxLayout;
class QPushButton;
class SettlementController;

// A text of an amount box whose font shrinks, down to `minimumShare` of its
// size, where the box is narrower than the text (English labels beside long
// amounts), so that it shows whole.
class SettleFittingLabel : public QLabel
{
public:
    SettleFittingLabel(const QString& text, double minimumShare) : QLabel(text), m_minimumShare(minimumShare) {}

    // Measured in the label's own size, so that a shrunk font never asks for less room.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    double m_minimumShare;
    std::optional<QFont> m_base;
};

// A caption and its amount: side by side where both fit (the amount
// shrinking a little), else the caption over the amount, which then has the
// whole width. Its least width is that of the stacked form, so that a long
// amount never takes the room of what stands beside it.
class SettleCaptionedAmount : public QWidget
{
public:
    // `padding`: left and right; `stackedPadding`: above and below when stacked.
    SettleCaptionedAmount(QLabel* caption, QWidget* value, int padding = 0, int stackedPadding = 0);
    QSize minimumSizeHint() const override;
    bool stacked() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool stacked);

    QLabel* m_caption;
    QWidget* m_value;
    QBoxLayout* m_layout;
    int m_padding;
    int m_stackedPadding;
};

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
