#pragma once
// What the table order cart shares with the settlement screen: a version that
// rises with every change of the cart (the settlement reads the dishes again
// on it) and the flag that the promotions of the dishes changed after the
// settlement opened (the settlement closes on it and clears it).

#include "framework/rx.h"

class DeskCartBaseService
{
public:
    Rx<int> version{0};
    Rx<bool> activityChanged{false};

protected:
    void raiseVersion()
    {
        version.update([](int& value) { ++value; });
    }
};
