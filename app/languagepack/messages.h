#pragma once
// The two translation tables of the program, loaded once from the language
// pack's JSON resources (":/languagepack/zh_CN.json" and "en_US.json").
#include "framework/translations.h"

// The Chinese table.
const TranslationTable& intlZhCn();
// The English table (a few debug-only keys have no English text).
const TranslationTable& intlEnUs();

class Messages
{
public:
    // The tables by locale name: "en_US" first, then "zh_CN".
    static TranslationKeys keys();
};
