#pragma once
// The lines of a ticket text for one paper width. Receipt printers print a
// fixed-pitch font, so lines are padded with spaces to the paper's width,
// counted in GBK bytes (ASCII 1, a Chinese character 2) since that is what the
// printer receives. Every line ends in CR LF.

#include "enums/setting_enum.h"

#include <QString>

#include <optional>

class PrintStyleHandler
{
public:
    enum class Align { left, right };

    // Goods table columns in bytes: name, unit price, quantity, subtotal.
    struct GoodsColumns
    {
        int name, unitPrice, quantity, subtotal;
    };

    explicit PrintStyleHandler(TicketPaperWidth paperWidth) : m_paperWidth(paperWidth) {}

    TicketPaperWidth paperWidth() const { return m_paperWidth; }
    // 48 bytes on 80 mm paper, 32 on 58 mm.
    int lineWidth() const;
    GoodsColumns goodsColumns() const;

    static int getByteLen(const std::optional<QString>& text);
    static QString newLine(int count = 1);
    static QString space(int count);
    // The text padded with spaces to `width` bytes; a longer text stays whole.
    static QString createTextColumn2(const QString& text, int width, Align align = Align::left);

    QString createTextLine(const QString& text) const;
    // Left text, spaces to the paper's width, right text; no space when they fill it.
    QString createJustifiedTextLine(const QString& left, const QString& right) const;
    // Centred; an odd space goes to the right; a text within 1 byte of the width stands alone.
    QString createCenterTextLine(const QString& text) const;
    QString createGoodsListTitleLine() const;
    // A name longer than its column stands alone and the numbers go under
    // their columns on the next line.
    QString createGoodsInfoLine(const QString& name, const QString& quantity, const QString& unitPrice,
                                const QString& subtotal) const;

    // Printer commands as text, to put between lines; they take no width.
    static QString textFontNormal();
    static QString textFontMedium();
    static QString textFontBig();
    static QString alignLeft();
    static QString alignCenter();

private:
    TicketPaperWidth m_paperWidth;
};
