// The advertisement carousel against the sample back end, its clock moved by hand.
#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "framework/clock.h"
#include "http/http_manager.h"
#include "routes/subscreen/native_method_channel_fro_sub_screen.h"
#include "routes/subscreen/pages/advertisement_page.h"
#include "routes/subscreen/vertical_mode_controller.h"
#include "utils/sp_util.h"
#include "widgets/network_image_widget.h"

#include "support/event_wait.h"
#include "support/sample_backend_process.h"
#include "support/screenshot.h"
#include "support/test_paths.h"

#include "engine/app_binding.h"
#include "engine/binary_messenger.h"
#include "engine/engine_api.h"
#include "engine/method_channel.h"

#include <QEventLoop>
#include <QImage>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the advertisement page against a sample back end in a process of its own, with the host's
// side of the channel answered by a handler here and the page's seconds moved by a manual clock. A
// case sets its switches and answers, opens the page, waits for the three media, then steps the
// clock and looks at the state and the widgets shown. The handler reads shopId and answerVideo at
// each call, so a case can change them while the page runs. Two kinds of time are in play: the
// carousel follows the manual clock, while network answers, picture loading and the film itself
// run in real time and have to be waited for.
class Carousel : public ::testing::Test
{
protected:
    // The order matters: the host handler and the manual clock must be in place before a case
    // opens the page, since the page asks the host and counts time from its start.
    void SetUp() override
    {
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        HttpManager::instance().init(backend.baseUrl());
        HttpManager::instance().setConnectivityCheck([] { return true; });
        ZvEngineProperties project{};
        engine = ZvEngineCreate(&project);
        zv::AppBinding::bindMessenger(ZvEngineGetAppMessenger(engine));
        messenger = std::make_unique<zv::BinaryMessengerImpl>(ZvEngineGetMessenger(engine));
        // Every call is recorded in asked before it is looked at. A method other than the three
        // named here is recorded but gets no answer.
        zv::MethodChannel(messenger.get(), NativeMethodChannelFroSubScreen::kChannelName)
            .setMethodCallHandler([this](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
                asked.push_back(call.method);
                if (call.method == "getCurrentShopId") {
                    result->answer(zv::MethodResponse::success(zv::EncodableValue(shopId)));
                } else if (call.method == "getAccessToken") {
                    result->answer(zv::MethodResponse::success(
                        zv::EncodableValue(SampleBackendProcess::tokenOf(1001).toStdString())));
                } else if (call.method == "getVideoProxyUrl") {
                    // Unless answered, a host that hangs over the video.
                    if (answerVideo) {
                        // The address unchanged, as the program's host answers.
                        zv::EncodableValue url;
                        // Arguments that are no map, or that hold no "url", leave the value as it
                        // was constructed, and that is still answered as a success.
                        if (const zv::EncodableMap* arguments = call.arguments.mapValue()) {
                            const auto found = arguments->find(zv::EncodableValue(std::string("url")));
                            if (found != arguments->end()) url = found->second;
                        }
                        result->answer(zv::MethodResponse::success(url));
                    } else {
                        // Keeping the result object keeps the call open; nothing answers it later,
                        // and TearDown lets it go.
                        pendingVideo.push_back(std::move(result));
                    }
                }
            });
        Clock::install(&clock);
        setSwitches(R"({"mode":"ok"})");
    }
    void TearDown() override
    {
        // The page goes first, while the channel, the clock and the engine it works with still
        // stand. The open video calls follow, and the messenger goes before the engine whose
        // messenger it wraps.
        page.reset();
        pendingVideo.clear();
        Clock::install(nullptr);
        NativeMethodChannelFroSubScreen::resetForTesting();
        zv::AppBinding::unbind();
        messenger.reset();
        ZvEngineDestroy(engine);
    }

    // Posts the JSON body to the back end and runs the event loop until the reply is finished, so
    // that the next query already meets the new mode. It returns void because the ASSERT macros
    // need that; a failure inside ends this helper and not the case that called it.
    void setSwitches(const char* body)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(backend.baseUrl() + QStringLiteral("sample/advert/switches")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = network.post(request, QByteArray(body));
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        reply->deleteLater();
    }

    // Waits only until the page is built, not until its media have come, so cases call mediaLoaded
    // next. The returned state belongs to the page, which the fixture holds until TearDown or the
    // next open.
    _AdvertisementPageState* open(VerticalModeController* controller = nullptr)
    {
        page = std::make_unique<AdvertisementPage>(controller);
        page->resize(703, 540);
        page->show();
        EXPECT_TRUE(waitUntil([&] { return page->state() && page->state()->isBuildFinish; }));
        return static_cast<_AdvertisementPageState*>(page->state());
    }
    // Steps a second at a time and runs the event loop after each, so that what one tick queues is
    // dealt with before the next tick. Hardly any real time passes: a playing film does not move
    // on by these seconds.
    void seconds(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.advance(1000);
            flushEvents();
        }
    }
    static QString nameOf(const QString& url) { return url.section(QLatin1Char('/'), -1); }
    // The page comes to hold the back end's three media; what it asked and
    // was answered is told when it does not.
    ::testing::AssertionResult mediaLoaded(_AdvertisementPageState* state)
    {
        if (waitUntil([&] { return state->mediaResources.size() == 3; }, kWaitLimit, "the three media"))
            return ::testing::AssertionSuccess();
        std::string methods;
        for (const std::string& method : asked) methods += method + " ";
        return ::testing::AssertionFailure() << state->mediaResources.size() << " media, " << state->answeredQueries
                                             << " queries answered, the host asked for: " << methods;
    }
    // A reload as the timer or a shop change starts it, waited for up to the back end's answer.
    void reload(_AdvertisementPageState* state)
    {
        // The count is taken before the query starts, so that its answer is surely seen as one
        // more. A failed answer counts too, which is why the error mode can be waited for in the
        // same way. With an empty shop id no request is made and there is no answer to wait for.
        const int before = state->answeredQueries;
        auto query = state->queryMediaResource();
        QCoro::waitFor(query);
        if (!shopId.empty()) {
            ASSERT_TRUE(waitUntil([&] { return state->answeredQueries == before + 1; }));
        }
        flushEvents();
    }

    SampleBackendProcess backend;
    ZvEngineRef engine = nullptr;
    std::unique_ptr<zv::BinaryMessengerImpl> messenger;
    // Grows with each host call, in order. mediaLoaded prints it on failure, and the portrait case
    // compares its size to show that nothing was asked.
    std::vector<std::string> asked;
    std::vector<std::unique_ptr<zv::MethodResult>> pendingVideo;
    // Set before open by the cases that need the film to play, since the page asks for the address
    // once the video's turn comes.
    bool answerVideo = false;
    std::string shopId = "101";
    ManualClock clock;
    std::unique_ptr<AdvertisementPage> page;
};

}  // namespace

TEST_F(Carousel, PlaysEachMediumForItsSecondsAndPassesOverAVideoThatCannotStart)
{
    _AdvertisementPageState* state = open();
    ASSERT_TRUE(mediaLoaded(state));
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("spring.bmp"));
    EXPECT_EQ(state->currentKind, _AdvertisementPageState::MediaKind::picture);
    // The page is redrawn on the next turn of the event loop.
    NetworkImageWidget* picture = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        picture = qobject_cast<NetworkImageWidget*>(shownChild(page.get(), QStringLiteral("advertisementPicture")));
        return picture != nullptr;
    }));
    // The picture loads in real time, so it is waited for before the screenshot; the manual clock
    // stands still meanwhile and none of its 3 seconds is used up.
    ASSERT_TRUE(waitUntil([&] { return picture->status() == NetworkImageWidget::Status::loaded; }));
    EXPECT_FALSE(
        shootShowing(page.get(), QStringLiteral("advertisementPicture"), QStringLiteral("subscreen_advert_picture"))
            .isNull());

    seconds(2);
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("spring.bmp"));
    seconds(1);  // adSecond 3
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("summer.bmp"));
    seconds(4);
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("summer.bmp"));
    seconds(1);  // no adSecond: 5 s
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("promo.mp4"));
    EXPECT_EQ(state->currentKind, _AdvertisementPageState::MediaKind::video);
    // The host never answers for the video; 2.5 s still ends after 3 ticks.
    seconds(2);
    // After two ticks 2.0 s is still under 2.5 s; the third makes 3.0 s and moves the carousel on,
    // past the last of three media and so back to index 0.
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("promo.mp4"));
    seconds(1);
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("spring.bmp"));
    EXPECT_EQ(state->currentIndex, 0);
}

TEST_F(Carousel, ReloadsKeepPlayingTheSameIdsAndFollowEmptyAndFailedAnswers)
{
    _AdvertisementPageState* state = open();
    ASSERT_TRUE(mediaLoaded(state));
    // Moves to the second picture, so that a reload which started the carousel afresh would show
    // as spring.bmp.
    seconds(3);
    ASSERT_EQ(nameOf(state->currentUrl), QStringLiteral("summer.bmp"));

    // The same ids in another order: the carousel plays on where it is.
    setSwitches(R"({"mode":"ok","reversed":true})");
    reload(state);
    // The new first id proves that the reversed list was really taken over, and not that the
    // reload did nothing.
    EXPECT_EQ(state->mediaResources.front().id, 31);
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("summer.bmp"));

    // A failed request changes nothing.
    setSwitches(R"({"mode":"error"})");
    reload(state);
    EXPECT_EQ(state->mediaResources.size(), 3u);
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("summer.bmp"));

    // An empty list brings back the default picture.
    setSwitches(R"({"mode":"empty"})");
    reload(state);
    ASSERT_TRUE(state->mediaResources.empty());
    EXPECT_TRUE(state->currentUrl.isEmpty());
    EXPECT_FALSE(state->isPlayTimerActive());
    EXPECT_NE(shownChild(page.get(), QStringLiteral("advertisementDefault")), nullptr);
    EXPECT_EQ(shownChild(page.get(), QStringLiteral("advertisementPicture")), nullptr);

    // An empty shop id empties the list without asking the back end.
    setSwitches(R"({"mode":"ok"})");
    reload(state);
    ASSERT_EQ(state->mediaResources.size(), 3u);
    // Coming from an empty list there is no medium to go on with, so play starts at the first one.
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("spring.bmp"));
    shopId.clear();
    reload(state);
    EXPECT_TRUE(state->mediaResources.empty());
}

TEST_F(Carousel, InPortraitTheCartPanelPausesTheCarouselAndItsReloads)
{
    VerticalModeController controller;
    _AdvertisementPageState* state = open(&controller);
    ASSERT_TRUE(mediaLoaded(state));
    controller.isShowShopCartView.set(true);
    EXPECT_TRUE(state->isPause);
    // More than three times the first picture's 3 seconds, so a carousel still counting would have
    // moved.
    seconds(10);
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("spring.bmp"));
    // Paused, the 60-second reload is skipped.
    const size_t before = asked.size();
    // One jump over the whole interval makes the reload due. A reload starts by asking the host
    // for the shop id, so an unchanged number of calls shows that none began.
    clock.advance(_AdvertisementPageState::kReloadIntervalMs);
    flushEvents();
    EXPECT_EQ(asked.size(), before);
    // A change of shop reloads all the same.
    const int answered = state->answeredQueries;
    EventManager::post(ShopIdChangedEvent{});
    ASSERT_TRUE(waitUntil([&] { return state->answeredQueries == answered + 1; }));
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("spring.bmp"));
    controller.isShowShopCartView.set(false);
    // The picture still needs its full 3 ticks: neither the ten paused seconds nor the minute
    // after them counted.
    seconds(3);
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("summer.bmp"));
}

TEST_F(Carousel, TheShopsFilmPlaysAndTheCartPanelPausesItUntilItGoesAway)
{
    answerVideo = true;
    VerticalModeController controller;
    _AdvertisementPageState* state = open(&controller);
    ASSERT_TRUE(mediaLoaded(state));
    seconds(8);  // 3 s and 5 s of the two pictures
    ASSERT_EQ(nameOf(state->currentUrl), QStringLiteral("promo.mp4"));
    QMediaPlayer* player = state->player();
    ASSERT_NE(player, nullptr);
    // The film really plays: the player runs and its position moves on.
    ASSERT_TRUE(
        waitUntil([&] { return player->playbackState() == QMediaPlayer::PlayingState && player->position() > 200; },
                  kWaitLimit, "the film playing"));
    EXPECT_EQ(player->error(), QMediaPlayer::NoError);
    EXPECT_TRUE(player->hasVideo());
    // Its pictures reach the view: the red disc of the film is in them.
    auto* view = qobject_cast<QVideoWidget*>(shownChild(page.get(), QStringLiteral("advertisementVideo")));
    ASSERT_NE(view, nullptr);
    QImage frame;
    QObject::connect(view->videoSink(), &QVideoSink::videoFrameChanged, view,
                     [&frame](const QVideoFrame& shown) { frame = shown.toImage(); });
    ASSERT_TRUE(waitUntil([&] { return !frame.isNull(); }, kWaitLimit, "a picture of the film"));
    EXPECT_EQ(frame.size(), QSize(320, 180));
    bool disc = false;
    for (int x = 0; x < frame.width() && !disc; x += 2) {
        const QColor c = frame.pixelColor(x, 90);
        // Looks along the middle row of the 180, at every second pixel, for one that is clearly
        // red. The bounds are loose because video coding shifts colours: (200, 100, 90) counts as
        // the disc, while white (255, 255, 255) fails on green.
        disc = c.red() > 180 && c.green() < 140 && c.blue() < 130;
    }
    EXPECT_TRUE(disc);
    frame.save(testBinDir() + QStringLiteral("/../screenshots/subscreen_advert_video_frame.png"));

    // The cart comes over it: the film pauses and the carousel rests.
    controller.isShowShopCartView.set(true);
    // Checked without a wait, so the pause has to take effect within the call that sets the flag;
    // the same holds for playing on below.
    EXPECT_EQ(player->playbackState(), QMediaPlayer::PausedState);
    const qint64 pausedAt = player->position();
    seconds(10);
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("promo.mp4"));
    EXPECT_EQ(player->playbackState(), QMediaPlayer::PausedState);

    // The cart goes: the film plays on from where it stood, until its 2.5 s are up.
    controller.isShowShopCartView.set(false);
    EXPECT_EQ(player->playbackState(), QMediaPlayer::PlayingState);
    ASSERT_TRUE(waitUntil([&] { return player->position() > pausedAt + 200; }, kWaitLimit, "the film playing on"));
    EXPECT_GE(player->position(), pausedAt);
    // The waits for the film ran in real time and left the manual clock alone, so all three ticks
    // of its 2.5 s are still to come here.
    seconds(3);
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("spring.bmp"));
    // The player taken earlier is looked at again: the page stops it when a picture follows and
    // keeps the object.
    EXPECT_EQ(player->playbackState(), QMediaPlayer::StoppedState);
}

TEST_F(Carousel, AFilmThePlayerCannotOpenIsPassedOverWhenItsTimeIsUp)
{
    answerVideo = true;
    // Must come before open, because the page fetches its list while it starts.
    setSwitches(R"({"mode":"ok","video":"broken"})");
    _AdvertisementPageState* state = open();
    ASSERT_TRUE(mediaLoaded(state));
    seconds(8);
    ASSERT_EQ(nameOf(state->currentUrl), QStringLiteral("broken.mp4"));
    QMediaPlayer* player = state->player();
    ASSERT_NE(player, nullptr);
    // The player is given the address and finds no picture in it (this back
    // end of the player reports no error for it).
    ASSERT_TRUE(waitUntil([&] { return nameOf(player->source().toString()) == QStringLiteral("broken.mp4"); }));
    seconds(2);
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("broken.mp4"));
    EXPECT_FALSE(player->hasVideo());
    EXPECT_EQ(player->position(), 0);
    // It is the third tick that ends the film's turn, with no error from the player needed, so a
    // film that never starts holds the carousel no longer than one that plays.
    seconds(1);
    EXPECT_EQ(nameOf(state->currentUrl), QStringLiteral("spring.bmp"));
    EXPECT_EQ(state->currentKind, _AdvertisementPageState::MediaKind::picture);
    EXPECT_EQ(player->playbackState(), QMediaPlayer::StoppedState);
}
