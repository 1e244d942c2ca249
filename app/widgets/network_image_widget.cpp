#include "widgets/network_image_widget.h"

#include "framework/size_adapter.h"
#include "http/http_manager.h"
#include "widgets/rounded_panel.h"

#include <QBuffer>
#include <QCache>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// A picture decoded for the largest widget that showed it so far: `part` of
// the original's pixels, held at the picture's size.
struct DecodedPicture
{
    QPixmap picture;
    QSize original;
    QRect part;
};

// What the decoded pictures of this run may hold, in KiB, so that a rebuilt
// screen does not decode again.
constexpr int kDecodedPicturesKiB = 32 * 1024;

QCache<QString, DecodedPicture>& decodedPictures()
{
    static QCache<QString, DecodedPicture> cache(kDecodedPicturesKiB);
    return cache;
}

qsizetype costInKiB(const QPixmap& picture)
{
    return std::max<qsizetype>(1, qsizetype(picture.width()) * picture.height() * picture.depth() / 8 / 1024);
}

// What to decode of a picture of `original` pixels for `shown` pixels laid out
// as `fit`: the part of it that shows and the size to decode that part at, what
// covers the pixels shown and never more than the part has. A cover fit shows
// the centre at the widget's shape, so a picture of another shape (a banner in
// a square tile) is decoded as that centre alone.
struct DecodePlan
{
    QRect part;
    QSize size;
};

DecodePlan decodePlanFor(QSize original, QSize shown, NetworkImageWidget::Fit fit)
{
    if (!original.isValid() || original.isEmpty()) return {QRect(QPoint(0, 0), original), original};
    shown = shown.expandedTo(QSize(1, 1));
    QRect part(QPoint(0, 0), original);
    if (fit == NetworkImageWidget::Fit::cover) {
        const QSize centre = shown.scaled(original, Qt::KeepAspectRatio).boundedTo(original).expandedTo(QSize(1, 1));
        part =
            QRect(QPoint((original.width() - centre.width()) / 2, (original.height() - centre.height()) / 2), centre);
    }
    const Qt::AspectRatioMode mode = fit == NetworkImageWidget::Fit::fill      ? Qt::IgnoreAspectRatio
                                     : fit == NetworkImageWidget::Fit::contain ? Qt::KeepAspectRatio
                                                                               : Qt::KeepAspectRatioByExpanding;
    const QSize size = part.size().scaled(shown, mode).boundedTo(part.size()).expandedTo(QSize(1, 1));
    return {part, size};
}

// Whether `picture`, holding `part` of the original, shows `plan` as sharply
// as planned (a pixel of rounding aside).
bool serves(const QPixmap& picture, const QRect& part, const DecodePlan& plan)
{
    if (picture.isNull() || part.isEmpty() || !part.contains(plan.part)) return false;
    const double across = double(picture.width()) * plan.part.width() / part.width();
    const double down = double(picture.height()) * plan.part.height() / part.height();
    return across + 1 >= plan.size.width() && down + 1 >= plan.size.height();
}

}  // namespace

QNetworkAccessManager* NetworkImageWidget::network()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        auto* disk = new QNetworkDiskCache(manager);
        QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (folder.isEmpty()) folder = QDir::tempPath();
        disk->setCacheDirectory(folder + QStringLiteral("/network_images"));
        disk->setMaximumCacheSize(200LL * 1024 * 1024);
        manager->setCache(disk);
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return manager;
}

NetworkImageWidget::NetworkImageWidget(const Options& options, QWidget* parent)
    : QWidget(parent), m_options(options),
      m_placeholder(options.placeholder.value_or(QStringLiteral("images/icon_default.png")))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(std::max(0, int(std::lround(SizeAdapter::width(options.width)))),
                 std::max(0, int(std::lround(SizeAdapter::width(options.height)))));
    const QString url = options.url.value_or(QString()).trimmed();
    if (url.isEmpty()) {
        showFallback();
        return;
    }
    load(url);
}

void NetworkImageWidget::setStatus(Status status)
{
    m_status = status;
    update();
    emit statusChanged(status);
}

void NetworkImageWidget::showFallback()
{
    m_picture = AssetImage::pixmap(m_placeholder);
    setStatus(Status::fallback);
}

void NetworkImageWidget::load(const QString& address)
{
    const QUrl url(address);
    // Only web addresses: a file or other scheme from outside must not make
    // the station read its own files.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        showFallback();
        return;
    }
    m_address = address;
    if (const DecodedPicture* known = decodedPictures().object(address)) {
        m_picture = known->picture;
        m_original = known->original;
        m_part = known->part;
        setStatus(Status::loaded);
        if (!sharpEnough()) fetch();
        return;
    }
    fetch();
}

void NetworkImageWidget::fetch()
{
    QNetworkRequest request{QUrl(m_address)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = network()->get(request);
    m_reply = reply;
    // A picture is an answer like any other: above the client's size cap it
    // is refused as it arrives, whatever size it announced.
    const qint64 cap = HttpManager::instance().defaultLimits().maxBytes;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, cap](qint64 received, qint64 total) {
        if (cap <= 0 || (received <= cap && total <= cap)) return;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        m_reply = nullptr;
        showFallback();
    });
    // Bound to the widget: once it is gone the reply goes with it (below).
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFetched(reply); });
    // The reply goes with the widget when the screen is rebuilt before it ends.
    // Deleting it ends the transfer; abort() would report an error a second
    // time when Qt has already queued one (an address that failed at once).
    connect(this, &QObject::destroyed, reply, [reply] {
        reply->disconnect();
        reply->deleteLater();
    });
}

void NetworkImageWidget::onFetched(QNetworkReply* reply)
{
    reply->deleteLater();
    m_reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QImage image;
    QSize original;
    QRect part;
    if (reply->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300))) {
        const QByteArray bytes = reply->readAll();
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        original = reader.size();
        if (original.isValid()) {
            // Cut before it is scaled: a reader that can (JPEG) decodes only
            // that part; the others decode the whole once and keep the part.
            const DecodePlan plan = decodePlanFor(original, shownPixels(), fit());
            part = plan.part;
            if (part.size() != original) reader.setClipRect(part);
            if (plan.size != part.size()) reader.setScaledSize(plan.size);
            image = reader.read();
        } else {
            // A reader that cannot tell the size first decodes it whole: cut and shrunk here.
            image = reader.read();
            if (!image.isNull()) {
                original = image.size();
                const DecodePlan plan = decodePlanFor(original, shownPixels(), fit());
                part = plan.part;
                if (part.size() != original) image = image.copy(part);
                if (plan.size != image.size())
                    image = image.scaled(plan.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            }
        }
    }
    if (image.isNull()) {
        // A picture shown already stays when its sharper copy fails.
        if (m_status != Status::loaded) showFallback();
        return;
    }
    m_picture = QPixmap::fromImage(std::move(image));
    m_original = original;
    m_part = part;
    const DecodedPicture* known = decodedPictures().object(m_address);
    if (known == nullptr || !serves(known->picture, known->part, decodePlanFor(original, shownPixels(), fit())))
        decodedPictures().insert(m_address, new DecodedPicture{m_picture, m_original, m_part}, costInKiB(m_picture));
    setStatus(Status::loaded);
}

QSize NetworkImageWidget::shownPixels() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
}

bool NetworkImageWidget::sharpEnough() const
{
    return serves(m_picture, m_part, decodePlanFor(m_original, shownPixels(), fit()));
}

void NetworkImageWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Grown past the pixels decoded: decoded again for the new size.
    if (m_status == Status::loaded && !m_address.isEmpty() && !m_reply && !sharpEnough()) fetch();
}

void NetworkImageWidget::paintEvent(QPaintEvent*)
{
    // The face (the picture fitted and cut to the rounded box, its border) is
    // drawn once per picture and size: a repaint, as when something fades
    // over the widget, is a copy of it.
    const qreal ratio = devicePixelRatioF();
    if (m_face.isNull() || m_faceOf != m_picture.cacheKey() || m_faceStatus != m_status ||
        m_face.deviceIndependentSize() != QSizeF(size()) || m_face.devicePixelRatio() != ratio) {
        m_face = QPixmap((QSizeF(size()) * ratio).toSize());
        m_face.setDevicePixelRatio(ratio);
        m_face.fill(Qt::transparent);
        QPainter face(&m_face);
        paintFace(face);
        m_faceOf = m_picture.cacheKey();
        m_faceStatus = m_status;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_face);
}

void NetworkImageWidget::paintFace(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double radius = SizeAdapter::width(m_options.radius);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    if (!m_picture.isNull()) {
        painter.save();
        painter.setClipPath(shape);
        const Fit fit = m_status == Status::fallback ? Fit::cover : m_options.fit.value_or(Fit::cover);
        QRectF source(m_picture.rect());
        QRectF target(rect());
        const double want = target.width() / std::max(1.0, target.height());
        const double have = source.width() / std::max(1.0, source.height());
        if (fit == Fit::cover) {
            if (have > want)
                source.adjust((source.width() - source.height() * want) / 2, 0,
                              -(source.width() - source.height() * want) / 2, 0);
            else
                source.adjust(0, (source.height() - source.width() / want) / 2, 0,
                              -(source.height() - source.width() / want) / 2);
        } else if (fit == Fit::contain) {
            if (have > want) {
                const double h = target.width() / have;
                target = QRectF(target.left(), target.center().y() - h / 2, target.width(), h);
            } else {
                const double w = target.height() * have;
                target = QRectF(target.center().x() - w / 2, target.top(), w, target.height());
            }
        }
        painter.drawPixmap(target, m_picture, source);
        painter.restore();
    }
    const double bw = m_options.borderWidth ? SizeAdapter::width(*m_options.borderWidth) : 0;
    paintRoundedBorder(painter, QRectF(rect()), radius, m_options.borderColor.value_or(QColor(Qt::transparent)), bw);
}
