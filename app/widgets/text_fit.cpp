#include "widgets/text_fit.h"

#include <QFontMetricsF>

#include <cmath>

QFont TextFit::fitted(const QFont& font, const QString& text, int width, double minimumShare)
{
    if (text.isEmpty() || width <= 0 || font.pixelSize() <= 0) return font;
    QFont result = font;
    const int smallest = std::max(1, int(std::ceil(font.pixelSize() * minimumShare)));
    for (int size = font.pixelSize(); size >= smallest; --size) {
        result.setPixelSize(size);
        if (QFontMetricsF(result).horizontalAdvance(text) <= width) return result;
    }
    return result;
}

double TextFit::designWidth(const QString& text, double fontSize, int weight)
{
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(fontSize))));
    font.setWeight(QFont::Weight(weight));
    return QFontMetricsF(font).horizontalAdvance(text);
}
