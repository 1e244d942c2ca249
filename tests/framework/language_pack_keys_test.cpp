// Every text key the program's code names is in both tables of the language
// pack, so no screen shows a bare key; only the keys kept in Chinese alone
// (shown on Chinese key caps) may be missing from the English table.
#include "uikit_fixture.h"

#include "languagepack/messages.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include "support/test_paths.h"

namespace {

// Keys with their files, from the sources under `folder` (comments skipped).
QMap<QString, QStringList> keysUsedIn(const QString& folder)
{
    QMap<QString, QStringList> used;
    static const QRegularExpression key(QStringLiteral("\"(str_[A-Za-z0-9_/]+)\""));
    QDirIterator files(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString code = line.trimmed();
            if (code.startsWith(QStringLiteral("//")) || code.startsWith(QLatin1Char('*'))) continue;
            for (const auto& match : key.globalMatch(line)) used[match.captured(1)] << path;
        }
    }
    return used;
}

TEST(LanguagePack, EveryKeyTheCodeUsesIsInBothTables)
{
    const QString app = QDir::cleanPath((testFixturesDir() + QStringLiteral("/../../../app")));
    const auto used = keysUsedIn(app);
    ASSERT_GT(used.size(), 100) << app.toStdString();
    const QSet<QString> chineseOnly{QStringLiteral("str_huichejian"), QStringLiteral("str_shanchuejian"),
                                    QStringLiteral("str_shangpingshuliang")};
    const TranslationTable& zh = intlZhCn();
    const TranslationTable& en = intlEnUs();
    for (auto it = used.constBegin(); it != used.constEnd(); ++it) {
        const std::string where = it.value().first().toStdString();
        EXPECT_TRUE(zh.contains(it.key())) << it.key().toStdString() << " in " << where;
        if (!chineseOnly.contains(it.key())) {
            EXPECT_TRUE(en.contains(it.key())) << it.key().toStdString() << " in " << where;
        }
    }
    // The exceptions are still Chinese-only: a translation found later goes in the English table.
    for (const QString& only : chineseOnly) EXPECT_FALSE(en.contains(only)) << only.toStdString();
}

}  // namespace
