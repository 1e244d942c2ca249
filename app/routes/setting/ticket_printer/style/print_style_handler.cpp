/*
 * Lays out ticket text by padding strings with spaces until they fill a line or a column, and
 * hands out printer commands as strings to splice between lines. The padding methods measure text
 * with getByteLen and turn the room left over into blanks through space. Goods titles and goods
 * rows both take their widths from goodsColumns, which keeps headings above their figures. Nothing
 * here cuts a text, so one that is too long makes its line longer.
 */
#include "routes/setting/ticket_printer/style/print_style_handler.h"

#include "framework/translations.h"
#include "routes/setting/ticket_printer/printer/esc_pos_cmd.h"
#include "utils/gbk_codec.h"

namespace {
const QString kLineEnd = QStringLiteral("\r\n");
}

int PrintStyleHandler::lineWidth() const
{
    return m_paperWidth == TicketPaperWidth::mm80 ? 48 : 32;
}

PrintStyleHandler::GoodsColumns PrintStyleHandler::goodsColumns() const
{
    // Each set adds up to lineWidth(): 20 + 10 + 8 + 10 = 48, and 10 + 7 + 7 + 8 = 32. Widening
    // one column means narrowing another, or the goods rows no longer end where the justified
    // lines do.
    if (m_paperWidth == TicketPaperWidth::mm80) return {20, 10, 8, 10};
    return {10, 7, 7, 8};
}

int PrintStyleHandler::getByteLen(const std::optional<QString>& text)
{
    // A printer command inside the text would be counted as width too, so commands must stay
    // outside whatever is padded.
    return text ? static_cast<int>(GbkCodec::byteLength(*text)) : 0;
}

QString PrintStyleHandler::newLine(int count)
{
    return count > 0 ? kLineEnd.repeated(count) : QString();
}

QString PrintStyleHandler::space(int count)
{
    // Callers pass a width minus a text length, which is negative for an overlong text; that
    // yields no padding.
    return count > 0 ? QString(count, QLatin1Char(' ')) : QString();
}

QString PrintStyleHandler::createTextColumn2(const QString& text, int width, Align align)
{
    const QString padding = space(width - getByteLen(text));
    return align == Align::left ? text + padding : padding + text;
}

QString PrintStyleHandler::createTextLine(const QString& text) const
{
    return text + kLineEnd;
}

QString PrintStyleHandler::createJustifiedTextLine(const QString& left, const QString& right) const
{
    return left + space(lineWidth() - getByteLen(left) - getByteLen(right)) + right + kLineEnd;
}

QString PrintStyleHandler::createCenterTextLine(const QString& text) const
{
    const int p = lineWidth() - getByteLen(text);
    if (p < 2) return text + kLineEnd;
    // For 9 bytes on a 32-byte line p is 23: 11 spaces go left and 12 right.
    return space(p / 2) + text + space(p - p / 2) + kLineEnd;
}

QString PrintStyleHandler::createGoodsListTitleLine() const
{
    const GoodsColumns c = goodsColumns();
    const QString name = trKey(QStringLiteral("str_mingcheng2"));
    const QString titles[3] = {trKey(QStringLiteral("str_danjia")), trKey(QStringLiteral("str_shuliang")),
                               trKey(QStringLiteral("str_xiaojitwo"))};
    const int columnEnds[3] = {c.name + c.unitPrice, c.name + c.unitPrice + c.quantity,
                               c.name + c.unitPrice + c.quantity + c.subtotal};
    // Each title ends where its column ends, or a space before the next title
    // when it is as wide as its column ("unit price" and "quantity" in
    // English), so that no two titles run together.
    int starts[3];
    // Placement runs from right to left, and limit is where the title to the right starts. On 58
    // mm paper the columns end at 17, 24 and 32; titles of 10, 8 and 8 bytes start at 4, 15 and
    // 24, the middle one moved left from 16 to leave a space. A 4-byte name then needs its own
    // line, since 4 < 5.
    int limit = columnEnds[2] + 1;
    for (int i = 2; i >= 0; --i) {
        starts[i] = qMin(columnEnds[i], limit - 1) - getByteLen(titles[i]);
        limit = starts[i];
    }
    // Without room beside the name, the name stands on a line of its own, as
    // a long goods name does in the goods rows.
    const int nameLength = getByteLen(name);
    const bool nameAlone = starts[0] < nameLength + 1;
    QString line = nameAlone ? name + kLineEnd : name;
    int position = nameAlone ? 0 : nameLength;
    for (int i = 0; i < 3; ++i) {
        // If the titles need more than the whole line, starts can be negative or overlap; this
        // pushes them right, one space apart, and lets the line overrun.
        const int start = qMax(starts[i], position == 0 ? 0 : position + 1);
        line += space(start - position) + titles[i];
        position = start + getByteLen(titles[i]);
    }
    return line + kLineEnd;
}

QString PrintStyleHandler::createGoodsInfoLine(const QString& name, const QString& quantity, const QString& unitPrice,
                                               const QString& subtotal) const
{
    const GoodsColumns c = goodsColumns();
    QString line = createTextColumn2(name, c.name);
    // The name went in whole, so blanks of the name column's width bring the figures back under
    // their titles. A name of exactly the column's width stays on the same line.
    if (getByteLen(name) > c.name) line += kLineEnd + space(c.name);
    line += createTextColumn2(unitPrice, c.unitPrice, Align::right);
    line += createTextColumn2(quantity, c.quantity, Align::right);
    line += createTextColumn2(subtotal, c.subtotal, Align::right);
    return line + kLineEnd;
}

QString PrintStyleHandler::textFontNormal()
{
    return EscPosCmd::text(EscPosCmd::CMD_FONT_SIZE_NORMAL);
}
QString PrintStyleHandler::textFontMedium()
{
    return EscPosCmd::text(EscPosCmd::CMD_FONT_SIZE_MEDIUM);
}
QString PrintStyleHandler::textFontBig()
{
    return EscPosCmd::text(EscPosCmd::CMD_FONT_SIZE_BIG);
}
QString PrintStyleHandler::alignLeft()
{
    return EscPosCmd::text(EscPosCmd::CMD_ALIGNMENT_LEFT);
}
QString PrintStyleHandler::alignCenter()
{
    return EscPosCmd::text(EscPosCmd::CMD_ALIGNMENT_CENTER);
}
