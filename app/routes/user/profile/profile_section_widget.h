#pragma once
// What the profile pages of the user centre share: the account they take when
// they open, their white card and their buttons. Sizes are design units.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "models/account_model.h"

class ProfileSection
{
public:
    static constexpr QRgb kAccent = 0xFF6C7DFF;
    static constexpr QRgb kAccentPressed = 0xFF4F63FC;
    static constexpr QRgb kTextDark = 0xFF333333;
    static constexpr QRgb kLine = 0xFFE6E6E6;
    static constexpr double kPagePadding = 24;

    // The page body: the card (white, radius 6) holding `content`, and under it
    // `below` when given; both in the page's padding, at the top.
    static QWidget* body(QWidget* content, QWidget* below = nullptr);
    // A filled button in the accent colour.
    static QWidget* accentButton(const QString& text, double width, double height, std::function<void()> onTap);
};
