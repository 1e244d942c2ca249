#pragma once
// Texts the back end may send where a name or a word is wanted, chosen to
// trip a search for a width, a size or a line count: more forced line breaks
// than any label's lines, texts far longer than any box, characters of no
// width, stacked marks, direction marks, emoji sequences, lone surrogates,
// the empty text.
#include <QChar>
#include <QString>

#include <vector>

struct HostileText
{
    const char* what;
    QString text;
    // Forced line breaks (line and paragraph separators, \n, \r) in it.
    bool breaksLines = false;
};

inline std::vector<HostileText> hostileTexts()
{
    const auto repeated = [](const QString& piece, int times) { return piece.repeated(times); };
    QString loneSurrogates = QStringLiteral("Li");
    loneSurrogates += QChar(0xD83D);
    loneSurrogates += QStringLiteral("Na");
    loneSurrogates += QChar(0xDC69);
    loneSurrogates += QChar(0xDC69);
    loneSurrogates += QChar(0xD800);
    // A high surrogate where a long text is cut to what a box may show.
    QString splitPair = QString(3999, QLatin1Char('W'));
    splitPair += QStringLiteral("\U0001F469\U0001F469");
    splitPair += QString(100, QLatin1Char('W'));
    return {
        {"line separators in a name that does not fit beside figures",
         QStringLiteral("欧阳\u2028慕容\u2028晓林雪梅 Alexandra\u2028Montgomery-Fairweather\u2028of Kensington"), true},
        {"line separators only", QStringLiteral("\u2028\u2028\u2028\u2028"), true},
        {"paragraph separators", QStringLiteral("王\u2029芳\u2029Wang\u2029Fang\u2029李\u2029娜"), true},
        {"\\n \\r \\t \\v \\f mixed",
         QStringLiteral("Li\r\nNa\tWang\n\n\rZhou\vQian\fSun\u0085Wu\n\n\n\n\n赵钱孙李\r周吴郑王\n"), true},
        {"many short lines", repeated(QStringLiteral("李\n"), 3000), true},
        {"100,000 Latin letters without a space", QString(100000, QLatin1Char('W'))},
        {"100,000 characters of Latin words", repeated(QStringLiteral("Montgomery-Fairweather "), 4348)},
        {"100,000 Chinese characters", repeated(QStringLiteral("欧阳慕容"), 25000)},
        {"zero-width spaces and joiners",
         QStringLiteral("欧\u200B阳\u200C慕\u200D容\uFEFF") + repeated(QStringLiteral("\u200B\u200D\u2060"), 2000)},
        {"zero-width characters only", repeated(QStringLiteral("\u200B"), 5000)},
        {"combining marks stacked",
         QStringLiteral("Zalgo ") + repeated(QStringLiteral("e\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308"), 200)},
        {"10,000 marks on one letter", QStringLiteral("Z") + repeated(QStringLiteral("\u0301"), 10000)},
        {"direction marks and overrides",
         QStringLiteral("\u202Eأحمد محمد\u202C \u200Fשלום\u200E Li Na \u202D123\u202C ") +
             repeated(QStringLiteral("\u202E\u2067abc"), 500)},
        {"emoji sequences and flags",
         repeated(QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466\U0001F468\U0001F3FD"
                                 "\u200D\U0001F680\U0001F3F3\uFE0F\u200D\U0001F308\U0001F1E8\U0001F1F3\U0001F1FA"
                                 "\U0001F1F8 "),
                  40)},
        {"100,000 characters of emoji sequences",
         repeated(QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"), 9091)},
        {"lone surrogates", loneSurrogates},
        {"a pair cut where a long text is cut", splitPair},
        {"control characters", QStringLiteral("\u0007bell\u001B[31m red\u0000 nul \u007F\u0090")},
        {"spaces only", QString(200, QLatin1Char(' '))},
        {"the empty text", QString()},
    };
}
