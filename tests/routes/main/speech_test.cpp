// Voice announcements: the engine's settings, the one entry that announces,
// and the voice switch that silences it.

#include <QTextToSpeech>

#include <gtest/gtest.h>

#include "routes/main/recording_speech_engine.h"
#include "support/event_wait.h"
#include "routes/setting/speech/qt_speech_engine_client.h"
#include "routes/setting/speech/speech_tts_handler.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

namespace {
// Runs announcements through a recording engine, so the tests compare texts and settings instead
// of sound. The fixture gives each test empty preferences and its own recorder. Texts enter
// through SpeechTTSHandler::speech, which heeds the stored switch, and come back from spoken() in
// the order they were announced. The last two tests use the real Qt client instead, for its scale
// conversion and for a machine without the voice.
class SpeechTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        // Storing nullopt leaves the switch as never set, the state in which announcements count
        // as allowed.
        SpUtil::putBool(SpeechTTSHandler::kSwitchKey, std::nullopt);
    }
    QStringList spoken()
    {
        // Pending events run before the record is read; otherwise a queued text would be missed
        // and an empty list would prove nothing.
        flushEvents();
        return recorder.record->spoken;
    }
    SpeechRecorder recorder;
};
}  // namespace

TEST_F(SpeechTest, TheEngineIsSetUpWithTheAnnouncementVoice)
{
    const SpeechRecord& record = *recorder.record;
    EXPECT_EQ(record.awaitCompletion, true);
    EXPECT_EQ(record.volume, 0.5);
    EXPECT_EQ(record.rate, 0.5);
    EXPECT_EQ(record.pitch, 1.0);
    EXPECT_EQ(record.language, QStringLiteral("zh-CN"));

    // A second set-up replaces the client; stop keeps it.
    QCoro::waitFor(SpeechTtsManager::_getInstance().initTts());
    // One client existed before this set-up, so the count goes from 1 to 2.
    EXPECT_EQ(record.clientsMade, 2);
    SpeechTtsManager::_getInstance().stop();
    EXPECT_EQ(record.stops, 1);
    EXPECT_TRUE(SpeechTtsManager::_getInstance().hasClient());
}

TEST_F(SpeechTest, EveryNonEmptyTextIsSpokenWhileTheSwitchWasNeverSet)
{
    // The capture has to start before the first call, or the check for no lines would prove
    // nothing.
    MLog::Capture log;
    SpeechTTSHandler::speech(QString());
    SpeechTTSHandler::speech(std::nullopt);
    EXPECT_TRUE(log.lines().isEmpty()) << "an empty text writes no line";
    SpeechTTSHandler::speech(QStringLiteral("收款成功"));
    SpeechTTSHandler::speech(QStringLiteral("您有新的外卖订单"));
    EXPECT_EQ(spoken(), (QStringList{QStringLiteral("收款成功"), QStringLiteral("您有新的外卖订单")}));
    EXPECT_FALSE(log.lines().filter(QStringLiteral("语音播报 》》》 message = 收款成功")).isEmpty());
}

TEST_F(SpeechTest, TheVoiceSwitchSilencesAnnouncements)
{
    SpUtil::putBool(SpeechTTSHandler::kSwitchKey, false);
    SpeechTTSHandler::speech(QStringLiteral("收款成功"));
    EXPECT_TRUE(spoken().isEmpty());
    SpUtil::putBool(SpeechTTSHandler::kSwitchKey, true);
    SpeechTTSHandler::speech(QStringLiteral("收款成功"));
    // The record spans the whole test, so a single entry also shows that the silenced text was not
    // kept and spoken later.
    EXPECT_EQ(spoken(), QStringList{QStringLiteral("收款成功")});
}

TEST(QtSpeechEngineScales, RateAndPitchMapOntoTheEnginesRange)
{
    // These values fit 2 * rate - 1: 0.5 becomes the engine's neutral 0.0, and 0.0 becomes -1.0.
    EXPECT_DOUBLE_EQ(QtSpeechEngineClient::engineRate(0.5), 0.0);
    EXPECT_DOUBLE_EQ(QtSpeechEngineClient::engineRate(1.0), 1.0);
    EXPECT_DOUBLE_EQ(QtSpeechEngineClient::engineRate(0.0), -1.0);
    // Pitch fits a base-2 logarithm, where doubling adds 1. 4.0 would give 2 and is held at 1.0.
    EXPECT_DOUBLE_EQ(QtSpeechEngineClient::enginePitch(1.0), 0.0);
    EXPECT_DOUBLE_EQ(QtSpeechEngineClient::enginePitch(2.0), 1.0);
    EXPECT_DOUBLE_EQ(QtSpeechEngineClient::enginePitch(0.5), -1.0);
    EXPECT_DOUBLE_EQ(QtSpeechEngineClient::enginePitch(4.0), 1.0);
}

TEST(QtSpeechEngine, WithoutAChineseVoiceTextsAreDroppedQuietly)
{
    // This machine's engine (if any) has no Chinese voice: speaking completes
    // at once and nothing fails.
    QtSpeechEngineClient client;
    client.awaitSpeakCompletion(true);
    const bool hasVoice = client.setLanguage(QStringLiteral("zh-CN"));
    if (hasVoice) GTEST_SKIP() << "this machine has a Chinese voice";
    EXPECT_FALSE(client.canSpeak());
    QCoro::waitFor(client.speak(QStringLiteral("欢迎使用")));
    client.stop();
}
