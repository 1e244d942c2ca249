#include "routes/setting/speech/speech_tts_handler.h"

#include "routes/setting/speech/speech_tts_manager.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

const QString SpeechTTSHandler::kSwitchKey = QStringLiteral("speechBroadcastSwitch");

bool SpeechTTSHandler::isSwitchOn()
{
    return SpUtil::getBool(kSwitchKey, true).value_or(true);
}

void SpeechTTSHandler::speech(const std::optional<QString>& text)
{
    if (!text || text->isEmpty()) return;
    // The cashier switched announcements off on the voice settings page.
    if (!isSwitchOn()) return;
    MLog::d(QStringLiteral("语音播报 》》》 message = ") + *text);
    // Not awaited: the announcement runs on while the caller goes on.
    SpeechTtsManager::_getInstance().speak(*text);
}
