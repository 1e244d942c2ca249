#pragma once
// A picture for the scripted back end to serve: a PNG of one colour.
#include "support/scripted_server.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

inline ScriptedAnswer pngAnswer(QColor colour, int side = 16)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ScriptedAnswer::text(bytes.toStdString(), 200, "image/png");
}
