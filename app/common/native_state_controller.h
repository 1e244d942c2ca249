// The state a native host reports over the main window's native channel (the
// scale weight, the AI recognition switch and the state of the AI plug-in),
// kept for the whole run for the goods, cart and stock-in screens to observe.
#ifndef ZARVEK_NATIVE_STATE_CONTROLLER_H
#define ZARVEK_NATIVE_STATE_CONTROLLER_H

#include "framework/controller.h"
#include "framework/rx.h"

class NativeStateController : public Controller
{
    Q_OBJECT
public:
    // Preference key of the AI switch flag.
    static constexpr const char* kAiSwitchFlagKey = "AI_SWITCH_FLAG";

    // The scale weight in kilograms last reported by the host.
    Rx<double> weight{0.0};
    // The AI recognition switch of the retail and stock-in pages.
    Rx<bool> aiRecognitionOn{false};
    // Whether AI recognition is offered at all.
    Rx<bool> aiSwitchFlag{false};
    // The retail goods list has opened the AI goods page.
    bool retailAiPageOpened = false;
    // The stock-in goods list has opened the stock-in AI page.
    bool stockAiPageOpened = false;
    // Which AI page was opened last; each closes itself when the other's turns true.
    Rx<bool> stockAiPageActive{false};
    Rx<bool> retailAiPageActive{false};

    // Reads the stored AI switch flag when the preference store is already
    // open; otherwise the flag waits for readAiSwitchFlag.
    void onInit() override;
    // The stored AI switch flag, true when none is stored. The splash page
    // calls it once the preference store is open.
    void readAiSwitchFlag();
    // Whether the stored flag has been read.
    bool hasReadAiSwitchFlag() const { return m_flagRead; }

private:
    bool m_flagRead = false;
};

#endif
