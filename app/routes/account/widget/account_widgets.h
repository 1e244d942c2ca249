#pragma once
// The small building blocks of the account pages: page background, texts, the
// kit's buttons in the forms these pages use, an outlined tag and the pages'
// own drawn icons. Sizes are design units.

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QString>

#include <functional>

class AccountWidgets
{
public:
    static constexpr QRgb kPageBackground = 0xFFEDEFF2;
    // The kit's accent, as its buttons use it.
    static constexpr QRgb kPrimary = 0xFF6C7DFF;
    static constexpr QRgb kTextDark = 0xFF333333;
    static constexpr QRgb kTextGrey = 0xFF999999;
    static constexpr QRgb kLine = 0xFFE5E6EB;
    // The pressed look of the white buttons.
    static constexpr QRgb kPressedLight = 0xFFE8ECFC;

    static QWidget* pageBackground(QColor colour = QColor::fromRgba(kPageBackground));
    static QLabel* text(const QString& text, double fontSize, QColor colour, int weight = 400);
    // CustomTextButtonWidget in the accent: filled, or white with an accent
    // border and text.
    static QWidget* filledButton(const QString& text, double width, double height, int textSize,
                                 std::function<void()> onPressed, double radius = 8);
    static QWidget* outlinedButton(const QString& text, double width, double height, int textSize,
                                   std::function<void()> onPressed, double radius = 8);
    // The white "str_back" button of the shop pages' title rows.
    static QWidget* backButton(std::function<void()> onPressed);
    // A text that is tapped, as wide as it is.
    static QWidget* textButton(const QString& text, int textSize, QColor colour, std::function<void()> onTap);
    static QLabel* outlinedTag(const QString& text, double fontSize, QColor colour);
    static QWidget* line();

    // Our own icons, drawn at the given pixel size.
    static QPixmap shopLogo(int size);                       // a shop front with an awning
    static QPixmap userIcon(int size, QColor colour);        // head and shoulders
    static QPixmap createShopIcon(int size, QColor colour);  // a shop front with a plus
};
