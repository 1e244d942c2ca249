#include "widgets/network_image_widget.h"

#include "framework/size_adapter.h"
#include "http/http_manager.h"
#include "widgets/rounded_panel.h"

#include <QCache>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>

namespace {

// Decoded pictures of this run, so a rebuilt screen does not decode again.
QCache<QString, QPixmap>& decoded()
{
    static QCache<QString, QPixmap> cache(64);
    return cache;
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
    if (QPixmap* known = decoded().object(address)) {
        m_picture = *known;
        setStatus(Status::loaded);
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = network()->get(request);
    // A picture is an answer like any other: above the client's size cap it
    // is refused as it arrives, whatever size it announced.
    const qint64 cap = HttpManager::instance().defaultLimits().maxBytes;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, cap](qint64 received, qint64 total) {
        if (cap <= 0 || (received <= cap && total <= cap)) return;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        showFallback();
    });
    // Bound to the widget: once it is gone the reply goes with it (below).
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QPixmap picture;
        if (reply->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300)))
            picture.loadFromData(reply->readAll());
        if (picture.isNull()) {
            showFallback();
            return;
        }
        decoded().insert(address, new QPixmap(picture));
        m_picture = picture;
        setStatus(Status::loaded);
    });
    // The reply goes with the widget when the screen is rebuilt before it ends.
    // Deleting it ends the transfer; abort() would report an error a second
    // time when Qt has already queued one (an address that failed at once).
    connect(this, &QObject::destroyed, reply, [reply] {
        reply->disconnect();
        reply->deleteLater();
    });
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
