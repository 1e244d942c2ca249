#pragma once
// The single owner of the text-to-speech engine client: sets the engine up and
// speaks texts. Announcements go through SpeechTTSHandler::speech, not here.

#include <QString>

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "routes/setting/speech/speech_engine_client.h"

class SpeechTtsManager
{
public:
    static SpeechTtsManager& _getInstance();

    // Creates a new engine client (replacing the previous one) and sets it up:
    // wait for each utterance, notice lines, volume 0.5, rate 0.5, pitch 1.0, "zh-CN".
    QCoro::Task<> initTts();
    // Speaks the text and completes once it has been spoken. Before initTts
    // nothing is spoken.
    QCoro::Task<> speak(QString text);
    // Stops the current speech and keeps the client; returns at once.
    void stop();

    bool hasClient() const { return m_client != nullptr; }

    // Makes the engine client of initTts; none set: Qt TextToSpeech. For tests.
    using ClientFactory = std::function<std::unique_ptr<SpeechEngineClient>()>;
    static void setClientFactory(ClientFactory factory);

    static constexpr double kVolume = 0.5;
    static constexpr double kSpeechRate = 0.5;
    static constexpr double kPitch = 1.0;

private:
    SpeechTtsManager() = default;
    static SpeechTtsManager* _instance;
    static ClientFactory& clientFactory();

    std::unique_ptr<SpeechEngineClient> m_client;
};
