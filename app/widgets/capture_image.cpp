/*
 * Renders a widget marked with markBoundary into an image and writes it to a uniquely timed file
 * in the temporary folder. generate gives an empty path when the widget is gone, hidden or
 * unmarked, and throws when a later step fails, so callers have both outcomes to handle. Its body
 * never suspends, so the pointer checked at the start is used in the same run.
 */
#include "widgets/capture_image.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace {

const char* boundaryProperty = "captureBoundary";

// Local date and time to the microsecond, in characters every file system takes.
QString timeStampName()
{
    const auto now = std::chrono::system_clock::now();
    // Both parts of the name come from one clock reading: a fraction of 123456 microseconds gives
    // 123 from the date format and 456 from the remainder, padded to three digits.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    return local.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz")) +
           QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0'));
}

}  // namespace

void CaptureImage::markBoundary(QWidget* part)
{
    if (part) part->setProperty(boundaryProperty, true);
}

bool CaptureImage::isBoundary(const QWidget* part)
{
    // A part without the property gives an invalid variant, which reads as false.
    return part && part->property(boundaryProperty).toBool();
}

QCoro::Task<QString> CaptureImage::generate(QPointer<QWidget> key)
{
    QWidget* part = key.data();
    if (!part || !part->isVisible() || !isBoundary(part)) co_return QString();
    if (part->width() <= 0 || part->height() <= 0) throw std::runtime_error("the part to capture has no size");

    const double ratio = double(part->width()) / part->height();
    QImage picture(QSize(int(std::lround(part->width() * ratio)), int(std::lround(part->height() * ratio))),
                   QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) throw std::runtime_error("the picture of the part could not be made");
    // With the ratio set, the painter works in the part's own coordinates: a part of 400 by 200
    // has ratio 2 and fills an image of 800 by 400 pixels.
    picture.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, so it is cleared before the part is drawn over it.
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&picture);
        part->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) throw std::runtime_error("the picture could not be encoded");

    const QString folder = QDir::tempPath();
    if (!QDir().mkpath(folder)) throw std::runtime_error("the temporary folder could not be made");
    const QString path = QDir(folder).filePath(timeStampName() + QStringLiteral(".jpg"));
    // QSaveFile puts the file at its path only on commit, so a failed or short write leaves no
    // partial picture there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("the picture could not be written: " + path.toStdString());
    co_return path;
}
