#pragma once
// A speech engine client that records what it is told instead of speaking.

#include <QStringList>

#include <memory>
#include <optional>

#include "routes/setting/speech/speech_engine_client.h"
#include "routes/setting/speech/speech_tts_manager.h"

struct SpeechRecord
{
    QStringList spoken;
    int stops = 0;
    std::optional<bool> awaitCompletion;
    std::optional<double> volume, rate, pitch;
    QString language;
    int clientsMade = 0;
};

class RecordingSpeechEngine : public SpeechEngineClient
{
public:
    explicit RecordingSpeechEngine(std::shared_ptr<SpeechRecord> record) : m_record(std::move(record)) {}

    void awaitSpeakCompletion(bool on) override { m_record->awaitCompletion = on; }
    void setStartHandler(Notice handler) override { m_onStart = std::move(handler); }
    void setCompletionHandler(Notice handler) override { m_onComplete = std::move(handler); }
    void setErrorHandler(ErrorNotice handler) override { m_onError = std::move(handler); }
    void setVolume(double volume) override { m_record->volume = volume; }
    void setSpeechRate(double rate) override { m_record->rate = rate; }
    void setPitch(double pitch) override { m_record->pitch = pitch; }
    bool setLanguage(const QString& languageTag) override
    {
        m_record->language = languageTag;
        return true;
    }
    QCoro::Task<> speak(QString text) override
    {
        if (m_onStart) m_onStart();
        m_record->spoken << text;
        if (m_onComplete) m_onComplete();
        co_return;
    }
    void stop() override { ++m_record->stops; }

private:
    std::shared_ptr<SpeechRecord> m_record;
    Notice m_onStart, m_onComplete;
    ErrorNotice m_onError;
};

// Puts recording engines in place of Qt TextToSpeech for as long as it lives,
// and sets one up at once.
class SpeechRecorder
{
public:
    SpeechRecorder() : record(std::make_shared<SpeechRecord>())
    {
        SpeechTtsManager::setClientFactory([record = record] {
            ++record->clientsMade;
            return std::make_unique<RecordingSpeechEngine>(record);
        });
        QCoro::waitFor(SpeechTtsManager::_getInstance().initTts());
    }
    ~SpeechRecorder() { SpeechTtsManager::setClientFactory({}); }

    std::shared_ptr<SpeechRecord> record;
};
