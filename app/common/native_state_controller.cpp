#include "common/native_state_controller.h"

#include "utils/sp_util.h"

void NativeStateController::onInit()
{
    // Registered by the splash page before the preference store is open: a read
    // now would yield nothing and hide the stored choice, so it waits.
    if (SpUtil::isOpen()) {
        readAiSwitchFlag();
    } else {
        aiSwitchFlag.set(true);
    }
}

void NativeStateController::readAiSwitchFlag()
{
    if (!SpUtil::isOpen()) return;
    m_flagRead = true;
    aiSwitchFlag.set(SpUtil::getBool(QString::fromLatin1(kAiSwitchFlagKey), true).value_or(true));
}
