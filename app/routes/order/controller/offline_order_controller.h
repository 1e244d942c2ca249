#pragma once
// The order list's reload counter: payments and refunds raise it, the order
// list reloads when it changes. The main page registers it for the whole run.

#include "framework/controller.h"
#include "framework/rx.h"

class OfflineOrderController : public Controller
{
    Q_OBJECT
public:
    explicit OfflineOrderController(QObject* parent = nullptr) : Controller(parent) {}

    Rx<int> refreshCount{0};

    void raise() { refreshCount.set(refreshCount.peek() + 1); }
};
