#pragma once
// Exact amounts in tests: 12.5_amt is the decimal 12.5, not the real nearest to it.

#include <QString>

#include "models/amount.h"

inline Amount operator""_amt(const char* text)
{
    return Amount::fromText(QString::fromLatin1(text));
}
