#pragma once
// The work bench's shift: the figures of the logged-in cashier's running shift
// at this station, as the back end counts them, and the hand-over that ends it.
// None until the first successful load; a failed load keeps what was there.
//
// The hand-over, once the cashier confirmed it: the shift is closed and the
// account logged out on the back end, each step under the page's overlay; a
// failure stops there with the back end's message and changes nothing on the
// station, so another tap starts again from the beginning. Only after the
// log-out was confirmed is the hand-over ticket printed (the drawer opens on
// printers linked to it), the cashier's hang orders removed, the session ended
// and the login page shown.

#include <QString>

#include <optional>

#include "framework/common_loading_proxy.h"
#include "framework/controller.h"
#include "framework/rx.h"
#include "models/shop_model.h"

class WorkBenchController : public Controller
{
    Q_OBJECT
public:
    using Controller::Controller;

    Rx<std::optional<HandOverInfoModel>> handOverInfo;

    // Loads the figures; the overlay shows only when the proxy has actions.
    void queryHandOverInfo(CommonLoadingProxy loading = {});

    // The message that refuses a hand-over while a cart still holds goods; none
    // when the shift may be handed over.
    static std::optional<QString> handOverRefusal();

    // The hand-over after the confirmation. A tap while one runs is ignored.
    void handOver(CommonLoadingProxy loading);
    bool isHandingOver() const { return m_handingOver; }

    // Prints the hand-over ticket of the loaded figures; nothing without figures.
    void printHandOverTicket() const;

private:
    bool m_handingOver = false;
};
