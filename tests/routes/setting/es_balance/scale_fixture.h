#pragma once
// The scale tests' fixture: short waits, long time-outs, the ports of the fake
// scales, the Chinese texts, and a recorder for the outcome of one upload.

#include "support/event_wait.h"

#include "framework/translations.h"
#include "routes/setting/es_balance/es_balance_settings.h"

#include <QString>

#include <gtest/gtest.h>
#include <optional>

// The time-outs of a test that awaits none: the fake scales answer on the
// test's event loop, and a loaded machine may come to an answer later than a
// short time-out would end, never as late as this.
inline constexpr int kTimeOutNotAwaitedMs = 30000;

// Every wait a millisecond, every time-out far past any answer's lateness.
inline EsBalanceSettings fastScaleSettings()
{
    EsBalanceSettings s;
    s.daHuaConnectTimeoutMs = kTimeOutNotAwaitedMs;
    s.daHuaAfterConnectMs = 1;
    s.daHuaAroundSendMs = 1;
    s.daHuaAcknowledgementTimeoutMs = kTimeOutNotAwaitedMs;
    s.daHuaBeforeFirstRecordMs = 1;
    s.daHuaGoodsAfterLastMs = 1;
    s.daHuaEmptyListMs = 1;
    s.daHuaHotKeyBetweenFramesMs = 1;
    s.daHuaHotKeyAfterLastMs = 1;
    s.daHuaLabelBetweenRecordsMs = 1;
    s.dingJianBeforeGreetingMs = 1;
    s.dingJianReplyTimeoutMs = kTimeOutNotAwaitedMs;
    s.dingJianStepTwoMs = 1;
    s.dingJianConnectedMs = 1;
    s.dingJianBeforeFrameMs = 1;
    s.dingJianLabelFirstFrameMs = 1;
    s.dingJianLabelNextFrameMs = 1;
    return s;
}

// The time-outs of a test that awaits one (a scale that stays silent): short
// enough to be awaited; or the long ones again.
inline void awaitTimeOuts(EsBalanceSettings& s, bool awaited = true)
{
    s.daHuaConnectTimeoutMs = awaited ? 500 : kTimeOutNotAwaitedMs;
    s.daHuaAcknowledgementTimeoutMs = awaited ? 600 : kTimeOutNotAwaitedMs;
    s.dingJianReplyTimeoutMs = awaited ? 600 : kTimeOutNotAwaitedMs;
}

class ScaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
        EsBalanceSettings::set(fastScaleSettings());
    }
    void TearDown() override { EsBalanceSettings::reset(); }

    static void setSettings(const std::function<void(EsBalanceSettings&)>& change)
    {
        EsBalanceSettings s = EsBalanceSettings::current();
        change(s);
        EsBalanceSettings::set(s);
    }
};

// How one upload ended; counts every callback so that a second one shows.
struct UploadOutcome
{
    int successes = 0;
    int failures = 0;
    std::optional<QString> text;

    bool ended() const { return successes + failures > 0; }
    auto onSuccess()
    {
        return [this] { ++successes; };
    }
    auto onSuccessWithText()
    {
        return [this](const std::optional<QString>& t) {
            ++successes;
            text = t;
        };
    }
    auto onFailure()
    {
        return [this](const std::optional<QString>& t) {
            ++failures;
            text = t;
        };
    }
    bool wait()
    {
        return waitUntil([this] { return ended(); }, kWaitLimit, "the upload's outcome");
    }
};
