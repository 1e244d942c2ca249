// The TSPL of one label, byte for byte: the default design at both
// resolutions, the header commands, which item prints a field, line
// splitting, the price unit of weighed goods and the escapes.
#include "price_label_fixture.h"

#include "common/price_label_default_template.h"
#include "routes/setting/label/print/label_command.h"
#include "routes/setting/label/print/label_template.h"
#include "routes/setting/label/print/text_auto_change_line_handler.h"
#include "utils/log_util.h"

#include <QString>

#include <limits>

namespace {

// A 70 x 38 mm design without gap holding the given items.
PriceLabelModel designOf(std::vector<SubLabelItem> items)
{
    // The interval stays unset and prints as 0 mm. At 8 dots per mm the label is 70 x 8 = 560 dots
    // wide and 38 x 8 = 304 dots high, the numbers behind the places expected below.
    PriceLabelModel design;
    design.labelWidth = 70;
    design.labelHeight = 38;
    design.labelData = std::move(items);
    return design;
}

// Turns an expected text into the bytes the printer gets, so that whole commands can be compared
// as bytes.
QByteArray tspl(const QString& text)
{
    return gbkOf(text);
}

// The commands of the label between CLS and PRINT.
QStringList fieldLines(const QByteArray& bytes)
{
    QStringList lines = tsplLines(bytes);
    const qsizetype cls = lines.indexOf(QStringLiteral("CLS"));
    return lines.mid(cls + 1, lines.size() - cls - 2);
}

class LabelTemplateTest : public PriceLabelTest
{};

}  // namespace

TEST_F(LabelTemplateTest, DefaultDesignWithTheTestGoodsByteForByteAtBothResolutions)
{
    // Fixed goods, so the expected text can be written out in full.
    const GoodsParam goods = PrintProcessor::_createTestGoodsParam();
    const QString head = QStringLiteral("SIZE 70 mm,38 mm\r\nGAP 3 mm,0 mm\r\nREFERENCE 0,0\r\nSET TEAR 1\r\nCLS\r\n");
    struct Case
    {
        // An unset resolution counts 8 dots per mm and 300 counts 12, which is why 50 becomes 75
        // in the first line. Places are cut down to whole dots, so the others are not exactly one
        // and a half times as large. The magnification and the height of the barcode do not grow
        // with the resolution.
        std::optional<int64_t> dpi;
        QString fields;
    } cases[] = {
        {std::nullopt, QStringLiteral("TEXT 50,61,\"TSS24.BF2\",0,1,1,\"XXX便利店\"\r\n"
                                      "TEXT 107,115,\"TSS24.BF2\",0,1,1,\"测试纯净水\"\r\n"
                                      "TEXT 226,166,\"TSS24.BF2\",0,1,1,\"瓶\"\r\n"
                                      "TEXT 86,201,\"TSS24.BF2\",0,1,1,\"500ML/瓶\"\r\n"
                                      "BARCODE 80,238,\"128\",30,1,0,2,2,\"1234567890\"\r\n"
                                      "TEXT 403,242,\"TSS24.BF2\",0,2,2,\"3.50\"\r\n")},
        {300, QStringLiteral("TEXT 75,91,\"TSS24.BF2\",0,1,1,\"XXX便利店\"\r\n"
                             "TEXT 161,172,\"TSS24.BF2\",0,1,1,\"测试纯净水\"\r\n"
                             "TEXT 340,249,\"TSS24.BF2\",0,1,1,\"瓶\"\r\n"
                             "TEXT 130,301,\"TSS24.BF2\",0,1,1,\"500ML/瓶\"\r\n"
                             "BARCODE 120,357,\"128\",30,1,0,2,2,\"1234567890\"\r\n"
                             "TEXT 605,363,\"TSS24.BF2\",0,2,2,\"3.50\"\r\n")},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that the resolution of one does not carry over to the
        // next.
        PriceLabelModel design = defaultDesign();
        design.printerDpi = c.dpi;
        const QByteArray bytes = LabelTemplate::makeTemplate(LabelParam::make(goods, design));
        EXPECT_EQ(bytes, tspl(head + c.fields + QStringLiteral("PRINT 1,1\r\n"))) << "dpi " << c.dpi.value_or(0);
    }
    // 200 dpi is the unset resolution.
    PriceLabelModel at200 = defaultDesign();
    at200.printerDpi = 200;
    EXPECT_EQ(LabelTemplate::makeTemplate(LabelParam::make(goods, at200)),
              LabelTemplate::makeTemplate(LabelParam::make(goods, defaultDesign())));
    // The texts really are GBK: 瓶 is C6 BF.
    EXPECT_TRUE(LabelTemplate::makeTemplate(LabelParam::make(goods, at200)).contains(QByteArray("\"\xC6\xBF\"\r\n")));
}

TEST_F(LabelTemplateTest, HeaderByDirectionPaperTypeAndUnsetSizes)
{
    struct Case
    {
        // Only 0 and 180 give a DIRECTION command, as 0 and 1; 90 or an unset value gives none.
        // Paper type 1 gives BLINE, while 0, 2 and unset give GAP. An unset interval is written as
        // 0 mm.
        std::optional<int64_t> direction, paperType, interval;
        QStringList header;
    } cases[] = {
        {std::nullopt, std::nullopt, 3, {"SIZE 70 mm,38 mm", "GAP 3 mm,0 mm", "REFERENCE 0,0", "SET TEAR 1", "CLS"}},
        {0, 0, 3, {"SIZE 70 mm,38 mm", "GAP 3 mm,0 mm", "DIRECTION 0", "REFERENCE 0,0", "SET TEAR 1", "CLS"}},
        {180, 1, 2, {"SIZE 70 mm,38 mm", "BLINE 2 mm,0 mm", "DIRECTION 1", "REFERENCE 0,0", "SET TEAR 1", "CLS"}},
        {90, 2, 3, {"SIZE 70 mm,38 mm", "GAP 3 mm,0 mm", "REFERENCE 0,0", "SET TEAR 1", "CLS"}},
        {std::nullopt, 1, std::nullopt, {"SIZE 70 mm,38 mm", "BLINE 0 mm,0 mm", "REFERENCE 0,0", "SET TEAR 1", "CLS"}},
    };
    for (const Case& c : cases) {
        // With no items and empty goods the output is just the header and PRINT, so the whole list
        // of lines can be compared.
        PriceLabelModel design = designOf({});
        design.direction = c.direction;
        design.paperType = c.paperType;
        design.labelInterval = c.interval;
        const QStringList lines = tsplLines(LabelTemplate::makeTemplate(LabelParam::make(GoodsParam{}, design)));
        EXPECT_EQ(lines, c.header + QStringList{QStringLiteral("PRINT 1,1")})
            << "direction " << c.direction.value_or(-1) << " paper " << c.paperType.value_or(-1);
    }
    // Unset sizes are written as 0 and do not fail here. Refusing such a size is the work of
    // layoutProblem, not of makeTemplate.
    PriceLabelModel unsized;
    EXPECT_EQ(tsplLines(LabelTemplate::makeTemplate(LabelParam::make(GoodsParam{}, unsized))).first(),
              QStringLiteral("SIZE 0 mm,0 mm"));
}

// A field is placed by the first item of its mark that is to be printed. Captions before it are
// passed over and further items of the same mark are ignored, so the name is printed once, in size
// 3, and not again at 200,200.
TEST_F(LabelTemplateTest, FirstPrintedItemOfAMarkPlacesTheFieldAndCaptionsNeverPrint)
{
    GoodsParam goods;
    goods.goodsName = QStringLiteral("苹果");
    goods.barcode = QStringLiteral("6901234567892");
    goods.spec = QString();  // empty: skipped like an absent one
    PriceLabelModel design = designOf({
        fieldItem(LabelMark::goodsName, 10, 10, 1, false),  // caption
        fieldItem(LabelMark::goodsName, 100, 100, 3), fieldItem(LabelMark::goodsName, 200, 200),
        fieldItem(LabelMark::barcode, 400, 200, 2), fieldItem(LabelMark::spec, 300, 300),
        fieldItem(LabelMark::unit, 300, 300),  // no unit on the goods
    });
    // The gap moves every field down by its height in dots, 3 x 8 = 24. The name lands at 100 x 38
    // x 8 / 400 + 24 = 100 and the barcode at 152 + 24 = 176. Its x is 400 x 70 x 8 / 800 = 280.
    design.labelInterval = 3;
    // The GBK bytes are read as Latin-1, one character for each byte, so comparing strings here
    // still compares bytes.
    EXPECT_EQ(fieldLines(LabelTemplate::makeTemplate(LabelParam::make(goods, design))),
              (QStringList{QStringLiteral("TEXT 70,100,\"TSS24.BF2\",0,3,3,\"%1\"")
                               .arg(QString::fromLatin1(tspl(QStringLiteral("苹果")))),
                           QStringLiteral("BARCODE 280,176,\"128\",60,1,0,2,2,\"6901234567892\"")}));

    // The other printer font, with its larger magnifications and a barcode three times as high.
    design.isTaiBanDevice = true;
    // Index 1 is the printed goods name and index 3 the barcode. Size 7 in this font gives the
    // magnification 3, which the other font reaches at size 3. The barcode gets 30 dots for each
    // step, so size 3 makes 90.
    design.labelData[1].mFontSize = 7;
    design.labelData[3].mFontSize = 3;
    EXPECT_EQ(fieldLines(LabelTemplate::makeTemplate(LabelParam::make(goods, design))),
              (QStringList{QStringLiteral("TEXT 70,100,\"FontTSC\",0,3,3,\"%1\"")
                               .arg(QString::fromLatin1(tspl(QStringLiteral("苹果")))),
                           QStringLiteral("BARCODE 280,176,\"128\",90,1,0,2,2,\"6901234567892\"")}));
}

// Checks the splitter by itself. The g in the case names is the number of units a line takes: a
// narrow character counts one, a wide one two. It depends on the font size, the label width, the
// start and the resolution.
TEST_F(LabelTemplateTest, LineSplittingCases)
{
    const QString wide = QStringLiteral("备");
    struct Case
    {
        const char* name;
        QString text;
        // These are the font size, the label width in mm, the start in dots and the resolution.
        // The start is in dots of that resolution: 75 at 300 dpi is the same place as 50 at 200,
        // so both give 37 units.
        qint64 fontSize, labelWidth, startX, dpi;
        // A line is closed as soon as it is full, before it is known whether more text follows;
        // that is where the empty last line comes from. A wide character that would pass the limit
        // moves to the next line, except when it is the last one: 19 wide ones make 38 units and
        // still stay on one line of 37.
        QStringList lines;
    } cases[] = {
        {"40 narrow", QString(40, u'a'), 1, 70, 50, 200, {QString(37, u'a'), QString(3, u'a')}},
        {"20 wide: look-ahead breaks at 36 units",
         wide.repeated(20),
         1,
         70,
         50,
         200,
         {wide.repeated(18), wide.repeated(2)}},
        {"19 wide: no look-ahead before the last", wide.repeated(19), 1, 70, 50, 0, {wide.repeated(19)}},
        {"a full last line leaves an empty one", QString(37, u'a'), 1, 70, 50, 200, {QString(37, u'a'), QString()}},
        {"~ counts two", QStringLiteral("~").repeated(19), 1, 70, 50, 200, {QStringLiteral("~").repeated(19)}},
        {"at the edge: g = -1",
         QStringLiteral("abcdef"),
         1,
         70,
         560,
         200,
         {QStringLiteral("a"), QStringLiteral("bcd"), QStringLiteral("ef")}},
        {"beyond the edge: g = -3",
         QStringLiteral("abcdef"),
         1,
         70,
         600,
         200,
         {QStringLiteral("abc"), QStringLiteral("def"), QString()}},
        {"font size 2: g = 17", QString(20, u'a'), 2, 70, 50, 200, {QString(17, u'a'), QString(3, u'a')}},
        {"300 dpi: g = 37 at x 75", QString(40, u'a'), 1, 70, 75, 300, {QString(37, u'a'), QString(3, u'a')}},
        {"empty text", QString(), 1, 70, 50, 200, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextAutoChangeLineHandler::changeLine(c.text, c.fontSize, c.labelWidth, c.startX, c.dpi), c.lines)
            << c.name;
}

TEST_F(LabelTemplateTest, RemarkAndAddOnsGoOnLinesOneCharacterHeightApart)
{
    GoodsParam goods;
    // The line takes 37 units from x 50, so 40 narrow characters split into 37 and 3. The second
    // line stands 26 dots lower, at 76 + 26 = 102.
    goods.remark = QString(40, u'r');
    goods.addOns = QStringLiteral("加").repeated(3);
    // x = 70 x 72 x 8 / 800 = 50; y = 38 x 100 x 8 / 400 = 76.
    PriceLabelModel design =
        designOf({fieldItem(LabelMark::addOns, 72, 300, 2), fieldItem(LabelMark::remark, 72, 100)});
    const QString font = QStringLiteral("\"TSS24.BF2\"");
    // The remark comes out first although the add-ons stand first in the design: the order of
    // these fields is fixed by the template and not by the list.
    EXPECT_EQ(
        fieldLines(LabelTemplate::makeTemplate(LabelParam::make(goods, design))),
        (QStringList{
            QStringLiteral("TEXT 50,76,%1,0,1,1,\"%2\"").arg(font, QString(37, u'r')),
            QStringLiteral("TEXT 50,102,%1,0,1,1,\"rrr\"").arg(font),
            QStringLiteral("TEXT 50,228,%1,0,2,2,\"%2\"").arg(font, QString::fromLatin1(tspl(goods.addOns.value())))}));

    // A remark whose last character fills the line ends with an empty TEXT, 26 dots further down.
    goods.remark = QString(37, u'r');
    // Without add-ons the remark's own lines are the last ones, so last() finds the empty line.
    goods.addOns.reset();
    EXPECT_EQ(fieldLines(LabelTemplate::makeTemplate(LabelParam::make(goods, design))).last(),
              QStringLiteral("TEXT 50,102,%1,0,1,1,\"\"").arg(font));
}

// The design's price unit counts only for goods of type 2. Units 1 and 2 halve both prices; 0, 3
// and unset leave them as they are.
TEST_F(LabelTemplateTest, WeighedGoodsTakeTheDesignsPriceUnit)
{
    struct Case
    {
        std::optional<int64_t> goodsType, unit;
        std::optional<QString> unitName;
        // The unit to be printed is the design's unit name when it has one. Without a name the
        // goods' own kg is used, but only while the price is not halved: with unit 2 and no name
        // the unit stays absent, since kg would be wrong for half the price.
        std::optional<QString> expectedUnit, sell, member;
    } cases[] = {
        {2, 0, QStringLiteral("千克"), QStringLiteral("千克"), QStringLiteral("25.00"), QStringLiteral("20.01")},
        {2, 0, QString(), QStringLiteral("kg"), QStringLiteral("25.00"), QStringLiteral("20.01")},
        {2, std::nullopt, std::nullopt, QStringLiteral("kg"), QStringLiteral("25.00"), QStringLiteral("20.01")},
        {2, 1, QStringLiteral("500g"), QStringLiteral("500g"), QStringLiteral("12.50"), QStringLiteral("10.01")},
        {2, 2, QStringLiteral("斤"), QStringLiteral("斤"), QStringLiteral("12.50"), QStringLiteral("10.01")},
        {2, 2, std::nullopt, std::nullopt, QStringLiteral("12.50"), QStringLiteral("10.01")},
        {2, 3, QStringLiteral("公斤"), QStringLiteral("公斤"), QStringLiteral("25.00"), QStringLiteral("20.01")},
        {1, 2, QStringLiteral("斤"), QStringLiteral("kg"), QStringLiteral("25.00"), QStringLiteral("20.01")},
        {std::nullopt, 2, QStringLiteral("斤"), QStringLiteral("kg"), QStringLiteral("25.00"), QStringLiteral("20.01")},
    };
    for (const Case& c : cases) {
        GoodsParam goods;
        goods.unit = QStringLiteral("kg");
        goods.sellPrice = QStringLiteral("25.00");
        // An odd last digit on purpose: half of 20.01 is 10.005, and the expected 10.01 shows that
        // it is rounded up.
        goods.memberPrice = QStringLiteral("20.01");
        goods.goodsType = c.goodsType;
        PriceLabelModel design = designOf({});
        design.unit = c.unit;
        design.unitName = c.unitName;
        const LabelParam p = LabelParam::make(goods, design);
        const std::string what =
            "type " + std::to_string(c.goodsType.value_or(-1)) + " unit " + std::to_string(c.unit.value_or(-1));
        EXPECT_EQ(p.unitName, c.expectedUnit) << what;
        EXPECT_EQ(p.sellPrice, c.sell) << what;
        EXPECT_EQ(p.memberPrice, c.member) << what;
    }
    // Halving an absent price gives no text; the price field is then left out.
    GoodsParam goods;
    goods.goodsType = 2;
    goods.sellPrice = QStringLiteral("25.00");
    PriceLabelModel design =
        designOf({fieldItem(LabelMark::sellPrice, 100, 100), fieldItem(LabelMark::memberPrice, 100, 200)});
    design.unit = 2;
    const LabelParam p = LabelParam::make(goods, design);
    // The value is present but empty, not absent. An empty field is skipped like a missing one, so
    // only the selling price is printed, at 100 x 560 / 800 = 70 and 100 x 304 / 400 = 76.
    EXPECT_EQ(p.memberPrice, QString());
    EXPECT_EQ(fieldLines(LabelTemplate::makeTemplate(p)),
              QStringList{QStringLiteral("TEXT 70,76,\"TSS24.BF2\",0,1,1,\"12.50\"")});
}

TEST_F(LabelTemplateTest, QuotesAndLineBreaksAreEscapedAfterWidthsAreCounted)
{
    GoodsParam goods;
    // The quote would end the quoted text and the line break would end the command, so each of
    // them, CR and LF apart, is replaced by an escape.
    goods.goodsName = QStringLiteral("12\"屏\r\n第二行");
    goods.barcode = QStringLiteral("A\"1");
    // This makes 36 + 1 = 37 units. An escaped quote takes four characters, so counting after the
    // escaping would give 40 and break the line in another place.
    goods.remark = QString(36, u'r') + QStringLiteral("\"");
    SubLabelItem custom = fieldItem(LabelMark::customText, 0, 0);
    custom.customValue = QStringLiteral("say \"hi\"");
    // A custom text without a value still gets its TEXT command, unlike an empty field of the
    // goods, which is left out.
    SubLabelItem emptyCustom = fieldItem(LabelMark::customText, 0, 50);
    // The text "never" must not appear: custom texts too are printed only when their item is
    // marked for printing.
    SubLabelItem hiddenCustom = fieldItem(LabelMark::customText, 0, 60, 1, false);
    hiddenCustom.customValue = QStringLiteral("never");
    PriceLabelModel design =
        designOf({custom, fieldItem(LabelMark::goodsName, 0, 100), fieldItem(LabelMark::barcode, 0, 200),
                  fieldItem(LabelMark::remark, 72, 300), emptyCustom, hiddenCustom});
    const QByteArray bytes = LabelTemplate::makeTemplate(LabelParam::make(goods, design));
    const QString font = QStringLiteral("\"TSS24.BF2\"");
    // The first custom text opens the list of items but follows the goods fields in the output.
    EXPECT_EQ(bytes,
              tspl(QStringLiteral("SIZE 70 mm,38 mm\r\nGAP 0 mm,0 mm\r\nREFERENCE 0,0\r\nSET TEAR 1\r\nCLS\r\n") +
                   QStringLiteral("TEXT 0,76,%1,0,1,1,\"12\\[\"]屏\\[R]\\[L]第二行\"\r\n").arg(font) +
                   QStringLiteral("BARCODE 0,152,\"128\",30,1,0,2,2,\"A\\[\"]1\"\r\n")
                   // 36 r and the quote fill the 37 units of the line; an empty line follows.
                   + QStringLiteral("TEXT 50,228,%1,0,1,1,\"%2\\[\"]\"\r\n").arg(font, QString(36, u'r')) +
                   QStringLiteral("TEXT 50,254,%1,0,1,1,\"\"\r\n").arg(font)
                   // Custom texts come last, in list order, the empty one too.
                   + QStringLiteral("TEXT 0,0,%1,0,1,1,\"say \\[\"]hi\\[\"]\"\r\n").arg(font) +
                   QStringLiteral("TEXT 0,38,%1,0,1,1,\"\"\r\n").arg(font) + QStringLiteral("PRINT 1,1\r\n")));
}

TEST_F(LabelTemplateTest, CharacterGbkLacksIsWrittenAsQuestionMarkAndLoggedOncePerLabel)
{
    GoodsParam goods;
    // This character takes two UTF-16 units, yet it must become a single question mark; replacing
    // unit by unit would give two.
    goods.goodsName = QStringLiteral("苹果😀");
    // The same character stands in a second field, so logging for each field would give two lines
    // where one is expected.
    goods.spec = QStringLiteral("😀 x2");
    PriceLabelModel design = designOf({fieldItem(LabelMark::goodsName, 0, 100), fieldItem(LabelMark::spec, 0, 200)});
    // The capture has to exist before the label is built, because the message is written during
    // makeTemplate.
    MLog::Capture log;
    const QByteArray bytes = LabelTemplate::makeTemplate(LabelParam::make(goods, design));
    EXPECT_EQ(fieldLines(bytes), (QStringList{QStringLiteral("TEXT 0,76,\"TSS24.BF2\",0,1,1,\"%1?\"")
                                                  .arg(QString::fromLatin1(tspl(QStringLiteral("苹果")))),
                                              QStringLiteral("TEXT 0,152,\"TSS24.BF2\",0,1,1,\"? x2\"")}));
    EXPECT_EQ(log.lines().filter(QStringLiteral("GBK lacks")).size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.lines().filter(QStringLiteral("GBK lacks")).first().contains(QStringLiteral("😀")));
}

// An item's canvas size is looked at only when its field has something to print, so a design with
// a bad item still serves goods that lack that field.
TEST_F(LabelTemplateTest, AFieldItemWithoutCanvasSizeFailsTheLabelOnlyWhenItPrints)
{
    SubLabelItem noCanvas = fieldItem(LabelMark::supplier, 10, 10);
    noCanvas.mParentWidth.reset();
    SubLabelItem noHeight = fieldItem(LabelMark::remark, 10, 10);
    // A height of 0 is refused like an absent one, since the place is divided by it.
    noHeight.mParentHeight = 0;
    const PriceLabelModel design = designOf({noCanvas, noHeight, fieldItem(LabelMark::goodsName, 0, 0)});
    GoodsParam goods;
    goods.goodsName = QStringLiteral("水");
    EXPECT_NO_THROW(LabelTemplate::makeTemplate(LabelParam::make(goods, design)));
    goods.supplierName = QStringLiteral("供应商甲");
    EXPECT_THROW(LabelTemplate::makeTemplate(LabelParam::make(goods, design)), LabelBuildError);
    // The supplier is cleared again so that the second failure can only come from the remark's
    // zero height.
    goods.supplierName.reset();
    goods.remark = QStringLiteral("备注");
    EXPECT_THROW(LabelTemplate::makeTemplate(LabelParam::make(goods, design)), LabelBuildError);
}

// A design built in memory (or read before its numbers were checked) may hold
// any 64-bit number: placing a field never overflows or traps, it fails that
// label; and a size no label printer takes is told before anything is built.
TEST_F(LabelTemplateTest, ExtremeNumbersFailTheLabelInsteadOfOverflowing)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const struct
    {
        const char* what;
        // A place is the label size times the start times the dots per mm, divided by the canvas,
        // with the gap added for y. The largest stored numbers stay far inside 64 bits: 1000 x
        // 10000000 x 8 is 80000000000. The lowest 64-bit number divided by -1 has no 64-bit
        // result, so this case is refused although its divisor is not zero.
        std::optional<int64_t> width, height, interval, startX, startY, parentWidth, parentHeight;
        bool fails;
    } cases[] = {
        {"plain", 70, 38, 3, 10, 10, 800, 400, false},
        {"largest stored numbers", 216, 1000, 1000, 10000000, 10000000, 1, 1, false},
        {"width times x beyond 64 bits", kMax, 38, 0, 2, 10, 800, 400, true},
        {"x of the lowest number", 70, 38, 0, kMin, 10, 800, 400, true},
        {"lowest number over a canvas of -1", 1, 38, 0, kMin, 10, -1, 400, true},
        {"negative canvas", 70, 38, 0, 10, 10, -800, 400, true},
        {"zero canvas", 70, 38, 0, 10, 10, 800, 0, true},
        {"gap beyond 64 bits", 70, 38, kMax / 2, 10, 10, 800, 400, true},
        {"gap that overflows the sum", 70, kMax / 8, kMax / 8, 10, 800, 800, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The goods name is set in each case, so this item is really placed; an item without text
        // would skip the arithmetic under test.
        SubLabelItem item = fieldItem(LabelMark::goodsName, 0, 0);
        item.startX = c.startX;
        item.startY = c.startY;
        item.mParentWidth = c.parentWidth;
        item.mParentHeight = c.parentHeight;
        PriceLabelModel design = designOf({item});
        design.labelWidth = c.width;
        design.labelHeight = c.height;
        design.labelInterval = c.interval;
        GoodsParam goods;
        goods.goodsName = QStringLiteral("水");
        if (c.fails) {
            EXPECT_THROW(LabelTemplate::makeTemplate(LabelParam::make(goods, design)), LabelBuildError);
        } else {
            EXPECT_NO_THROW(LabelTemplate::makeTemplate(LabelParam::make(goods, design)));
        }
    }

    // Sizes: 1 to 216 mm wide, 1 to 1000 mm long, a gap of 0 to 1000 mm.
    const struct
    {
        // The accepted cases stand on the limits, 1 x 1 with gap 0 and 216 x 1000 with gap 1000,
        // and the refused ones mostly one step beyond, such as 217, 1001 and -1. An unset width is
        // refused as well.
        std::optional<int64_t> width, height, interval;
        bool laidOut;
    } sizes[] = {
        {70, 38, 3, true},           {1, 1, 0, true},      {216, 1000, 1000, true}, {0, 38, 3, false},
        {217, 38, 3, false},         {70, 1001, 3, false}, {-70, 38, 3, false},     {std::nullopt, 38, 3, false},
        {99999999999, 38, 3, false}, {70, 38, -1, false},  {70, 38, 1001, false},   {kMax, kMin, kMin, false}};
    for (const auto& s : sizes) {
        PriceLabelModel design = designOf({});
        design.labelWidth = s.width;
        design.labelHeight = s.height;
        design.labelInterval = s.interval;
        // layoutProblem returns a value only when there is something to report, so an empty result
        // means the design can be laid out.
        EXPECT_EQ(!LabelTemplate::layoutProblem(design).has_value(), s.laidOut)
            << s.width.value_or(-1) << " x " << s.height.value_or(-1) << " gap " << s.interval.value_or(-1);
    }
}
