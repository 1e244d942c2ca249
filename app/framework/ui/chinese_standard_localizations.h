#pragma once
// The Chinese labels of the standard text menu of text fields (cut, copy,
// paste, select all). The toolkit's own translations are not installed on
// every station, so the few labels the cashier meets are ours.
#include "framework/translations.h"

#include <QTranslator>

class ChineseStandardLocalizations : public QTranslator
{
    Q_OBJECT
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Puts the Chinese labels in place for a Chinese locale (any country) and
// takes them away for any other.
class _ChineseDelegate
{
public:
    static bool isSupported(const LocaleCode& locale) { return locale.language == QLatin1String("zh"); }
    static void apply(const LocaleCode& locale);
};
