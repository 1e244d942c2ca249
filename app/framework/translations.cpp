/*
 * Resolves text keys against tables held in one process-wide state, trying the current locale
 * first and the fallback after it. A setter stores its value and then raises a revision counter;
 * text() reports a read of that counter, so a build that looked up a text runs again after a
 * change. Codes made by fromLocale() and parse() are normalised so that they can match the table
 * names.
 */
#include "framework/translations.h"

#include <optional>

namespace {

struct TranslationState
{
    std::optional<TranslationKeys> keys;
    std::optional<LocaleCode> locale;
    LocaleCode fallback{QStringLiteral("en"), QStringLiteral("US")};
    // One tracked value stands for the tables, the locale and the fallback together.
    Rx<int> revision{0};
};

TranslationState& translationState()
{
    static TranslationState s;
    return s;
}

// Replacements of withdrawn language and country codes, as the standard
// locale data lists them.
QString canonicalLanguage(const QString& code)
{
    static const QHash<QString, QString> replaced{
        {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"},
    };
    return replaced.value(code, code);
}

QString canonicalCountry(const QString& code)
{
    static const QHash<QString, QString> replaced{
        {"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"}, {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"},
    };
    return replaced.value(code, code);
}

std::optional<QString> find(const TranslationKeys& keys, const QString& tableName, const QString& key)
{
    for (const auto& [name, table] : keys) {
        if (name != tableName) continue;
        auto it = table.constFind(key);
        if (it != table.constEnd()) return *it;
        // The first table of that name decides: when it lacks the key, a later one of the same
        // name is not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

QString lookup(const QString& key, const LocaleCode& locale, const LocaleCode& fallback)
{
    const TranslationKeys& keys = Translations::keys();
    // Without a country the name ends in an underscore, as in "zh_", so such a locale is normally
    // served by the language pass below.
    if (auto text = find(keys, locale.language + QLatin1Char('_') + locale.country, key)) return *text;
    // The first table of the same language, whatever its country.
    for (const auto& [name, table] : keys) {
        if (name.section(QLatin1Char('_'), 0, 0) != locale.language) continue;
        auto it = table.constFind(key);
        if (it != table.constEnd()) return *it;
        // One table per language is tried here; a key missing from it goes on to the fallback, not
        // to another country's table.
        break;
    }
    if (auto text = find(keys, fallback.language + QLatin1Char('_') + fallback.country, key)) return *text;
    if (auto text = find(keys, fallback.language, key)) return *text;
    return key;
}

}  // namespace

LocaleCode LocaleCode::fromLocale(const QLocale& locale)
{
    LocaleCode code;
    code.language = canonicalLanguage(QLocale::languageToCode(locale.language()));
    if (locale.territory() != QLocale::AnyTerritory)
        code.country = canonicalCountry(QLocale::territoryToCode(locale.territory()));
    return code;
}

LocaleCode LocaleCode::parse(const QString& name)
{
    // "zh-hans-sg" gives zh and SG, "iw_IL" gives he and IL, and an empty name leaves both parts
    // empty.
    const QStringList parts =
        QString(name).replace(QLatin1Char('-'), QLatin1Char('_')).split(QLatin1Char('_'), Qt::SkipEmptyParts);
    LocaleCode code;
    if (parts.isEmpty()) return code;
    code.language = canonicalLanguage(parts.first().toLower());
    for (int i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.size() == 4) continue;  // script, e.g. "Hans"
        code.country = canonicalCountry(part.toUpper());
        break;
    }
    return code;
}

void Translations::setKeys(TranslationKeys keys)
{
    translationState().keys = std::move(keys);
    // Raised after the tables are stored, since update() notifies at once and a listener may look
    // up texts right away.
    translationState().revision.update([](int& r) { ++r; });
}

const TranslationKeys& Translations::keys()
{
    // The frame sets the language pack's tables; none are set before it.
    static const TranslationKeys none;
    return translationState().keys ? *translationState().keys : none;
}

void Translations::setLocale(const LocaleCode& locale)
{
    // Setting the same locale again re-runs nothing. The first call counts as a change unless
    // locale() has already stored an equal system locale.
    const bool changed = !translationState().locale || !(*translationState().locale == locale);
    translationState().locale = locale;
    if (changed) translationState().revision.update([](int& r) { ++r; });
}

LocaleCode Translations::locale()
{
    // The system locale is read once and kept, so later calls return the same value until
    // setLocale() replaces it.
    if (!translationState().locale) translationState().locale = LocaleCode::fromLocale(QLocale::system());
    return *translationState().locale;
}

void Translations::setFallbackLocale(const LocaleCode& locale)
{
    translationState().fallback = locale;
    translationState().revision.update([](int& r) { ++r; });
}

LocaleCode Translations::fallbackLocale()
{
    return translationState().fallback;
}

const RxNotifier& Translations::changes()
{
    return translationState().revision;
}

QString Translations::text(const QString& key)
{
    // Neither the tables nor locale() record a dependency, so the read is reported here.
    translationState().revision.reportRead();
    return lookup(key, locale(), translationState().fallback);
}

QString Translations::text(const QString& key, const QStringList& args)
{
    return fill(text(key), args);
}

QString Translations::fill(QString text, const QStringList& args)
{
    static const QString placeholder = QStringLiteral("%s");
    for (const QString& arg : args) {
        // "%s of %s" with 3 and 5 becomes "3 of 5". Surplus arguments are ignored and unfilled
        // placeholders stay in the text.
        const qsizetype at = text.indexOf(placeholder);
        if (at < 0) break;
        text.replace(at, placeholder.size(), arg);
    }
    return text;
}

QString Translations::textFor(const QString& key, const LocaleCode& locale)
{
    return lookup(key, locale, translationState().fallback);
}
