#pragma once
// Text lookup by translation key in the current language.
//
// Lookup order for a key: the table of the current locale's language and
// country ("zh_CN"), else the first table of the same language ("zh_TW" reads
// "zh_CN"), else the fallback locale's table ("en_US"), else a table named by
// the fallback language alone, else the key itself. Only the language and the
// country take part; a script is ignored and deprecated codes are replaced.
#include "framework/rx.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>
#include <QStringList>

using TranslationTable = QHash<QString, QString>;
// Tables by locale name, in the order the lookup tries them ("en_US" first).
using TranslationKeys = QList<QPair<QString, TranslationTable>>;

struct LocaleCode
{
    LocaleCode() {}
    LocaleCode(QString language, QString country) : language(std::move(language)), country(std::move(country)) {}

    QString language;  // "zh"
    QString country;   // "CN", may be empty

    static LocaleCode fromLocale(const QLocale& locale);
    // Accepts "zh_CN", "zh-Hans-SG", "en"; a four-letter part is a script and is skipped.
    static LocaleCode parse(const QString& name);
    QString name() const { return country.isEmpty() ? language : language + QLatin1Char('_') + country; }
    bool operator==(const LocaleCode&) const = default;
};

class Translations
{
public:
    // The tables; empty until set (the application frame sets the language pack's).
    static void setKeys(TranslationKeys keys);
    static const TranslationKeys& keys();

    static void setLocale(const LocaleCode& locale);
    static void setLocale(const QLocale& locale) { setLocale(LocaleCode::fromLocale(locale)); }
    // The current locale; the system locale until one is set.
    static LocaleCode locale();
    static void setFallbackLocale(const LocaleCode& locale);
    static LocaleCode fallbackLocale();

    // Changes whenever the locale or the tables change; a build that looked up
    // a text depends on it and is rebuilt.
    static const RxNotifier& changes();

    // The text of `key` in the current language (or the key itself).
    static QString text(const QString& key);
    // The text with each "%s" filled in order by the next argument.
    static QString text(const QString& key, const QStringList& args);
    // Placeholder filling alone: each argument replaces the first "%s" of the
    // text as it stands at that moment.
    static QString fill(QString text, const QStringList& args);
    // Lookup against an explicit locale, without tracking (window title, tests).
    static QString textFor(const QString& key, const LocaleCode& locale);
};

// Short forms used by screens.
inline QString trKey(const QString& key)
{
    return Translations::text(key);
}
inline QString trArgs(const QString& key, const QStringList& args)
{
    return Translations::text(key, args);
}
