#pragma once
// Tells the take-out order list to reload.

class TakeOutEventHandler
{
public:
    static void refreshOrderList();
};
