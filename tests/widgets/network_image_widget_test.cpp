// Network pictures held at the size they are shown: phone photos in goods
// tiles, and a picture whose widget grows after it was decoded.
#include "widgets/network_image_widget.h"

#include "support/event_wait.h"
#include "support/heap_use.h"
#include "support/scripted_server.h"
#include "support/test_paths.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A JPEG of a phone's photo size, as shops take their goods pictures.
std::string photoJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(0xE0, 0x40, 0x30));
    gradient.setColorAt(1, QColor(0x30, 0x60, 0xE0));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes.toStdString();
}

// The two colours of the centre of a long banner: its left half and its right half.
const QColor kCentreLeft(0xF0, 0xC8, 0x20);
const QColor kCentreRight(0x20, 0x90, 0x40);

// A banner `width` wide and `height` high: a red-to-blue run with, in its
// middle, a square of two colours side by side; coded as `format` at `quality`.
std::string bannerPicture(int width, int height, const char* format, int quality)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0, QColor(0xE0, 0x40, 0x30));
    gradient.setColorAt(1, QColor(0x30, 0x60, 0xE0));
    painter.fillRect(image.rect(), gradient);
    const int left = (width - height) / 2;
    painter.fillRect(QRect(left, 0, height / 2, height), kCentreLeft);
    painter.fillRect(QRect(left + height / 2, 0, height - height / 2, height), kCentreRight);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes.toStdString();
}

bool looksLike(QColor shown, QColor meant)
{
    return std::abs(shown.red() - meant.red()) <= 24 && std::abs(shown.green() - meant.green()) <= 24 &&
           std::abs(shown.blue() - meant.blue()) <= 24;
}

bool settled(const NetworkImageWidget& image)
{
    return image.status() != NetworkImageWidget::Status::loading;
}

// Twelve 80x80 goods tiles of the pictures at `address(i)`, two rows of six
// on `page`, shown; empty when they did not all settle.
std::vector<NetworkImageWidget*> twelveTiles(QWidget& page, const std::function<QString(int)>& address)
{
    page.resize(6 * 96, 2 * 96);
    std::vector<NetworkImageWidget*> tiles;
    for (int i = 0; i < 12; ++i) {
        tiles.push_back(new NetworkImageWidget({.width = 80, .height = 80, .radius = 8, .url = address(i)}, &page));
        tiles.back()->move(8 + (i % 6) * 96, 8 + (i / 6) * 96);
    }
    page.show();
    if (!waitUntil([&] { return std::all_of(tiles.begin(), tiles.end(), [](auto* t) { return settled(*t); }); },
                   std::chrono::seconds(60), "the twelve pictures"))
        return {};
    return tiles;
}

QSize shownPixels(const NetworkImageWidget& tile)
{
    return (QSizeF(tile.size()) * tile.devicePixelRatioF()).toSize();
}

}  // namespace

TEST(NetworkImages, PhotosInGoodsTilesHoldTheTilesPixels)
{
    ScriptedServer server;
    const std::string photo = photoJpeg(4000, 3000);
    for (int i = 0; i < 12; ++i)
        server.on("GET", "/goods/" + std::to_string(i) + ".jpg", ScriptedAnswer::text(photo, 200, "image/jpeg"));
    server.on("GET", "/advert.jpg", ScriptedAnswer::text(photo, 200, "image/jpeg"));
    flushEvents();

    const int64_t before = heapInUse();
    {
        QWidget page;
        const std::vector<NetworkImageWidget*> tiles =
            twelveTiles(page, [&](int i) { return server.url(QStringLiteral("goods/%1.jpg").arg(i)); });
        ASSERT_EQ(tiles.size(), 12u);
        const int64_t shown = heapInUse() - before;
        for (NetworkImageWidget* tile : tiles) {
            ASSERT_EQ(tile->status(), NetworkImageWidget::Status::loaded);
            // Covering the tile: the photo's shape, the tile's height.
            const QSize pixels = shownPixels(*tile);
            EXPECT_EQ(tile->picture().height(), pixels.height());
            EXPECT_LE(tile->picture().width(), pixels.width() * 4 / 3 + 1);
        }
        EXPECT_LT(shown, int64_t(50) << 20) << "twelve tiles shown hold " << shown << " bytes";
        std::printf("network images: 12 photos of %zu bytes, shown in %dx%d tiles: heap grown by %lld bytes\n",
                    photo.size(), tiles[0]->width(), tiles[0]->height(), static_cast<long long>(shown));
    }
    flushEvents();
    const int64_t after = heapInUse() - before;
    EXPECT_LT(after, int64_t(50) << 20) << "the tiles gone, " << after << " bytes stay";
    std::printf("network images: tiles gone, heap above the start by %lld bytes\n", static_cast<long long>(after));

    // A picture whose widget is laid out larger than it was made (an
    // advertisement filling its layer) is decoded again for its new size.
    NetworkImageWidget advert({.width = 1, .height = 1, .url = server.url(QStringLiteral("advert.jpg"))});
    advert.setMinimumSize(0, 0);
    advert.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    ASSERT_TRUE(waitUntil([&] { return settled(advert); }));
    ASSERT_EQ(advert.status(), NetworkImageWidget::Status::loaded);
    advert.show();
    advert.resize(800, 600);
    ASSERT_TRUE(waitUntil([&] { return advert.picture().height() >= int(600 * advert.devicePixelRatioF()); },
                          kWaitLimit, "the picture decoded again"));
    EXPECT_LT(advert.picture().width(), 4000);
    // Made again (a rebuilt screen), it takes the decoded picture at once.
    NetworkImageWidget again({.width = 1, .height = 1, .url = server.url(QStringLiteral("advert.jpg"))});
    EXPECT_EQ(again.status(), NetworkImageWidget::Status::loaded);
    EXPECT_EQ(again.picture().size(), advert.picture().size());
}

// A picture of odd shape (a 65000x80 banner) in a square tile that covers
// with it: the tile holds its own pixels of the banner's centre, not the
// banner, and shows that centre.
TEST(NetworkImages, LongBannersInGoodsTilesHoldTheTilesPixelsAndShowTheirCentre)
{
    // A JPEG reader decodes only the part asked for; a PNG one decodes the
    // whole and keeps the part. The PNG packed hard (quality 0), the JPEG as a shop saves it.
    const std::pair<const char*, int> formats[] = {{"PNG", 0}, {"JPEG", 90}};
    for (const auto& [format, quality] : formats) {
        SCOPED_TRACE(format);
        ScriptedServer server;
        const std::string banner = bannerPicture(65000, 80, format, quality);
        const QString folder = QStringLiteral("banners/%1/").arg(QString::fromLatin1(format).toLower());
        for (int i = 0; i < 12; ++i)
            server.on("GET", (folder + QString::number(i)).toStdString(),
                      ScriptedAnswer::text(banner, 200, "application/octet-stream"));
        flushEvents();

        const int64_t before = heapInUse();
        QWidget page;
        page.setStyleSheet(QStringLiteral("background: white"));
        const std::vector<NetworkImageWidget*> tiles =
            twelveTiles(page, [&](int i) { return server.url(folder + QString::number(i)); });
        ASSERT_EQ(tiles.size(), 12u);
        const int64_t shown = heapInUse() - before;
        for (NetworkImageWidget* tile : tiles) {
            ASSERT_EQ(tile->status(), NetworkImageWidget::Status::loaded);
            EXPECT_EQ(tile->picture().size(), shownPixels(*tile));
        }
        EXPECT_LT(shown, int64_t(50) << 20) << "twelve tiles shown hold " << shown << " bytes";
        std::printf("network images: 12 %s banners of %zu bytes, 65000x80, in %dx%d tiles: heap grown by %lld bytes\n",
                    format, banner.size(), tiles[0]->width(), tiles[0]->height(), static_cast<long long>(shown));

        // Covered and centred: the left half of the tile shows the centre's
        // left colour, the right half its right colour, nothing of the run around it.
        const QImage tile = tiles[0]->grab().toImage();
        const int w = tile.width();
        const int h = tile.height();
        for (const QPoint at : {QPoint(w / 8, h / 2), QPoint(w * 3 / 8, h / 4), QPoint(w * 3 / 8, h * 3 / 4)})
            EXPECT_TRUE(looksLike(tile.pixelColor(at), kCentreLeft))
                << at.x() << "," << at.y() << ": " << tile.pixelColor(at).name().toStdString();
        for (const QPoint at : {QPoint(w * 7 / 8, h / 2), QPoint(w * 5 / 8, h / 4), QPoint(w * 5 / 8, h * 3 / 4)})
            EXPECT_TRUE(looksLike(tile.pixelColor(at), kCentreRight))
                << at.x() << "," << at.y() << ": " << tile.pixelColor(at).name().toStdString();
        const QString shots = testBinDir() + QStringLiteral("/../screenshots");
        QDir().mkpath(shots);
        page.grab().save(shots +
                         QStringLiteral("/network_images_banners_%1.png").arg(QString::fromLatin1(format).toLower()));
    }
}

// The face drawn once is drawn again when the picture or the size changes:
// the placeholder, then the picture, then the picture at another size.
TEST(NetworkImages, TheFaceFollowsThePictureAndTheSize)
{
    ScriptedServer server;
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(QColor(0xE0, 0x20, 0x20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    // Held until the placeholder has been drawn.
    HeldAnswer picture(server, "GET", "/red.png", ScriptedAnswer::text(bytes.toStdString(), 200, "image/png"));
    NetworkImageWidget image({.width = 80, .height = 80, .url = server.url(QStringLiteral("red.png"))});
    image.setMinimumSize(0, 0);
    image.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    image.resize(80, 80);
    const QColor waiting = image.grab().toImage().pixelColor(40, 40);
    EXPECT_FALSE(looksLike(waiting, QColor(0xE0, 0x20, 0x20)));
    picture.release();
    ASSERT_TRUE(waitUntil([&] { return settled(image); }));
    ASSERT_EQ(image.status(), NetworkImageWidget::Status::loaded);
    const QImage shown = image.grab().toImage();
    EXPECT_TRUE(looksLike(shown.pixelColor(40, 40), QColor(0xE0, 0x20, 0x20)));
    image.resize(160, 40);
    const QImage wider = image.grab().toImage();
    EXPECT_EQ(wider.size(), QSize(160, 40) * image.devicePixelRatioF());
    EXPECT_TRUE(looksLike(wider.pixelColor(wider.width() - 4, wider.height() / 2), QColor(0xE0, 0x20, 0x20)));
}
