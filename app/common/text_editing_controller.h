#pragma once
// Holds the text of a typed-text box (CommonEditTextWidget): the creator owns
// it, reads the text from it and may write it; the box shows every change.
#include <QObject>
#include <QString>

class TextEditingController : public QObject
{
    Q_OBJECT
public:
    explicit TextEditingController(QString text = {}, QObject* parent = nullptr)
        : QObject(parent), m_text(std::move(text))
    {
    }

    const QString& text() const { return m_text; }
    void setText(const QString& text)
    {
        if (m_text == text) return;
        m_text = text;
        emit textChanged(m_text);
    }
    void clear() { setText(QString()); }

    // The text the box last reported as typed (or cleared), not what the
    // creator wrote: a box that a page's rebuild makes anew for the same
    // controller goes on from it, so its clear button still shows.
    const QString& lastReported() const { return m_lastReported; }
    void setLastReported(const QString& text) { m_lastReported = text; }

signals:
    // After every change, typed or written.
    void textChanged(const QString& text);

private:
    QString m_text;
    QString m_lastReported;
};
