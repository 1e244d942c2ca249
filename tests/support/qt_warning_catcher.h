#pragma once
// Collects every Qt warning, critical and fatal message while it lives, so a
// test can fail on any of them (painter misuse, layout and style complaints).
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QtWarningCatcher
{
public:
    QtWarningCatcher()
    {
        s_active = this;
        m_previous = qInstallMessageHandler(&QtWarningCatcher::handle);
    }
    ~QtWarningCatcher()
    {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }
    QtWarningCatcher(const QtWarningCatcher&) = delete;
    QtWarningCatcher& operator=(const QtWarningCatcher&) = delete;

    const QStringList& messages() const { return m_messages; }
    std::string report() const { return m_messages.join(QLatin1Char('\n')).toStdString(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_active && type != QtDebugMsg && type != QtInfoMsg) s_active->m_messages << text;
        if (s_active && s_active->m_previous) s_active->m_previous(type, context, text);
    }

    inline static QtWarningCatcher* s_active = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_messages;
};
