/*
 * Converts bytes or integers to hexadecimal text, and parses such text back into bytes, refusing
 * bad input as a whole.
 */
#include "utils/hex_util.h"

QString HexUtil::formatBytesAsHexString(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QString HexUtil::formatBytesAsHexStringV2(const QList<int>& values)
{
    QString out;
    for (const int value : values) {
        // Widened to 64 bits first, because the absolute value of the smallest int does not fit an
        // int.
        const QString digits = QString::number(qAbs(static_cast<qint64>(value)), 16);
        // The sign precedes the padded digits: -5 gives "-05".
        out += (value < 0 ? QStringLiteral("-") : QString()) + digits.rightJustified(2, u'0');
    }
    return out;
}

std::optional<QByteArray> HexUtil::createUint8ListFromHexString(const QString& text)
{
    // An odd length means a lost digit somewhere; guessing the bytes would corrupt the frame.
    if (text.size() % 2 != 0) return std::nullopt;
    QByteArray bytes(text.size() / 2, '\0');
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const QStringView pair = QStringView(text).mid(i, 2);
        // toUInt alone would also accept a sign or a space, so "+f" would pass as 15.
        bool ok = pair.front().isLetterOrNumber() && pair.back().isLetterOrNumber();
        const uint value = ok ? pair.toUInt(&ok, 16) : 0;
        if (!ok) return std::nullopt;
        bytes[i / 2] = static_cast<char>(value & 0xff);
    }
    return bytes;
}
