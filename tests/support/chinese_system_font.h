#pragma once
// The font a Chinese system gives the program, whose Latin letters are wider
// and taller than the Latin font's the suite measures in otherwise
// (fonts.conf): the screens are read in Chinese as a Chinese system shows
// them, in English, and in English drawn in it. Set for as long as this
// lives, where asked; the program's own font comes back after.

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QString>

class ChineseSystemFont
{
public:
    explicit ChineseSystemFont(bool use) : m_own(QApplication::font())
    {
        if (!use) return;
        QFont chinese = m_own;
        chinese.setFamilies({QStringLiteral("Noto Sans CJK SC")});
        QApplication::setFont(chinese);
    }
    ~ChineseSystemFont() { QApplication::setFont(m_own); }
    ChineseSystemFont(const ChineseSystemFont&) = delete;
    ChineseSystemFont& operator=(const ChineseSystemFont&) = delete;

    // A case's parameter asks for it: Chinese ("zh"), or by its ending, as "en_cjk".
    static bool askedBy(const char* parameter)
    {
        const QByteArray asked(parameter);
        return asked == "zh" || asked.endsWith("_cjk");
    }

private:
    QFont m_own;
};
