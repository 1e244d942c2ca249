// Network pictures held at the size they are shown: phone photos in goods
// tiles, and a picture whose widget grows after it was decoded.
#include "widgets/network_image_widget.h"

#include "support/event_wait.h"
#include "support/heap_use.h"
#include "support/scripted_server.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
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

bool settled(const NetworkImageWidget& image)
{
    return image.status() != NetworkImageWidget::Status::loading;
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
        std::vector<NetworkImageWidget*> tiles;
        for (int i = 0; i < 12; ++i)
            tiles.push_back(new NetworkImageWidget(
                {.width = 80, .height = 80, .radius = 8, .url = server.url(QStringLiteral("goods/%1.jpg").arg(i))},
                &page));
        page.show();
        ASSERT_TRUE(
            waitUntil([&] { return std::all_of(tiles.begin(), tiles.end(), [](auto* t) { return settled(*t); }); },
                      std::chrono::seconds(60), "the twelve pictures"));
        const int64_t shown = heapInUse() - before;
        for (NetworkImageWidget* tile : tiles) {
            ASSERT_EQ(tile->status(), NetworkImageWidget::Status::loaded);
            // Covering the tile: the photo's shape, the tile's height.
            const QSize pixels = (QSizeF(tile->size()) * tile->devicePixelRatioF()).toSize();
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
    ASSERT_TRUE(waitUntil([&] { return settled(advert); }, std::chrono::seconds(30)));
    ASSERT_EQ(advert.status(), NetworkImageWidget::Status::loaded);
    advert.show();
    advert.resize(800, 600);
    ASSERT_TRUE(waitUntil([&] { return advert.picture().height() >= int(600 * advert.devicePixelRatioF()); },
                          std::chrono::seconds(30), "the picture decoded again"));
    EXPECT_LT(advert.picture().width(), 4000);
    // Made again (a rebuilt screen), it takes the decoded picture at once.
    NetworkImageWidget again({.width = 1, .height = 1, .url = server.url(QStringLiteral("advert.jpg"))});
    EXPECT_EQ(again.status(), NetworkImageWidget::Status::loaded);
    EXPECT_EQ(again.picture().size(), advert.picture().size());
}
