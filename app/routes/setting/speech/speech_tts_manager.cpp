/*
 * Keeps one text-to-speech client behind a lazily created object, gives it its handlers and
 * settings, and passes texts to it. initTts has to run first: until it has stored a client, speak
 * only logs the text and stop does nothing.
 */
#include "routes/setting/speech/speech_tts_manager.h"

#include "routes/setting/speech/qt_speech_engine_client.h"
#include "utils/log_util.h"

SpeechTtsManager* SpeechTtsManager::_instance = nullptr;

SpeechTtsManager& SpeechTtsManager::_getInstance()
{
    if (!_instance) _instance = new SpeechTtsManager();
    return *_instance;
}

SpeechTtsManager::ClientFactory& SpeechTtsManager::clientFactory()
{
    // A static inside the function is built at its first use, so a factory can be set whatever the
    // order of static initialisation.
    static ClientFactory factory;
    return factory;
}

void SpeechTtsManager::setClientFactory(ClientFactory factory)
{
    clientFactory() = std::move(factory);
}

QCoro::Task<> SpeechTtsManager::initTts()
{
    // Stored before anything else, so that speak() works from here on.
    m_client = clientFactory() ? clientFactory()() : std::make_unique<QtSpeechEngineClient>();
    SpeechEngineClient* client = m_client.get();
    client->awaitSpeakCompletion(true);
    client->setStartHandler([] { MLog::d(QStringLiteral("SpeechTtsManager 》》》Playing")); });
    client->setCompletionHandler([] { MLog::d(QStringLiteral("SpeechTtsManager 》》》Complete")); });
    client->setErrorHandler(
        [](const QString& message) { MLog::d(QStringLiteral("SpeechTtsManager 》》》error: ") + message); });
    client->setVolume(kVolume);
    client->setSpeechRate(kSpeechRate);
    client->setPitch(kPitch);
    client->setLanguage(QStringLiteral("zh-CN"));
    co_return;
}

// The text is taken by value, so the coroutine keeps its own copy while it waits for the speech to
// end.
QCoro::Task<> SpeechTtsManager::speak(QString text)
{
    MLog::d(QStringLiteral("SpeechTtsManager 》》》speak: ") + text);
    if (!m_client) co_return;
    auto speech = m_client->speak(text);
    co_await std::move(speech);
}

void SpeechTtsManager::stop()
{
    if (m_client) m_client->stop();
}
