#pragma once
// The voice announcement of a new take-out order.

class TakeOutOrderSpeechHandler
{
public:
    // An order the back end accepted by itself, or one the cashier has to accept.
    static void takeOutReceiveOrderSpeech(bool autoReceived);
};
