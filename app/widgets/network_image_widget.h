#pragma once
// A picture from a web address, kept in a disk cache, rounded and bordered.
// Without an address it shows the fallback asset at once; while it loads it
// shows nothing; on any failure (refused, HTTP error, not a picture, an
// address that is not http or https, larger than the back-end client's size
// cap) it shows the fallback asset.
// A picture is decoded at the size it is shown, never larger (a phone's photo
// in a goods tile holds the tile's pixels, not the photo's), and a cover fit
// decodes only the part it shows (a long banner in a square tile holds the
// square); a widget that grows past it or shows more of it decodes it again
// from the disk cache.
#include "widgets/asset_image.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QPainter;
class QNetworkReply;
class QResizeEvent;

class NetworkImageWidget : public QWidget
{
    Q_OBJECT
public:
    enum class Fit { cover, fill, contain };
    enum class Status { loading, loaded, fallback };

    struct Options
    {
        double width = 0;   // design units
        double height = 0;  // design units
        int radius = 0;     // design units
        std::optional<QString> url{};
        std::optional<QString> placeholder{};  // absent: "images/icon_default.png"
        std::optional<QColor> borderColor{};   // absent: transparent
        std::optional<double> borderWidth{};   // design units; absent: a hairline
        std::optional<Fit> fit{};              // absent: cover
    };

    explicit NetworkImageWidget(const Options& options, QWidget* parent = nullptr);

    Status status() const { return m_status; }
    // The asset shown in place of the picture ("" while none is).
    QString shownPlaceholder() const { return m_status == Status::fallback ? m_placeholder : QString(); }
    const QPixmap& picture() const { return m_picture; }

    // The network access shared by every network image, with its disk cache.
    static QNetworkAccessManager* network();

signals:
    void statusChanged(NetworkImageWidget::Status status);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void load(const QString& url);
    void fetch();
    void onFetched(QNetworkReply* reply);
    void showFallback();
    void setStatus(Status status);
    void paintFace(QPainter& painter) const;
    Fit fit() const { return m_options.fit.value_or(Fit::cover); }
    // The device pixels the widget shows its picture in.
    QSize shownPixels() const;
    // Whether the picture held has the pixels the widget shows.
    bool sharpEnough() const;

    Options m_options;
    QString m_placeholder;
    Status m_status = Status::loading;
    QPixmap m_picture;
    // The face as last drawn, and the picture it was drawn from (its cache key).
    QPixmap m_face;
    qint64 m_faceOf = 0;
    Status m_faceStatus = Status::loading;
    QString m_address;
    // The full size of the picture shown, and the part of it m_picture holds
    // (m_picture may be smaller than the part).
    QSize m_original;
    QRect m_part;
    QPointer<QNetworkReply> m_reply;
};
