#pragma once
// Voice announcements through Qt TextToSpeech. Where the machine has no speech
// engine, or the engine has no voice for the language asked for, every text is
// dropped quietly.

#include <QPointer>

#include <memory>

#include "routes/setting/speech/speech_engine_client.h"

class QTextToSpeech;

class QtSpeechEngineClient : public SpeechEngineClient
{
public:
    QtSpeechEngineClient();
    ~QtSpeechEngineClient() override;

    void awaitSpeakCompletion(bool on) override { m_awaitCompletion = on; }
    void setStartHandler(Notice handler) override;
    void setCompletionHandler(Notice handler) override;
    void setErrorHandler(ErrorNotice handler) override;
    void setVolume(double volume) override;
    void setSpeechRate(double rate) override;
    void setPitch(double pitch) override;
    bool setLanguage(const QString& languageTag) override;
    QCoro::Task<> speak(QString text) override;
    void stop() override;

    // An engine is loaded and has a voice for the language set last.
    bool canSpeak() const;

    // The engine's scales: rate and pitch run from -1 to 1 with 0 as normal.
    static double engineRate(double rate);
    static double enginePitch(double pitch);

private:
    void connectNotices();

    QPointer<QTextToSpeech> m_engine;
    bool m_awaitCompletion = false;
    bool m_hasVoice = false;
    Notice m_onStart;
    Notice m_onComplete;
    ErrorNotice m_onError;
};
