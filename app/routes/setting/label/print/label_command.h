#pragma once
// A TSPL command stream under construction: each add operation appends one
// complete command line, ended by CR LF, encoded in GBK. A character that GBK
// lacks is written "?" and remembered in missing(); no command is ever left out.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

class LabelCommand
{
public:
    LabelCommand();
    void addSize(qint64 width, qint64 height);
    void addGap(qint64 gap);
    void addBLine(qint64 gap);
    void addDirection(int value);
    void addReference();
    void addTear();
    void addCls();
    void addText(qint64 x, qint64 y, const QString& font, int xMultiplication, int yMultiplication,
                 const QString& text);
    void add1DBarcode(qint64 x, qint64 y, qint64 height, const QString& barcode);
    void addPrint();
    // Appends the text as it stands, in GBK; nothing for an empty text.
    void addStrToCommand(const QString& text);

    const QByteArray& bytes() const { return m_bytes; }
    // Each character GBK lacks, once, in the order met.
    const QStringList& missing() const { return m_missing; }
    // The commands as text, kept only while the debug log is on.
    const QString& text() const { return m_text; }

    // The value in double quotes, with TSPL's escapes for a double quote \["],
    // a carriage return \[R] and a line feed \[L], and any other control
    // character as a space: a value of a record never ends the string or the
    // command line, nor carries a command of its own.
    static QString quoted(const QString& value);

private:
    void addLine(const QString& line);

    QByteArray m_bytes;
    QStringList m_missing;
    // The characters in m_missing, looked up once for each command's.
    QSet<QString> m_named;
    bool m_keepText;
    QString m_text;
};
