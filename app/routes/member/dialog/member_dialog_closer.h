#pragma once
// The close-all rule of the member dialogs: each one holds a closer that, on
// every CloseMemberDialogEvent, closes the top-most route once. The member
// dialogs lie on top of each other, so one event closes them all; the bus
// delivers later, so they close after the posting action has finished.

#include <QString>

#include "eventbus/event_bus.h"

class MemberDialogCloser
{
public:
    // `dialogName` names the dialog in the debug log.
    explicit MemberDialogCloser(QString dialogName);
    // Cancels the subscription (also done when it is destroyed).
    void cancel() { m_subscription.cancel(); }

private:
    EventSubscription m_subscription;
};
