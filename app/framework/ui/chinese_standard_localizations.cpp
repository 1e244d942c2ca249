/*
 * Answers a few menu labels for Qt's own text-editing classes, and puts the translator into the
 * application or takes it out as the locale changes. One instance is shared by all calls.
 */
#include "framework/ui/chinese_standard_localizations.h"

#include <QCoreApplication>
#include <QPointer>

QString ChineseStandardLocalizations::translate(const char* context, const char* sourceText, const char*, int) const
{
    const QByteArray where(context ? context : "");
    // A null string means "not translated here": Qt then asks the other translators and falls back
    // to the source text.
    if (where != "QLineEdit" && where != "QWidgetTextControl") return QString();
    static const QHash<QByteArray, QString> labels{
        {"Cu&t", QStringLiteral("剪切")},
        {"&Copy", QStringLiteral("复制")},
        {"&Paste", QStringLiteral("粘贴")},
        {"Select All", QStringLiteral("全选")},
    };
    return labels.value(QByteArray(sourceText ? sourceText : ""));
}

void _ChineseDelegate::apply(const LocaleCode& locale)
{
    static QPointer<ChineseStandardLocalizations> installed;
    auto* app = QCoreApplication::instance();
    if (!app) return;
    if (isSupported(locale)) {
        if (!installed) {
            installed = new ChineseStandardLocalizations(app);
            QCoreApplication::installTranslator(installed);
        }
    } else if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
}
