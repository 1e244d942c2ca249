/*
 * Sets the settings badge to 1 or 0 from the new-version flag, when called.
 */
#include "routes/common/global_controller.h"

GlobalController::GlobalController(QObject* parent) : Controller(parent) {}

GlobalController::~GlobalController() = default;

void GlobalController::updateSettingCenterTipsCounter()
{
    settingCenterTipsCounter.set(hasNewVersion.peek() ? 1 : 0);
}
