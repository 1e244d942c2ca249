/*
 * Turns a fixed layout table into the ordered list of frames that uploads it. labelFrames drives
 * the work: it builds the binary element table, paints the captions into a one-bit picture and
 * gzips the description text, then has frame() wrap each block and stores the result as hex. All
 * three blocks are derived from one LabelFormat, so a layout change belongs in the tables alone.
 * Nothing is kept between calls. The picture is drawn with the fonts of the running machine, so a
 * QGuiApplication must exist and the bytes can differ between machines.
 */
#include "routes/setting/es_balance/dingjian/label_data_creator.h"

#include "utils/hex_util.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <array>

namespace {

// A whole number of bytes per millimetre: 40 mm gives 320 dots or 40 bytes a row, 56 mm gives 448
// dots or 56 bytes, so picture rows need no padding.
constexpr int kDotsPerMm = 8;
constexpr int kPictureChunk = 256;

// One box of the label, placed in dots from the top left corner. The binary table carries code,
// place, size and font size; firstValue, sample and caption reach only the description text, apart
// from the three captions that are also painted.
struct LabelElement
{
    int code;
    int x, y, width, height;
    int firstValue;  // the first value of its line in the description text
    const char* sample;
    const char* caption;
    int fontSize;
};

// Both array sizes are part of the type: a format with another number of elements needs a new size
// here, while the count byte in the table follows by itself.
struct LabelFormat
{
    int widthMm, heightMm;
    std::array<LabelElement, 7> elements;
    std::array<LabelElement, 3> captions;  // drawn into the picture
};

// Element order: barcode, weight, total price, unit price, date, time, name.
const LabelFormat kLabel40x30 = {
    40,
    30,
    {{{1001, 41, 164, 162, 56, 0, "2200001012345", "条码", 8},
      {2001, 13, 121, 144, 25, 0, "1.234", "重量", 9},
      {3002, 140, 121, 144, 25, 2, "12.34", "总价", 9},
      {3001, 52, 122, 204, 25, 1, "10.00", "单价", 9},
      {4006, 174, 24, 120, 25, 2, "2024-05-01", "日期", 8},
      {5006, 165, 48, 120, 25, 2, "08:30", "时间", 8},
      {7001, 14, 23, 170, 35, 0, "商品名称", "品名", 12}}},
    {{{7031, 12, 84, 80, 31, 0, "净重(kg)", "净重(kg)", 10},
      {7031, 96, 84, 105, 31, 1, "单价(元/kg)", "单价(元/kg)", 10},
      {7031, 203, 84, 84, 31, 2, "总价(元)", "总价(元)", 10}}},
};

const LabelFormat kLabel56x40 = {
    56,
    40,
    {{{1001, 22, 221, 260, 70, 0, "2200001012345", "条码", 10},
      {2001, 24, 165, 193, 35, 0, "1.234", "重量", 12},
      {3002, 221, 164, 193, 35, 2, "12.34", "总价", 12},
      {3001, 78, 165, 273, 35, 1, "10.00", "单价", 12},
      {4006, 295, 222, 120, 25, 2, "2024-05-01", "日期", 8},
      {5006, 298, 249, 120, 25, 2, "08:30", "时间", 8},
      {7001, 23, 33, 395, 55, 0, "商品名称", "品名", 18}}},
    {{{7031, 23, 111, 117, 38, 0, "净重(kg)", "净重(kg)", 12},
      {7031, 144, 111, 133, 39, 1, "单价(元/kg)", "单价(元/kg)", 12},
      {7031, 283, 110, 135, 39, 2, "总价(元)", "总价(元)", 12}}},
};

// Low byte first, unlike the frame header, which puts the high byte first: 320 (0x0140) becomes 40
// 01.
void appendLabelLe16(QByteArray& out, int value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

// A 40-byte head and 24 bytes per element, so seven elements make 208 bytes and the table fits one
// frame. The zero runs hold the later fields at their offsets.
QByteArray elementTable(const LabelFormat& format)
{
    QByteArray table("V1");
    table.append(QByteArray(17, '\0'));
    appendLabelLe16(table, format.widthMm * kDotsPerMm);
    appendLabelLe16(table, format.heightMm * kDotsPerMm);
    table.append(static_cast<char>(format.elements.size()));
    table.append(QByteArray(16, '\0'));
    for (const LabelElement& e : format.elements) {
        // The code is split into thousands and remainder: 4006 is written as 4, then 6 in two
        // bytes.
        table.append(static_cast<char>(e.code / 1000));
        appendLabelLe16(table, e.code % 1000);
        appendLabelLe16(table, e.x);
        appendLabelLe16(table, e.y);
        appendLabelLe16(table, 0);  // style value: plain
        // Style bytes: font size, bold, alignment, rotation.
        table.append(static_cast<char>(e.fontSize));
        table.append(QByteArray(3, '\0'));
        appendLabelLe16(table, e.width);
        appendLabelLe16(table, e.height);
        table.append(QByteArray(7, '\0'));
    }
    return table;
}

// The largest type, up to three quarters of the box's height, in which the
// whole caption fits its box: the scale prints the picture as it stands, so a
// caption cut at the box's edge would be printed cut on every label.
QFont captionFont(const QString& text, int width, int height)
{
    QFont font;
    // Tries sizes downwards, for a 31-dot box from 23 pixels (31 * 3 / 4). If none fits, the loop
    // leaves the font at 2 pixels and that one is returned.
    for (int pixels = height * 3 / 4; pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        // The measuring box is four times as wide as the real one, so the text's own width is
        // found. Advance and ink are both tested because glyphs can reach beyond their advance.
        const QRect ink = metrics.boundingRect(QRect(0, 0, width * 4, height), Qt::AlignLeft | Qt::AlignVCenter, text);
        if (metrics.horizontalAdvance(text) <= width && ink.width() <= width && metrics.height() <= height) return font;
    }
    return font;
}

// The whole label, one bit a dot from the top row down, left-most dot in the
// high bit, a set bit printed: the three captions on white.
QByteArray labelPicture(const LabelFormat& format)
{
    const int width = format.widthMm * kDotsPerMm;
    const int height = format.heightMm * kDotsPerMm;
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read below.
        QPainter painter(&image);
        // Without smoothing the strokes stay black or white, and the threshold of 128 below does
        // not thicken or thin grey edges.
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(Qt::black);
        for (const LabelElement& caption : format.captions) {
            const QString text = QString::fromUtf8(caption.caption);
            painter.setFont(captionFont(text, caption.width, caption.height));
            painter.drawText(QRect(caption.x, caption.y, caption.width, caption.height),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
    // Packs eight dots a byte: dot x = 10 goes to byte 1 of its row under mask 0x80 >> 2 = 0x20.
    QByteArray bits(width / 8 * height, '\0');
    for (int y = 0; y < height; ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < width; ++x)
            if (row[x] < 128)
                bits[y * (width / 8) + x / 8] = static_cast<char>(bits[y * (width / 8) + x / 8] | (0x80 >> (x % 8)));
    }
    return bits;
}

// A line has 50 values found by position alone, each followed by a comma. Nothing is quoted, so a
// comma inside a sample or caption would shift all values after it.
QString labelDescriptionLine(const LabelElement& e)
{
    QStringList values(50, QStringLiteral("0"));
    values[0] = QString::number(e.firstValue);
    values[4] = QString::number(e.x);
    values[5] = QString::number(e.y);
    values[14] = QString::fromUtf8(e.sample);
    values[15] = QString::number(e.width);
    values[16] = QString::number(e.height);
    values[17] = QString::number(e.code);
    values[28] = QString::number(e.fontSize);
    values[29] = QStringLiteral("宋体");
    values[45] = QString::fromUtf8(e.caption);
    return values.join(QLatin1Char(',')) + QStringLiteral(",\r\n");
}

// A size line, "320,240,0,0,0,0,0," for 40 x 30 mm, then the seven elements and the three
// captions, as UTF-8 behind a byte order mark.
QByteArray labelDescription(const LabelFormat& format)
{
    QString text =
        QStringLiteral("%1,%2,0,0,0,0,0,\r\n").arg(format.widthMm * kDotsPerMm).arg(format.heightMm * kDotsPerMm);
    for (const LabelElement& e : format.elements) text += labelDescriptionLine(e);
    for (const LabelElement& e : format.captions) text += labelDescriptionLine(e);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// The bit-reflected CRC-32 that gzip requires in its trailer; empty data gives 0.
quint32 gzipCrc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= static_cast<quint8>(byte);
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendGzipLe32(QByteArray& out, quint32 value)
{
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The order is part of the upload: three greetings, the table, a greeting, the picture, a
// greeting, the description. That makes 46 frames for 40 x 30 mm and 78 for 56 x 40 mm.
std::vector<SendParam> labelFrames(const LabelFormat& format)
{
    // The literal is split because "\x0FAC" would be read as one long hex escape; the length 6
    // counts the control byte and five letters.
    const QByteArray greeting("\x0F"
                              "ACLAS",
                              6);
    std::vector<QByteArray> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(LabelDataCreator::frame(0x71, 0x03, 0, greeting));
    frames.push_back(LabelDataCreator::frame(0x98, 0x1E, 0, elementTable(format)));
    frames.push_back(LabelDataCreator::frame(0x71, 0x03, 0, greeting));
    const QByteArray bits = labelPicture(format);
    // Packet numbers restart at 0 for the picture. 40 x 30 mm has 9600 bytes: 37 full chunks and a
    // last one of 128.
    for (qsizetype at = 0, packet = 0; at < bits.size(); at += kPictureChunk, ++packet)
        frames.push_back(
            LabelDataCreator::frame(0x98, 0x1F, static_cast<quint16>(packet), bits.mid(at, kPictureChunk)));
    frames.push_back(LabelDataCreator::frame(0x71, 0x03, 0, greeting));
    const QByteArray packed = LabelDataCreator::gzip(labelDescription(format));
    // The description takes exactly two frames: the first 256 bytes, then the whole rest, which is
    // empty when the packed text is no longer than that.
    frames.push_back(LabelDataCreator::frame(0x98, 0x20, 0, packed.left(kPictureChunk)));
    frames.push_back(LabelDataCreator::frame(0x98, 0x20, 1, packed.mid(kPictureChunk)));

    std::vector<SendParam> params;
    params.reserve(frames.size());
    for (const QByteArray& f : frames) params.push_back(SendParam{5002, HexUtil::formatBytesAsHexString(f)});
    return params;
}

}  // namespace

// Adds 15 bytes to the data: 12 header bytes, their sum and a two-byte CRC. The length field has
// 16 bits, so data must stay below 65536 bytes.
QByteArray LabelDataCreator::frame(quint8 group, quint8 command, quint16 packet, const QByteArray& data)
{
    QByteArray out;
    out.append(static_cast<char>(0xAA));
    out.append(QByteArray(4, '\0'));
    out.append(static_cast<char>(group));
    out.append(static_cast<char>(command));
    out.append(static_cast<char>(packet >> 8));
    out.append(static_cast<char>(packet & 0xFF));
    out.append('\0');
    out.append(static_cast<char>((data.size() >> 8) & 0xFF));
    out.append(static_cast<char>(data.size() & 0xFF));
    // The sum covers the 12 bytes written so far, modulo 256, so it must be taken before the data
    // is appended. For the greeting: AA + 71 + 03 + 06 = 0x124, stored as 24.
    quint8 sum = 0;
    for (const char byte : out) sum = static_cast<quint8>(sum + static_cast<quint8>(byte));
    out.append(static_cast<char>(sum));
    out.append(data);
    const quint16 crc = crc16Xmodem(data);
    out.append(static_cast<char>(crc >> 8));
    out.append(static_cast<char>(crc & 0xFF));
    return out;
}

// Starts at 0 and works from the high bit down; empty data therefore gives 0, and "123456789"
// gives 0x31C3.
quint16 LabelDataCreator::crc16Xmodem(const QByteArray& data)
{
    quint16 crc = 0;
    for (const char byte : data) {
        crc ^= static_cast<quint16>(static_cast<quint8>(byte) << 8);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return crc;
}

QByteArray LabelDataCreator::gzip(const QByteArray& data)
{
    // qCompress gives a 4-byte length and a zlib stream; the deflate data in
    // between its 2-byte header and 4-byte check is what gzip wraps.
    const QByteArray zlib = qCompress(data, 9);
    const QByteArray deflate = zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    // The explicit length 10 keeps the zero bytes, which would otherwise end the literal. The time
    // field is zero, so the header does not vary from run to run.
    QByteArray out("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", 10);
    out.append(deflate);
    appendGzipLe32(out, gzipCrc32(data));
    appendGzipLe32(out, static_cast<quint32>(data.size()));
    return out;
}

std::vector<SendParam> LabelDataCreator::create40X30()
{
    return labelFrames(kLabel40x30);
}

std::vector<SendParam> LabelDataCreator::create56X40()
{
    return labelFrames(kLabel56x40);
}
