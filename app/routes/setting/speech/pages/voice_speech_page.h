#pragma once
// The voice settings page (in the settings hub's right pane): the voice
// announcement switch. Switching it on speaks the welcome sentence.

#include "framework/ui/base_widget.h"

class VoiceSpeechPage : public BaseWidget
{
    Q_OBJECT
public:
    explicit VoiceSpeechPage(QWidget* parent = nullptr) : BaseWidget(parent) {}
    BaseWidgetState* getState() override;
};

class _VoiceSpeechPageState : public BaseWidgetState
{
    Q_OBJECT
public:
    QWidget* build() override;
    QWidget* buildContentWidget();

    // What flipping the switch does: store, refresh, and welcome when on.
    void onSwitchChanged(bool on);
};
