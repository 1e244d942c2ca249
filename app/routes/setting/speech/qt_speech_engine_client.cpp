/*
 * Drives Qt's speech engine and converts the program's voice settings to the engine's scales. The
 * constructor either ends with a working engine or leaves m_engine null, and the other methods
 * test for that, so a machine without speech needs no special handling by callers. setLanguage()
 * has to find a voice before speak() says anything. State changes of the engine feed both the
 * notices and the wait in speak().
 */
#include "routes/setting/speech/qt_speech_engine_client.h"

#include <QLocale>
#include <QTextToSpeech>

#include <algorithm>
#include <cmath>
#include <qcoro/qcorosignal.h>

#include "utils/log_util.h"

QtSpeechEngineClient::QtSpeechEngineClient()
{
    if (QTextToSpeech::availableEngines().isEmpty()) {
        MLog::d(QStringLiteral("SpeechTtsManager 》》》no speech engine on this machine"));
        return;
    }
    m_engine = new QTextToSpeech();
    if (m_engine->state() == QTextToSpeech::Error) {
        MLog::d(QStringLiteral("SpeechTtsManager 》》》speech engine failed: ") + m_engine->errorString());
        // m_engine is a QPointer, so deleting the engine also makes it null, and the client then
        // acts as on a machine without one.
        delete m_engine;
        return;
    }
    connectNotices();
}

QtSpeechEngineClient::~QtSpeechEngineClient()
{
    delete m_engine;
}

// The engine is also the context object, so the connections end with it. Handlers are looked up
// when a notice arrives, so one set later still takes effect. Speaking is also reported when a
// paused text resumes, and Ready also after stop(), so neither proves a fresh start or a text
// spoken to its end.
void QtSpeechEngineClient::connectNotices()
{
    QObject::connect(m_engine, &QTextToSpeech::stateChanged, m_engine, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Speaking && m_onStart) m_onStart();
        if (state == QTextToSpeech::Ready && m_onComplete) m_onComplete();
    });
    QObject::connect(m_engine, &QTextToSpeech::errorOccurred, m_engine,
                     [this](QTextToSpeech::ErrorReason, const QString& message) {
                         if (m_onError) m_onError(message);
                     });
}

void QtSpeechEngineClient::setStartHandler(Notice handler)
{
    m_onStart = std::move(handler);
}
void QtSpeechEngineClient::setCompletionHandler(Notice handler)
{
    m_onComplete = std::move(handler);
}
void QtSpeechEngineClient::setErrorHandler(ErrorNotice handler)
{
    m_onError = std::move(handler);
}

void QtSpeechEngineClient::setVolume(double volume)
{
    if (m_engine) m_engine->setVolume(std::clamp(volume, 0.0, 1.0));
}

// Moves the normal speed from 0.5 to 0 and doubles the distance: 0.75 gives 0.5, 0 gives -1 and 1
// gives 1.
double QtSpeechEngineClient::engineRate(double rate)
{
    return std::clamp((rate - 0.5) * 2.0, -1.0, 1.0);
}

// Uses the logarithm so that equal ratios give equal steps: 2 gives 1, 1 gives 0 and 0.5 gives -1.
// Zero and negative values have no logarithm and get the lowest pitch.
double QtSpeechEngineClient::enginePitch(double pitch)
{
    // One octave up or down covers the engine's whole range.
    return pitch > 0 ? std::clamp(std::log2(pitch), -1.0, 1.0) : -1.0;
}

void QtSpeechEngineClient::setSpeechRate(double rate)
{
    if (m_engine) m_engine->setRate(engineRate(rate));
}

void QtSpeechEngineClient::setPitch(double pitch)
{
    if (m_engine) m_engine->setPitch(enginePitch(pitch));
}

bool QtSpeechEngineClient::setLanguage(const QString& languageTag)
{
    // Cleared first, so a failed change of language silences speak() instead of leaving it on the
    // earlier voice.
    m_hasVoice = false;
    if (!m_engine) return false;
    const QLocale wanted(languageTag);
    for (const QLocale& locale : m_engine->availableLocales()) {
        if (locale.language() == wanted.language()) {
            // The language alone decides a match. For en-GB where en-US is listed first, en-GB
            // itself is handed to the engine, and the next line checks which language the engine
            // really took.
            m_engine->setLocale(locale.territory() == wanted.territory() ? locale : wanted);
            m_hasVoice = m_engine->locale().language() == wanted.language();
            break;
        }
    }
    if (!m_hasVoice) MLog::d(QStringLiteral("SpeechTtsManager 》》》no voice for ") + languageTag);
    return m_hasVoice;
}

bool QtSpeechEngineClient::canSpeak() const
{
    return m_engine && m_hasVoice;
}

QCoro::Task<> QtSpeechEngineClient::speak(QString text)
{
    if (!canSpeak()) co_return;
    // A local copy, since the engine may be destroyed during a wait. After the first wait only
    // this copy is used, not the client's members.
    QPointer<QTextToSpeech> engine = m_engine;
    engine->say(text);
    if (!m_awaitCompletion) co_return;
    // The engine starts on a later turn; done once it is back at rest (or failed, or was stopped).
    if (engine->state() != QTextToSpeech::Speaking) co_await qCoro(engine.data(), &QTextToSpeech::stateChanged);
    // A pause does not count as the end, so the wait goes on until another state is reached or the
    // engine is gone.
    while (engine && (engine->state() == QTextToSpeech::Speaking || engine->state() == QTextToSpeech::Paused)) {
        co_await qCoro(engine.data(), &QTextToSpeech::stateChanged);
    }
}

void QtSpeechEngineClient::stop()
{
    if (m_engine) m_engine->stop();
}
