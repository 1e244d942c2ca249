// The voice settings page and its switch, with a recording speech engine.

#include <QTest>

#include <gtest/gtest.h>

#include "framework/translations.h"
#include "routes/main/recording_speech_engine.h"
#include "routes/setting/speech/speech_tts_handler.h"
#include "routes/setting/speech/pages/voice_speech_page.h"
#include "support/event_wait.h"
#include "support/finger.h"
#include "utils/sp_util.h"

namespace {
// Drives the real settings page by taps and compares three things after each flip: the stored
// value, the state drawn by the switch and the texts recorded as spoken. SetUp clears the stored
// switch before the page is built, then waits until its state reports the build as finished,
// because the switch cannot be looked up earlier.
class VoiceSpeechPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putBool(SpeechTTSHandler::kSwitchKey, std::nullopt);
        page = std::make_unique<VoiceSpeechPage>();
        page->resize(900, 600);
        page->show();
        ASSERT_TRUE(waitUntil([&] { return page->state() && page->state()->isBuildFinish; }));
    }

    // Several widgets can carry this name, so only a visible one counts. The result is looked up
    // anew each time and is null when none is shown.
    QWidget* voiceSwitch() const
    {
        for (QWidget* widget : page->findChildren<QWidget*>(QStringLiteral("voiceSwitch")))
            if (widget->isVisible()) return widget;
        return nullptr;
    }
    // Needs a visible switch, as the pointer is used unchecked.
    bool switchShowsOn() const { return voiceSwitch()->property("on").toBool(); }
    void flip()
    {
        QWidget* target = voiceSwitch();
        ASSERT_NE(target, nullptr);
        tap(target);
        flushEvents();
    }

    // Declared before the page, so the recorder exists first and is destroyed last.
    SpeechRecorder speech;
    std::unique_ptr<VoiceSpeechPage> page;
};
}  // namespace

TEST_F(VoiceSpeechPageTest, TheSwitchShowsOnWhenNeverStored)
{
    ASSERT_NE(voiceSwitch(), nullptr);
    EXPECT_TRUE(switchShowsOn());
}

TEST_F(VoiceSpeechPageTest, FlippingTheSwitchStoresItAndWelcomesOnlyWhenOn)
{
    flip();
    EXPECT_EQ(SpUtil::getBool(SpeechTTSHandler::kSwitchKey), false);
    EXPECT_FALSE(switchShowsOn());
    EXPECT_TRUE(speech.record->spoken.isEmpty());

    // While off, other announcements are silent.
    SpeechTTSHandler::speech(QStringLiteral("收款成功"));
    flushEvents();
    EXPECT_TRUE(speech.record->spoken.isEmpty());

    flip();
    EXPECT_EQ(SpUtil::getBool(SpeechTTSHandler::kSwitchKey), true);
    EXPECT_TRUE(switchShowsOn());
    // Exactly one entry: the welcome, and not the text announced while the switch was off.
    EXPECT_EQ(speech.record->spoken, QStringList{trKey(QStringLiteral("str_hysyyysyxt"))});
}
