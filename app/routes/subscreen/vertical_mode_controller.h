// Whether the portrait display lays the cart panel over the advertisements;
// the carousel pauses while it does. Changes only in portrait.
#ifndef ZARVEK_VERTICAL_MODE_CONTROLLER_H
#define ZARVEK_VERTICAL_MODE_CONTROLLER_H

#include "framework/controller.h"
#include "framework/rx.h"

class VerticalModeController : public Controller
{
    Q_OBJECT
public:
    using Controller::Controller;
    Rx<bool> isShowShopCartView{false};
};

#endif
