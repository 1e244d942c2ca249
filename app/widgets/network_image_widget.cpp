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

// A picture decoded for the largest widget that showed it so far.
struct DecodedPicture
{
    QPixmap picture;
    QSize original;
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

// The size to decode a picture of `original` pixels at, for `shown` pixels
// laid out as `fit`: what covers them, never more than the picture has.
QSize decodedSizeFor(QSize original, QSize shown, NetworkImageWidget::Fit fit)
{
    if (!original.isValid() || original.isEmpty()) return original;
    const Qt::AspectRatioMode mode = fit == NetworkImageWidget::Fit::fill      ? Qt::IgnoreAspectRatio
                                     : fit == NetworkImageWidget::Fit::contain ? Qt::KeepAspectRatio
                                                                               : Qt::KeepAspectRatioByExpanding;
    return original.scaled(shown.expandedTo(QSize(1, 1)), mode).boundedTo(original).expandedTo(QSize(1, 1));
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
    if (reply->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300))) {
        const QByteArray bytes = reply->readAll();
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        original = reader.size();
        const QSize wanted = decodedSizeFor(original, shownPixels(), fit());
        if (original.isValid() && wanted != original) reader.setScaledSize(wanted);
        image = reader.read();
        // A reader that cannot tell the size first decodes it whole: shrunk here.
        if (!original.isValid() && !image.isNull()) {
            original = image.size();
            const QSize shrunk = decodedSizeFor(original, shownPixels(), fit());
            if (shrunk != original) image = image.scaled(shrunk, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    if (image.isNull()) {
        // A picture shown already stays when its sharper copy fails.
        if (m_status != Status::loaded) showFallback();
        return;
    }
    m_picture = QPixmap::fromImage(std::move(image));
    m_original = original;
    const DecodedPicture* known = decodedPictures().object(m_address);
    if (known == nullptr || known->picture.width() < m_picture.width() || known->picture.height() < m_picture.height())
        decodedPictures().insert(m_address, new DecodedPicture{m_picture, m_original}, costInKiB(m_picture));
    setStatus(Status::loaded);
}

QSize NetworkImageWidget::shownPixels() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
}

bool NetworkImageWidget::sharpEnough() const
{
    const QSize wanted = decodedSizeFor(m_original, shownPixels(), fit());
    return m_picture.width() >= wanted.width() && m_picture.height() >= wanted.height();
}

void NetworkImageWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Grown past the pixels decoded: decoded again for the new size.
    if (m_status == Status::loaded && !m_address.isEmpty() && !m_reply && !sharpEnough()) fetch();
}

void NetworkImageWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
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
