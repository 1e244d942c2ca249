#pragma once
// Pictures the tests keep for a look by eye (build/screenshots), written as
// PNG files that any viewer opens. Qt's own writer spends some 50 ms on a
// window's picture choosing a filter for each row; the suite keeps about 500
// of them, so this writer takes the rows as they are and compresses them
// fast (some 12 ms, files a little larger). What the picture shows is the
// same, pixel for pixel.
#include <QImage>
#include <QString>

// Writes `image` to `path` as a PNG (RGB, or RGBA where the image has an
// alpha channel); false when the file cannot be written.
bool savePicture(const QImage& image, const QString& path);
