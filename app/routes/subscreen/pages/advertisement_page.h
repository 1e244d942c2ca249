// The customer display's advertisement carousel: the shop's pictures and
// videos one after the other, each for its own seconds (5 when none), the list
// reloaded every 60 s and when the shop changes. In portrait it pauses while
// the cart panel lies over it; a paused video is shown by its frame as a
// picture, since the video's surface would cover the panel.
#ifndef ZARVEK_ADVERTISEMENT_PAGE_H
#define ZARVEK_ADVERTISEMENT_PAGE_H

#include "eventbus/event_bus.h"
#include "framework/clock.h"
#include "framework/rx.h"
#include "models/cashier_model.h"
#include "routes/base/base_no_title_page.h"

#include <QImage>
#include <QPointer>

#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

class QMediaPlayer;
class QVideoWidget;
#include "routes/subscreen/vertical_mode_controller.h"

class AdvertisementPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    // Portrait pages get the controller; landscape ones none.
    explicit AdvertisementPage(VerticalModeController* controller = nullptr, QWidget* parent = nullptr)
        : BaseNoTitlePage(parent), controller(controller)
    {
    }
    BaseWidgetState* getState() override;

    QPointer<VerticalModeController> controller;
};

class _AdvertisementPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    enum class MediaKind { none, picture, video };
    static constexpr int kReloadIntervalMs = 60000;
    static constexpr int kTickMs = 1000;
    static constexpr double kDefaultAdSecond = 5;

    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return QColor(0xFF313440); }

    QCoro::Task<void> queryMediaResource();
    bool checkMediaResourceChange(const std::vector<MediaResource>& next) const;
    void resetMediaResource();
    void startPlayMedia();
    void startTimer();
    void completed();

    std::vector<MediaResource> mediaResources;
    int currentIndex = 0;
    QString currentUrl;
    MediaKind currentKind = MediaKind::none;
    int elapsedSeconds = 0;
    bool isPause = false;
    // Back-end answers (or failures) of the media query so far.
    int answeredQueries = 0;
    QMediaPlayer* player() const { return m_player; }
    // The video's frame shown while it is paused (null while it plays).
    const QImage& pausedFrame() const { return m_pausedFrame; }
    bool isPlayTimerActive() const { return m_playTimer && m_playTimer->isActive(); }

private:
    bool portrait() const;
    QMediaPlayer* ensurePlayer();
    void releasePlayer();
    void onTick();
    void armReloadTimer();
    void onPauseChanged(bool pause);
    QCoro::Task<void> playVideo(QString url, int generation);
    void takeMediaResources(std::vector<MediaResource> next);
    // Takes the frame the paused video shows, to lay it out as a picture.
    void takePausedFrame();

    QMediaPlayer* m_player = nullptr;
    QPointer<QVideoWidget> m_videoWidget;
    QImage m_pausedFrame;
    std::unique_ptr<ClockTimer> m_playTimer;
    std::unique_ptr<ClockTimer> m_reloadTimer;
    EventSubscription m_shopSubscription;
    RxSubscription m_pauseSubscription;
    // Counts the media started, so a late answer for an earlier one is dropped.
    int m_playGeneration = 0;
};

#endif
