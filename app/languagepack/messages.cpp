/*
 * Reads two JSON resources into translation tables, each on its first use, and hands them out by
 * reference for the rest of the run. A resource that cannot be read leaves a warning in the log
 * and an empty table, which stays, since nothing loads it again.
 */
#include "languagepack/messages.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

namespace {

TranslationTable load(const QString& path)
{
    TranslationTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "language pack missing:" << path;
        return table;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning() << "language pack unreadable:" << path << error.errorString();
        return table;
    }
    const QJsonObject object = doc.object();
    table.reserve(object.size());
    // A value that is not a string is stored as an empty text under its key.
    for (auto it = object.begin(); it != object.end(); ++it) table.insert(it.key(), it.value().toString());
    return table;
}

}  // namespace

const TranslationTable& intlZhCn()
{
    static const TranslationTable table = load(QStringLiteral(":/languagepack/zh_CN.json"));
    return table;
}

const TranslationTable& intlEnUs()
{
    static const TranslationTable table = load(QStringLiteral(":/languagepack/en_US.json"));
    return table;
}

TranslationKeys Messages::keys()
{
    return {{QStringLiteral("en_US"), intlEnUs()}, {QStringLiteral("zh_CN"), intlZhCn()}};
}
