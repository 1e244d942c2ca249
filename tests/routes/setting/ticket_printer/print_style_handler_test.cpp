// Ticket lines laid out in GBK bytes, and the GBK encoding itself.
#include "framework/translations.h"
#include "routes/setting/ticket_printer/style/print_style_handler.h"
#include "utils/gbk_codec.h"

#include <gtest/gtest.h>

namespace {

using Align = PrintStyleHandler::Align;

// Both printers are const and shared by the tests below. The expected strings rest on their line
// widths of 48 bytes for 80 mm and 32 bytes for 58 mm.
const PrintStyleHandler mm80(TicketPaperWidth::mm80);
const PrintStyleHandler mm58(TicketPaperWidth::mm58);

// Padding is written as a count, so an expected line can be added up by eye: 2 + 44 + 2 = 48.
QString sp(int n)
{
    return QString(n, QLatin1Char(' '));
}
QString bytesOf(int n, QChar c = QLatin1Char('x'))
{
    return QString(n, c);
}
// n bytes made of Chinese characters (2 bytes each).
QString chinese(int chars)
{
    // One such character is a single QChar but two GBK bytes, so chinese(4) has size() 4 and takes
    // 8 bytes of paper. A layout that counted with size() would fail the Chinese cases.
    return QString(chars, QChar(0x6C34));
}  // 水

// The actual text is worked out while the table is being built, so the layout calls have all run
// before the first comparison.
struct LayoutCase
{
    const char* name;
    QString actual;
    QString expected;
};

TEST(PrintStyleHandler, EdgeCases)
{
    const LayoutCase cases[] = {
        {"justified 2+2 bytes on 80 mm", mm80.createJustifiedTextLine("ab", "cd"), "ab" + sp(44) + "cd\r\n"},
        {"justified Chinese counts 2 a character", mm80.createJustifiedTextLine(chinese(1), "cd"),
         chinese(1) + sp(44) + "cd\r\n"},
        {"justified 20+12 bytes on 58 mm join", mm58.createJustifiedTextLine(bytesOf(20), bytesOf(12, 'y')),
         bytesOf(20) + bytesOf(12, 'y') + "\r\n"},
        {"justified wider than the paper join", mm58.createJustifiedTextLine(bytesOf(30), bytesOf(12, 'y')),
         bytesOf(30) + bytesOf(12, 'y') + "\r\n"},
        {"centre 31 bytes on 58 mm stands alone", mm58.createCenterTextLine(bytesOf(31)), bytesOf(31) + "\r\n"},
        {"centre 29 bytes on 58 mm: odd space right", mm58.createCenterTextLine(bytesOf(29)),
         sp(1) + bytesOf(29) + sp(2) + "\r\n"},
        {"centre 4 Chinese characters on 80 mm", mm80.createCenterTextLine(chinese(4)),
         sp(20) + chinese(4) + sp(20) + "\r\n"},
        {"centre wider than the paper", mm58.createCenterTextLine(bytesOf(40)), bytesOf(40) + "\r\n"},
        {"goods name of 20 bytes on 80 mm keeps its line", mm80.createGoodsInfoLine(bytesOf(20), "2", "3.50", "7.00"),
         bytesOf(20) + sp(6) + "3.50" + sp(7) + "2" + sp(6) + "7.00" + "\r\n"},
        {"goods name of 21 bytes on 80 mm: numbers on the next line",
         mm80.createGoodsInfoLine(bytesOf(21), "2", "3.50", "7.00"),
         bytesOf(21) + "\r\n" + sp(20) + sp(6) + "3.50" + sp(7) + "2" + sp(6) + "7.00" + "\r\n"},
        {"goods name of 4 Chinese characters on 58 mm", mm58.createGoodsInfoLine(chinese(4), "1", "12.00", "12.00"),
         chinese(4) + sp(2) + sp(2) + "12.00" + sp(6) + "1" + sp(3) + "12.00" + "\r\n"},
        {"goods name of 11 bytes on 58 mm breaks", mm58.createGoodsInfoLine(bytesOf(11), "1", "1", "1"),
         bytesOf(11) + "\r\n" + sp(10) + sp(6) + "1" + sp(6) + "1" + sp(7) + "1" + "\r\n"},
        {"a number wider than its column pushes the rest", mm58.createGoodsInfoLine("a", "1", "123456789", "2"),
         "a" + sp(9) + "123456789" + sp(6) + "1" + sp(7) + "2" + "\r\n"},
        {"column right-aligned", PrintStyleHandler::createTextColumn2("12", 5, Align::right), sp(3) + "12"},
        {"column exactly full gets no space", PrintStyleHandler::createTextColumn2(chinese(2), 4), chinese(2)},
        {"column longer than its width stays whole", PrintStyleHandler::createTextColumn2("abcdef", 3), "abcdef"},
        {"text line", mm58.createTextLine("abc"), "abc\r\n"},
        {"newLine 0", PrintStyleHandler::newLine(0), ""},
        {"newLine 2", PrintStyleHandler::newLine(2), "\r\n\r\n"},
        {"space of a negative count", PrintStyleHandler::space(-3), ""},
        {"yen sign counts as its full-width form", mm80.createJustifiedTextLine("¥1", "x"), "¥1" + sp(44) + "x\r\n"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the case name tells which layout
    // differs.
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(PrintStyleHandler, GoodsTitleRowInBothWidths)
{
    // The titles come from the current translations, so the locale has to be set before the line
    // is made.
    Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
    // 名称 单价 数量 小计: 4 bytes each.
    EXPECT_EQ(mm80.createGoodsListTitleLine(), QStringLiteral("名称") + sp(16) + sp(6) + QStringLiteral("单价") +
                                                   sp(4) + QStringLiteral("数量") + sp(6) + QStringLiteral("小计") +
                                                   "\r\n");
    // The columns are those of the goods lines: 4 + 6 = 10, 3 + 4 = 7, 3 + 4 = 7 and 4 + 4 = 8,
    // together 32 bytes.
    EXPECT_EQ(mm58.createGoodsListTitleLine(), QStringLiteral("名称") + sp(6) + sp(3) + QStringLiteral("单价") + sp(3) +
                                                   QStringLiteral("数量") + sp(4) + QStringLiteral("小计") + "\r\n");
    // The width is compared in encoded bytes, not characters; the 2 added are the closing CR and
    // LF.
    for (const auto* h : {&mm80, &mm58})
        EXPECT_EQ(GbkCodec::encode(h->createGoodsListTitleLine()).bytes.size(), h->lineWidth() + 2);

    // English titles as wide as their columns keep a space between them; on
    // 58 mm the name has a line of its own, as a long goods name has.
    Translations::setLocale(LocaleCode(QStringLiteral("en"), QStringLiteral("US")));
    // "quantity" fills its 8-byte column, so the space before it is taken from the gap after
    // "name", which is 15 here and not 16: 4 + 15 + 10 + 1 + 8 + 2 + 8 = 48.
    EXPECT_EQ(mm80.createGoodsListTitleLine(),
              "name" + sp(15) + "unit price" + sp(1) + "quantity" + sp(2) + "Subtotal" + "\r\n");
    // On one line the titles would need 4 + 1 + 10 + 1 + 8 + 1 + 8 = 33 bytes, one more than the
    // paper has. Without the name, the second line comes to exactly 32.
    EXPECT_EQ(mm58.createGoodsListTitleLine(),
              "name\r\n" + sp(4) + "unit price" + sp(1) + "quantity" + sp(1) + "Subtotal" + "\r\n");
    for (const auto* h : {&mm80, &mm58}) {
        // The text ends in a line break, so the split leaves an empty last piece, which is
        // dropped.
        for (const QString& line : h->createGoodsListTitleLine().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            EXPECT_LE(GbkCodec::encode(line).bytes.size(), size_t(h->lineWidth())) << line.toStdString();
    }
    // The locale is shared by the whole test program, so it is put back to Chinese for the tests
    // that run later.
    Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
}

TEST(PrintStyleHandler, ByteLengthsAndCommands)
{
    // A missing text has length 0, so callers can measure an optional field without testing it
    // first.
    EXPECT_EQ(PrintStyleHandler::getByteLen(std::nullopt), 0);
    EXPECT_EQ(PrintStyleHandler::getByteLen(QStringLiteral("abc")), 3);
    // Two Chinese characters take 4 bytes and "500ml" takes 5, which makes 9.
    EXPECT_EQ(PrintStyleHandler::getByteLen(QStringLiteral("可乐500ml")), 9);
    EXPECT_EQ(PrintStyleHandler::getByteLen(QStringLiteral("¥")), 2);
    // A character GBK lacks prints as "?", one byte.
    EXPECT_EQ(PrintStyleHandler::getByteLen(QStringLiteral("a😀")), 2);
    // The length 3 must be given because the last byte is zero; without it QByteArray would stop
    // there and hold only two bytes.
    EXPECT_EQ(GbkCodec::encode(PrintStyleHandler::textFontNormal()).bytes, QByteArray("\x1D\x21\x00", 3));
    EXPECT_EQ(GbkCodec::encode(PrintStyleHandler::textFontMedium()).bytes, QByteArray("\x1D\x21\x01", 3));
    EXPECT_EQ(GbkCodec::encode(PrintStyleHandler::textFontBig()).bytes, QByteArray("\x1D\x21\x11", 3));
    EXPECT_EQ(GbkCodec::encode(PrintStyleHandler::alignLeft()).bytes, QByteArray("\x1B\x61\x00", 3));
    EXPECT_EQ(GbkCodec::encode(PrintStyleHandler::alignCenter()).bytes, QByteArray("\x1B\x61\x01", 3));
    // These two widths are what the sums in the layout cases start from.
    EXPECT_EQ(mm80.lineWidth(), 48);
    EXPECT_EQ(mm58.lineWidth(), 32);
}

TEST(GbkCodec, YenMissingCharactersAndCommandsInText)
{
    // The command bytes sit in the middle of the text to show that encoding passes them through.
    // In the expected bytes the literal is broken before "3", because a hex escape takes in every
    // hex digit that follows it.
    const GbkText text = GbkCodec::encode(QStringLiteral("可乐¥3😀\x1B\x61\x01Ω😀é"));
    // 可 BFC9, 乐 C0D6, ￥ A3A4, 3, ?, ESC a 1 unchanged, Ω A6B8, ?, é A8A6
    EXPECT_EQ(text.bytes, QByteArray("\xBF\xC9\xC0\xD6\xA3\xA4"
                                     "3?\x1B\x61\x01\xA6\xB8?\xA8\xA6"));
    // The emoji occurs twice in the text and gives two "?" bytes, but it is named once.
    EXPECT_EQ(text.missing, QStringList{QStringLiteral("😀")});
    EXPECT_TRUE(GbkCodec::encode(QString()).bytes.isEmpty());
    // The zero is added as a QChar, and it has to come through as a byte and not end the text.
    EXPECT_EQ(GbkCodec::encode(QStringLiteral("\x1D\x21") + QChar(0)).bytes, QByteArray("\x1D\x21\x00", 3));
    // Two different missing characters are both named, each once.
    EXPECT_EQ(GbkCodec::encode(QStringLiteral("☃x☃\U0001F355")).missing,
              (QStringList{QStringLiteral("☃"), QStringLiteral("\U0001F355")}));
}

}  // namespace
