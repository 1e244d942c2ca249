#pragma once
// The mobile and card pages in the settlement's payment pane close themselves
// when the cashier picks another pay mode.

#include <QMetaObject>

#include "framework/rx.h"
#include "framework/ui/base_widget.h"
#include "framework/ui/navigator.h"
#include "framework/while_alive.h"
#include "routes/cashier/settlement/settlement_controller.h"

// Pops the page of `state` off its pane (without result) on every change of
// the settlement's pay mode, once the change has been told to every listener.
inline RxSubscription closeOnPayModeChange(BaseWidgetState* state, const SettlementController& settlement)
{
    return settlement.paymentMode.listen(whileAlive(state, [](BaseWidgetState* self) {
        // Queued on the state itself: dropped when the state is gone by then.
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (!self->mounted()) return;
                if (Navigator* pane = Navigator::of(self->context())) pane->pop();
            },
            Qt::QueuedConnection);
    }));
}
