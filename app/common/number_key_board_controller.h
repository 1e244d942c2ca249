#pragma once
// The on-screen number keypad's text and its key rules. The field that the
// keypad serves copies its text in; each accepted key hands the new text back.

#include <QString>

#include <optional>

class NumberKeyBoardController
{
public:
    std::optional<QString> dataSource;

    struct Limits
    {
        // Most digits before the point; none: no limit; 0: only DEL and OK work.
        std::optional<int> maxIntegerDigits;
        // Most digits after the point; 0: whole numbers only.
        int maxDecimals = 0;
    };

    enum class Outcome { ignored, changed, confirm };

    // Applies one key ("DEL", "OK", a digit, "." or "" for a blank key) to
    // dataSource. `changed`: the change action runs with the new text (also
    // when a cut of extra decimals left it as it was).
    Outcome onButtonClicked(const QString& key, const Limits& limits);
};
