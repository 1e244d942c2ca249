#pragma once
// The one entry through which payments, refunds, mobile payment, take-out and
// the voice settings page announce a sentence.

#include <QString>

#include <optional>

class SpeechTTSHandler
{
public:
    // Speaks a non-empty text without waiting for it, unless the voice switch
    // (`speechBroadcastSwitch`, on when never set) is off.
    static void speech(const std::optional<QString>& text);

    static const QString kSwitchKey;
    // The voice switch as stored; on when never set.
    static bool isSwitchOn();
};
