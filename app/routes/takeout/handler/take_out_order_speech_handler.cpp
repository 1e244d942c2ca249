/*
 * Speaks one of two translated sentences through the speech handler, depending on whether the
 * order was already accepted automatically.
 */
#include "routes/takeout/handler/take_out_order_speech_handler.h"

#include <QString>

#include "framework/translations.h"
#include "routes/setting/speech/speech_tts_handler.h"

void TakeOutOrderSpeechHandler::takeOutReceiveOrderSpeech(bool autoReceived)
{
    SpeechTTSHandler::speech(
        trKey(autoReceived ? QStringLiteral("str_nyzdjlygxdl") : QStringLiteral("str_nyxdwmddqjsjd")));
}
