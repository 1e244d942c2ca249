#pragma once

class KeyboardUtil
{
public:
    // Asks the input method to hide the on-screen keyboard, if one is shown.
    static void hide();
};
