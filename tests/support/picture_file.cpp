#include "support/picture_file.h"

#include <QFile>

#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

void appendBigEndian(QByteArray& out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

// A chunk: its length, type and data, and the CRC of type and data.
void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    appendBigEndian(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    appendBigEndian(
        out, quint32(crc32(0, reinterpret_cast<const Bytef*>(out.constData() + start), uInt(out.size() - start))));
}

}  // namespace

bool savePicture(const QImage& image, const QString& path)
{
    const bool alpha = image.hasAlphaChannel();
    const QImage rows = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (rows.isNull()) return false;
    const qsizetype rowBytes = qsizetype(rows.width()) * (alpha ? 4 : 3);
    // Each row behind a filter byte of 0: the row as it is.
    std::vector<unsigned char> raw(size_t(rowBytes + 1) * size_t(rows.height()));
    for (int y = 0; y < rows.height(); ++y) {
        unsigned char* to = raw.data() + size_t(rowBytes + 1) * size_t(y);
        to[0] = 0;
        std::memcpy(to + 1, rows.constScanLine(y), size_t(rowBytes));
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    QByteArray packed(qsizetype(packedSize), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(), uLong(raw.size()), 1) != Z_OK)
        return false;
    packed.truncate(qsizetype(packedSize));

    QByteArray header;
    appendBigEndian(header, quint32(rows.width()));
    appendBigEndian(header, quint32(rows.height()));
    // 8 bits a channel, RGB (2) or RGBA (6), deflate, no filter method beyond the standard, not interlaced.
    header.append(char(8)).append(char(alpha ? 6 : 2)).append(char(0)).append(char(0)).append(char(0));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", QByteArray());

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}
