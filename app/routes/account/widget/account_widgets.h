#pragma once
// The small building blocks of the account pages: page background, texts,
// buttons, an outlined tag, the pages' own drawn icons, and the two in-window
// dialogs they open (a confirmation and a one-of-many choice sheet). Sizes are
// design units.

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>

#include <optional>
#include <qcoro/qcorotask.h>

class AccountWidgets
{
public:
    static constexpr QRgb kPageBackground = 0xFFEDEFF2;
    static constexpr QRgb kPrimary = 0xFF3D7CF7;
    static constexpr QRgb kTextDark = 0xFF333333;
    static constexpr QRgb kTextGrey = 0xFF999999;
    static constexpr QRgb kLine = 0xFFE5E6EB;

    static QWidget* pageBackground(QColor colour = QColor::fromRgba(kPageBackground));
    static QLabel* text(const QString& text, double fontSize, QColor colour, int weight = 400);
    static QPushButton* filledButton(const QString& text, double width, double height, double fontSize);
    static QPushButton* outlinedButton(const QString& text, double width, double height, double fontSize);
    static QPushButton* textButton(const QString& text, double fontSize, QColor colour);
    static QLabel* outlinedTag(const QString& text, double fontSize, QColor colour);
    static QWidget* line();

    // Our own icons, drawn at the given pixel size.
    static QPixmap shopLogo(int size);          // a shop front with an awning
    static QPixmap userIcon(int size, QColor colour);   // head and shoulders
    static QPixmap createShopIcon(int size, QColor colour);  // a shop front with a plus
};

class AccountDialogs
{
public:
    // A centred question with two buttons; true only for the confirm button.
    static QCoro::Task<bool> confirm(QString message, QString cancelText, QString confirmText);
    // A sheet at the bottom of the window listing the items; the chosen
    // position, none when closed without a choice.
    static QCoro::Task<std::optional<int>> chooseOne(QString title, QStringList items);
};
