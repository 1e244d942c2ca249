#pragma once
// The texts the back-end client shows to the user, in the current language.

#include <QString>

// The translation of `key` in the current language.
QString httpText(const char* key);
