#pragma once
// Text to the GBK bytes that receipt printers, label printers and scales read.
// GBK has no "¥" (U+00A5): it is written as the full-width "￥" (U+FFE5), which
// GBK has. Any other character that GBK lacks becomes "?" and is named in
// `missing`, so that a caller can say so instead of dropping it silently.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct GbkText
{
    QByteArray bytes;
    QStringList missing;  // each character GBK lacks, once, in the order met
};

class GbkCodec
{
public:
    static GbkText encode(const QString& text);
    // Bytes of the encoding (ASCII 1, a Chinese character 2, a missing character 1).
    static qsizetype byteLength(const QString& text);
};
