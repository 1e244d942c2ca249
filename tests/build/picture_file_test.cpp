/*
 * Checks savePicture by writing a drawn picture into a temporary folder, reading it back with Qt
 * and comparing the two. One case each covers an opaque picture, one with alpha and a folder that
 * does not exist.
 */
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/picture_file.h"

namespace {

// A picture with flat areas, a gradient and text, as a window's picture has.
QImage windowLike(QImage::Format format)
{
    QImage image(301, 97, format);
    // Only the ARGB32 picture gets a half-transparent ground, 128 of 255, so lost alpha would show
    // over most of its area.
    image.fill(QColor(250, 250, 250, format == QImage::Format_ARGB32 ? 128 : 255));
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 301, 0);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, QColor(0, 0, 255, 200));
    painter.fillRect(10, 10, 281, 30, gradient);
    painter.setPen(Qt::black);
    painter.drawText(QRect(10, 50, 281, 40), Qt::AlignCenter, QStringLiteral("收银 Checkout 12,345.67"));
    return image;
}

}  // namespace

// The tests' pictures are PNG files that read back as the picture taken, pixel for pixel.
TEST(PictureFile, AnOpaquePictureReadsBackAsTaken)
{
    QTemporaryDir dir;
    const QImage taken = windowLike(QImage::Format_RGB32);
    const QString path = dir.filePath(QStringLiteral("opaque.png"));
    ASSERT_TRUE(savePicture(taken, path));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "png");
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
    EXPECT_FALSE(back.hasAlphaChannel());
    // QImage's comparison also looks at the format, and the reader may choose another one, so the
    // picture is converted first.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), taken);
}

TEST(PictureFile, APictureWithAlphaKeepsIt)
{
    QTemporaryDir dir;
    const QImage taken = windowLike(QImage::Format_ARGB32);
    const QString path = dir.filePath(QStringLiteral("alpha.png"));
    ASSERT_TRUE(savePicture(taken, path));
    const QImage back(path);
    ASSERT_FALSE(back.isNull());
    EXPECT_TRUE(back.hasAlphaChannel());
    // ARGB32 stores colours not multiplied by alpha, as PNG does, so even half-transparent pixels
    // can match exactly.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), taken);
}

TEST(PictureFile, AFolderThatIsNotThereFails)
{
    QTemporaryDir dir;
    // The temporary folder is new and empty, so its subfolder is absent.
    const QString path = dir.filePath(QStringLiteral("missing/picture.png"));
    EXPECT_FALSE(savePicture(windowLike(QImage::Format_RGB32), path));
    // A failed save must not create the file either.
    EXPECT_FALSE(QFileInfo::exists(path));
}
