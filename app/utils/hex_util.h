#pragma once
// Bytes to hexadecimal text and back, for the frames of the electronic scales.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class HexUtil
{
public:
    // Two lower-case digits per byte, no separators: 00 0f 10 ff -> "000f10ff".
    static QString formatBytesAsHexString(const QByteArray& bytes);
    // The same per element; an element above 255 keeps all its digits.
    static QString formatBytesAsHexStringV2(const QList<int>& values);
    // Pairs of hexadecimal digits (either case) to bytes; no value when the
    // text has an odd length or a pair that is not hexadecimal.
    static std::optional<QByteArray> createUint8ListFromHexString(const QString& text);
};
