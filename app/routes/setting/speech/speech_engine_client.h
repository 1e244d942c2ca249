#pragma once
// The client of a text-to-speech engine as voice announcements use it. The
// program's own client drives Qt TextToSpeech; a test puts a recording one in
// its place.
//
// Settings use these scales: volume 0 to 1; rate 0 to 1 with 0.5 the engine's
// normal speed; pitch 0.5 to 2 with 1.0 the normal voice; language a BCP 47 tag.

#include <QString>

#include <functional>
#include <qcoro/qcorotask.h>

class SpeechEngineClient
{
public:
    using Notice = std::function<void()>;
    using ErrorNotice = std::function<void(const QString& message)>;

    virtual ~SpeechEngineClient() = default;

    // Whether speak() completes only once the utterance has been spoken.
    virtual void awaitSpeakCompletion(bool on) = 0;
    virtual void setStartHandler(Notice handler) = 0;
    virtual void setCompletionHandler(Notice handler) = 0;
    virtual void setErrorHandler(ErrorNotice handler) = 0;
    virtual void setVolume(double volume) = 0;
    virtual void setSpeechRate(double rate) = 0;
    virtual void setPitch(double pitch) = 0;
    // False when the engine has no voice for the language.
    virtual bool setLanguage(const QString& languageTag) = 0;

    // Speaks the text; an engine that cannot speak drops it and completes.
    virtual QCoro::Task<> speak(QString text) = 0;
    // Stops the current utterance; returns at once.
    virtual void stop() = 0;
};
