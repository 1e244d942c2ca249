/*
 * Plays the shop's advertisements in a loop. A reload asks the host for the shop and the token,
 * then the back end for the media list; a list that differs from the current one resets the
 * carousel and starts it at the first item. Two timers drive it: a one-second tick that counts an
 * item's time and moves on, and a reload timer that queries again. In portrait the controller's
 * flag pauses both the counting and the video. A generation number, raised at every start, reset
 * and disposal, lets a late proxy answer recognise that its video is no longer current.
 */
#include "routes/subscreen/pages/advertisement_page.h"

#include "eventbus/event_bus_bean.h"
#include "routes/subscreen/advertisement_service.h"
#include "routes/subscreen/native_method_channel_fro_sub_screen.h"
#include "routes/subscreen/vertical_mode_controller.h"
#include "routes/subscreen/widget/qr_code_view.h"
#include "framework/size_adapter.h"
#include "utils/log_util.h"
#include "widgets/asset_image.h"
#include "widgets/network_image_widget.h"

#include <QMediaPlayer>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <algorithm>
#include <cmath>

namespace {

// A paused video's frame, laid out as the video shows it: whole, on black.
class PausedVideoFrame : public QWidget
{
public:
    explicit PausedVideoFrame(QImage frame) : m_frame(std::move(frame)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        // Without a captured frame the widget stays plain black.
        if (m_frame.isNull()) return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Scaled to fit and centred: a 1920 x 1080 frame in a 1080 x 1920 widget becomes 1080 x
        // 607, with black bands above and below.
        QRect target(QPoint(0, 0), m_frame.size().scaled(size(), Qt::KeepAspectRatio));
        target.moveCenter(rect().center());
        painter.drawImage(target, m_frame);
    }

private:
    QImage m_frame;
};

}  // namespace

BaseWidgetState* AdvertisementPage::getState()
{
    return new _AdvertisementPageState();
}

bool _AdvertisementPageState::portrait() const
{
    // The presence of the controller is the mark of portrait; there is no separate flag to keep in
    // step with it.
    return widgetAs<AdvertisementPage>()->controller != nullptr;
}

void _AdvertisementPageState::initState()
{
    BaseNoTitlePageState::initState();
    armReloadTimer();
    m_shopSubscription = EventManager::on<ShopIdChangedEvent>([this](const ShopIdChangedEvent&) {
        if (!isVisible) return;
        auto reload = queryMediaResource();
        (void)reload;
    });
    if (VerticalModeController* controller = widgetAs<AdvertisementPage>()->controller) {
        // Takes the present value before listening for changes, so a page made while the cart
        // panel is already up starts out paused.
        isPause = controller->isShowShopCartView.peek();
        m_pauseSubscription =
            controller->isShowShopCartView.listenValue([this](const bool& on) { onPauseChanged(on); });
    }
}

QMediaPlayer* _AdvertisementPageState::ensurePlayer()
{
    // Made with the first video: a carousel of pictures needs no media stack.
    if (m_player != nullptr) return m_player;
    // The FFmpeg back end plays a file on its own; the GStreamer one needs
    // plug-in packages a station may lack and then fails on the first player.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // Has to come after the environment variable is set, because Qt Multimedia chooses its back
    // end when it is first used.
    m_player = new QMediaPlayer(this);
    // Made without a parent. It passes into the layers of successive builds, and the QPointer
    // turns null should one of them delete it; dispose deletes it otherwise.
    m_videoWidget = new QVideoWidget;
    m_videoWidget->setObjectName(QStringLiteral("advertisementVideo"));
    m_videoWidget->setAspectRatioMode(Qt::KeepAspectRatio);
    QPalette palette = m_videoWidget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m_videoWidget->setPalette(palette);
    m_videoWidget->setAutoFillBackground(true);
    m_player->setVideoOutput(m_videoWidget.data());
    // A frame that comes while paused (a video paused before it showed one) is the one to show.
    connect(m_videoWidget->videoSink(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        if (!isPause || currentKind != MediaKind::video || !frame.isValid()) return;
        m_pausedFrame = frame.toImage();
        onRefreshState();
    });
    return m_player;
}

void _AdvertisementPageState::releasePlayer()
{
    // Cleared even when there is no player yet, so a frame of the previous video is not shown for
    // the next one. The player itself is kept for reuse, merely stopped and emptied.
    m_pausedFrame = QImage();
    if (m_player == nullptr) return;
    m_player->stop();
    m_player->setSource(QUrl());
}

void _AdvertisementPageState::onPauseChanged(bool pause)
{
    // Recorded before the early return, since the ticks and the reload timer read it for pictures
    // too.
    isPause = pause;
    if (mediaResources.empty() || currentKind != MediaKind::video || m_player == nullptr) return;
    // A video still waiting for its proxy answer is in neither state, so nothing is called on it
    // here; playVideo reads isPause itself when the answer comes.
    if (pause && m_player->playbackState() == QMediaPlayer::PlayingState) {
        m_player->pause();
    } else if (!pause && m_player->playbackState() == QMediaPlayer::PausedState) {
        m_player->play();
    }
    if (pause)
        takePausedFrame();
    else
        m_pausedFrame = QImage();
    onRefreshState();
}

void _AdvertisementPageState::takePausedFrame()
{
    if (!m_videoWidget) return;
    const QVideoFrame frame = m_videoWidget->videoSink()->videoFrame();
    // With no valid frame yet the image is left as it is; the frame handler set up in ensurePlayer
    // fills it in when one arrives.
    if (frame.isValid()) m_pausedFrame = frame.toImage();
}

void _AdvertisementPageState::armReloadTimer()
{
    m_reloadTimer = Clock::instance().singleShot(kReloadIntervalMs, this, [this] {
        // Armed again before the pause check, so a pause skips this query without ending the
        // cycle.
        armReloadTimer();
        if (isPause) return;
        auto reload = queryMediaResource();
        (void)reload;
    });
}

void _AdvertisementPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    auto reload = queryMediaResource();
    (void)reload;
}

void _AdvertisementPageState::dispose()
{
    if (m_playTimer) m_playTimer->cancel();
    if (m_reloadTimer) m_reloadTimer->cancel();
    // Makes a playVideo that is still waiting drop its answer instead of loading a source again.
    ++m_playGeneration;
    // The player is stopped and emptied before its output widget is deleted. Deleting is harmless
    // when the widget was never made or is already gone, as the QPointer then yields null.
    releasePlayer();
    delete m_videoWidget.data();
    m_shopSubscription.cancel();
    m_pauseSubscription.cancel();
    BaseNoTitlePageState::dispose();
}

QCoro::Task<void> _AdvertisementPageState::queryMediaResource()
{
    const QPointer<_AdvertisementPageState> self(this);
    auto askShop = NativeMethodChannelFroSubScreen::getInstance().getCurrentShopId();
    const std::optional<QString> shopId = co_await askShop;
    if (!self) co_return;
    // No answer: this reload changes nothing; an empty one: no media.
    if (!shopId) co_return;
    if (shopId->isEmpty()) {
        takeMediaResources({});
        co_return;
    }
    auto askToken = NativeMethodChannelFroSubScreen::getInstance().getAccessToken();
    const std::optional<QString> token = co_await askToken;
    if (!self) co_return;
    if (!token) co_return;
    if (token->isEmpty()) {
        takeMediaResources({});
        co_return;
    }
    // The token is asked for anew at every reload, so the query goes out after the session has
    // been given the current one.
    AdvertisementService::renewSession(*token);
    AdvertisementService::queryMediaResource(
        *shopId,
        [self](std::vector<MediaResource> media) {
            // The answer can come after the page has gone, so the callbacks hold the QPointer
            // rather than this.
            if (!self) return;
            ++self->answeredQueries;
            self->takeMediaResources(std::move(media));
        },
        [self](const HttpError& error) {
            // The current list goes on playing.
            MLog::d(QStringLiteral("advertisements not loaded: ") + error.message.value_or(QString()));
            if (self) ++self->answeredQueries;
        });
}

void _AdvertisementPageState::takeMediaResources(std::vector<MediaResource> next)
{
    // An unchanged list returns here, so a routine reload does not throw the carousel back to its
    // first item.
    if (!checkMediaResourceChange(next)) return;
    mediaResources = std::move(next);
    resetMediaResource();
    if (!mediaResources.empty()) startPlayMedia();
}

bool _AdvertisementPageState::checkMediaResourceChange(const std::vector<MediaResource>& next) const
{
    if (mediaResources.empty() && next.empty()) return false;
    if (mediaResources.empty() != next.empty()) return true;
    if (mediaResources.size() != next.size()) return true;
    // Lists of equal length are compared by id, whatever their order: ids 1, 2 against 2, 1 count
    // as unchanged, while 1, 2 against 1, 3 differ because 2 is not found.
    for (const MediaResource& current : mediaResources) {
        const bool found = std::any_of(next.begin(), next.end(),
                                       [&](const MediaResource& candidate) { return candidate.id == current.id; });
        if (!found) return true;
    }
    return false;
}

void _AdvertisementPageState::resetMediaResource()
{
    currentUrl.clear();
    currentKind = MediaKind::none;
    currentIndex = 0;
    elapsedSeconds = 0;
    if (m_playTimer) m_playTimer->cancel();
    // Drops the proxy answer of a video that belonged to the old list.
    ++m_playGeneration;
    releasePlayer();
    onRefreshState();
}

void _AdvertisementPageState::startPlayMedia()
{
    if (currentIndex < 0 || currentIndex >= int(mediaResources.size())) return;
    const MediaResource& media = mediaResources[size_t(currentIndex)];
    const QString url = QString::fromStdString(media.resUrl.value_or(std::string()));
    const int generation = ++m_playGeneration;
    if (media.resouceType == 0) {
        currentUrl = url;
        currentKind = MediaKind::picture;
        releasePlayer();
        onRefreshState();
    } else if (media.resouceType == 1) {
        currentUrl = url;
        currentKind = MediaKind::video;
        // The player and its widget must exist before the refresh, because buildContentWidget lays
        // out a video only when m_videoWidget is set.
        ensurePlayer();
        onRefreshState();
        // Unloads the previous video at once, so it does not run on while the host is asked about
        // the next.
        releasePlayer();
        auto play = playVideo(url, generation);
        (void)play;
    }
    // Started whatever the video does: one that cannot be set up is passed
    // over when its time is up, so the carousel never rests on it.
    startTimer();
}

QCoro::Task<void> _AdvertisementPageState::playVideo(QString url, int generation)
{
    const QPointer<_AdvertisementPageState> self(this);
    auto askProxy = NativeMethodChannelFroSubScreen::getInstance().getVideoProxyUrl(url);
    const std::optional<QString> proxy = co_await askProxy;
    // If generation 4 asks and the carousel has moved on to 5 before the answer, the numbers
    // differ and the answer is dropped. Without this the old video would replace the current item.
    if (!self || generation != m_playGeneration) co_return;
    if (!proxy) {
        MLog::d(QStringLiteral("video not set up: no proxy answer"));
        co_return;
    }
    m_player->setSource(QUrl(url));
    // While the panel is up the video is paused rather than left stopped: onPauseChanged resumes
    // only from the paused state, and the first frame can still reach the frame handler.
    if (!isPause)
        m_player->play();
    else
        m_player->pause();
}

void _AdvertisementPageState::startTimer()
{
    // Cancelling first keeps a single chain of ticks, so an item's seconds are not counted twice.
    if (m_playTimer) m_playTimer->cancel();
    m_playTimer = Clock::instance().singleShot(kTickMs, this, [this] { onTick(); });
}

void _AdvertisementPageState::onTick()
{
    // Armed again before the pause check: ticks go on during a pause but add nothing, and the
    // count resumes where it stood.
    m_playTimer = Clock::instance().singleShot(kTickMs, this, [this] { onTick(); });
    if (isPause) return;
    ++elapsedSeconds;
    if (currentIndex < 0 || currentIndex >= int(mediaResources.size())) return;
    const double seconds = mediaResources[size_t(currentIndex)].adSecond.value_or(kDefaultAdSecond);
    // With the default of 5 the counts 1 to 4 stay below the limit and the fifth unpaused tick
    // moves on. An item with 0 seconds ends at its first tick.
    if (elapsedSeconds >= seconds) completed();
}

void _AdvertisementPageState::completed()
{
    elapsedSeconds = 0;
    if (m_playTimer) m_playTimer->cancel();
    // Wraps round at the end: with three items, index 2 gives (2 + 1) % 3 = 0, and a single item
    // follows itself. The empty case is split off because the remainder by zero is undefined.
    currentIndex = mediaResources.empty() ? 0 : (currentIndex + 1) % int(mediaResources.size());
    startPlayMedia();
}

QWidget* _AdvertisementPageState::buildContentWidget(QWidget*)
{
    // The video view outlives each build: taken out of the old one first.
    if (m_videoWidget) {
        m_videoWidget->hide();
        // As a child of the old layers the video widget would be deleted with them, and the player
        // would lose its output.
        m_videoWidget->setParent(nullptr);
    }
    auto* stack = new LayerStack;
    stack->setObjectName(QStringLiteral("advertisementLayers"));
    const QString fallback = portrait() ? QStringLiteral("images/image_default_ad_vertical.png")
                                        : QStringLiteral("images/image_ad_default_bg.png");
    // The 1 x 1 size is nominal: the limits lifted below let the image take the size the stack
    // gives it. As the first layer it lies behind the media and is what remains when there are
    // none.
    auto* ground = new AssetImageView(AssetImage::pixmap(fallback), QSizeF(1, 1), AssetImageView::Fit::cover);
    ground->setObjectName(QStringLiteral("advertisementDefault"));
    ground->assetName = fallback;
    ground->setMinimumSize(0, 0);
    ground->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    stack->addLayer(ground);
    if (!mediaResources.empty() && !currentUrl.isEmpty()) {
        if (currentKind == MediaKind::picture) {
            NetworkImageWidget::Options options;
            options.width = 1;
            options.height = 1;
            options.url = currentUrl;
            options.fit = NetworkImageWidget::Fit::cover;
            auto* picture = new NetworkImageWidget(options);
            picture->setObjectName(QStringLiteral("advertisementPicture"));
            picture->setMinimumSize(0, 0);
            picture->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            stack->addLayer(picture);
        } else if (currentKind == MediaKind::video && m_videoWidget) {
            // A video's surface is a window of its own, drawn over whatever is
            // laid on it: while the cart panel lies over it, its frame stands in.
            if (isPause) {
                // The frame may still be null here, which shows as black until one is captured and
                // the page refreshed.
                auto* frame = new PausedVideoFrame(m_pausedFrame);
                frame->setObjectName(QStringLiteral("advertisementPausedFrame"));
                stack->addLayer(frame);
            } else {
                stack->addLayer(m_videoWidget.data());
            }
        }
    }
    return stack;
}
