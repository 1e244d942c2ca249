/*
 * Loads pictures from the program's resources, recolours them on request, and shows them in a
 * widget that passes mouse events through. The view's box comes from the size given at
 * construction, not from the picture; paintEvent fits the picture into that box by choosing which
 * part of it to draw.
 */
#include "widgets/asset_image.h"

#include <QFile>
#include <QPainter>

#include <cmath>

QString AssetImage::resourcePath(const QString& name)
{
    return name.startsWith(QLatin1String(":/")) ? name : QStringLiteral(":/") + name;
}

bool AssetImage::exists(const QString& name)
{
    return !name.isEmpty() && QFile::exists(resourcePath(name));
}

QPixmap AssetImage::pixmap(const QString& name, std::optional<QColor> tint)
{
    QPixmap picture(resourcePath(name));
    // A picture that did not load is returned as it is, before a painter is opened on an empty
    // pixmap.
    if (picture.isNull() || !tint) return picture;
    QPixmap tinted(picture.size());
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.drawPixmap(0, 0, picture);
    // SourceIn takes the colour from the tint and multiplies its alpha by the picture's: with an
    // opaque tint, a half-transparent edge pixel stays half transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), *tint);
    painter.end();
    return tinted;
}

AssetImageView::AssetImageView(QPixmap picture, QSizeF size, Fit fit, QWidget* parent)
    : QWidget(parent), m_picture(std::move(picture)), m_size(size), m_fit(fit)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A side of zero or less is left unfixed, for the layout to decide.
    if (size.width() > 0) setFixedWidth(int(std::lround(size.width())));
    if (size.height() > 0) setFixedHeight(int(std::lround(size.height())));
}

void AssetImageView::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

QSize AssetImageView::sizeHint() const
{
    return QSize(int(std::lround(m_size.width())), int(std::lround(m_size.height())));
}

void AssetImageView::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF source(m_picture.rect());
    // To cover the box, the source is cropped evenly on two sides to the box's proportions. A 200
    // by 100 picture in a 50 by 50 box has want 1 and have 2, so w is 100 and the crop starts at x
    // 50. With fill, the whole picture is stretched instead.
    if (m_fit == Fit::cover && source.height() > 0 && height() > 0) {
        const double want = double(width()) / height();
        const double have = source.width() / source.height();
        if (have > want) {
            const double w = source.height() * want;
            source = QRectF(source.x() + (source.width() - w) / 2, source.y(), w, source.height());
        } else if (have < want) {
            const double h = source.width() / want;
            source = QRectF(source.x(), source.y() + (source.height() - h) / 2, source.width(), h);
        }
    }
    painter.drawPixmap(QRectF(rect()), m_picture, source);
}
