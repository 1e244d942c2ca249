#pragma once
// Parts of a cart column shared by the retail checkout, the table cart and the
// stock-in page: the operation buttons, the member label and the header with
// the shop and the cashier. Sizes are design units.

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class MemberController;

class CashierCommonWidget
{
public:
    // The buttons' usual dark grey.
    static const QColor kButtonColor;
    // The member label's bar.
    static const QColor kMemberColor;

    // A full-width button 80 high: the icon (24 x 24) at the left, the text
    // (white, at most 2 lines) at the right; a red badge at the top right
    // corner for a `number` other than 0; nothing shown when not `visible`.
    // `button` in a frame with a red count at its top right corner when
    // `number` is not 0.
    static QWidget* withCountBadge(QWidget* button, std::optional<int64_t> number);
    static QWidget* buildCashierOperationButton(const QColor& background, const QString& icon,
                                                std::function<void()> onTap, const QString& text,
                                                std::optional<int64_t> number = std::nullopt, bool visible = true);
    // The same button for the table cart: never a badge; disabled it shows
    // `disBgColor`, the disabled icon and a faint text and takes no tap.
    static QWidget* buildRestaurantOperationButton(std::optional<QColor> background, bool disabled,
                                                   const QString& disabledIcon, const QString& icon,
                                                   std::function<void()> onTap, const QString& text,
                                                   std::optional<QColor> disBgColor = std::nullopt);
    // The logged-in member (picture, name, level, points, balance) with a
    // log-out button; empty while no member is logged in. Rebuilt whenever
    // the member controller notifies. A tap elsewhere on the bar runs
    // `openDetails` with the member's phone.
    static QWidget* buildMemberInfoLabel(MemberController* member,
                                         std::function<void(const QString& phone)> openDetails = {});
    // The shop's name and, under it, the cashier's name; 80 high.
    static QWidget* buildShopAndUserInfo();
};
