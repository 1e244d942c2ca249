/*
 * Builds a print job as one growing byte buffer. The command methods format their fixed part and
 * pass free text through quoted(); addLine() then adds the line end and addStrToCommand() encodes
 * the result and notes what GBK lacks. Nothing is reordered or buffered elsewhere, so the job
 * holds the commands exactly in the order of the calls.
 */
#include "routes/setting/label/print/label_command.h"

#include "utils/gbk_codec.h"
#include "utils/log_util.h"
#include "utils/printed_text.h"

namespace {

const QString kTsplLineEnd = QStringLiteral("\r\n");

}  // namespace

// The log switch is read once, so text() holds the whole job or nothing, even if logging is
// switched while the job is built.
LabelCommand::LabelCommand() : m_keepText(MLog::isEnabled()) {}

QString LabelCommand::quoted(const QString& value)
{
    // For example, the value 5"x becomes "5\["]x". The reserve covers the two quotes only; escapes
    // make the string grow further.
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("\\[\"]"); break;
        case u'\r': out += QStringLiteral("\\[R]"); break;
        case u'\n': out += QStringLiteral("\\[L]"); break;
        // Any other control character would reach the printer as a command
        // of its own (ESC ! starts an immediate command wherever it comes).
        default: out += PrintedText::isControl(c) ? QChar(u' ') : c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

void LabelCommand::addStrToCommand(const QString& text)
{
    if (text.isEmpty()) return;
    if (m_keepText) m_text += text;
    const GbkText encoded = GbkCodec::encode(text);
    m_bytes.append(encoded.bytes);
    // The encoder reports per call, so m_named drops repeats across the whole job.
    for (const QString& c : encoded.missing) {
        if (m_named.contains(c)) continue;
        m_named.insert(c);
        m_missing.append(c);
    }
}

void LabelCommand::addLine(const QString& line)
{
    addStrToCommand(line + kTsplLineEnd);
}

void LabelCommand::addSize(qint64 width, qint64 height)
{
    addLine(QStringLiteral("SIZE %1 mm,%2 mm").arg(width).arg(height));
}

void LabelCommand::addGap(qint64 gap)
{
    addLine(QStringLiteral("GAP %1 mm,0 mm").arg(gap));
}

void LabelCommand::addBLine(qint64 gap)
{
    addLine(QStringLiteral("BLINE %1 mm,0 mm").arg(gap));
}

void LabelCommand::addDirection(int value)
{
    addLine(QStringLiteral("DIRECTION %1").arg(value));
}

void LabelCommand::addReference()
{
    addLine(QStringLiteral("REFERENCE 0,0"));
}

void LabelCommand::addTear()
{
    addLine(QStringLiteral("SET TEAR 1"));
}

void LabelCommand::addCls()
{
    addLine(QStringLiteral("CLS"));
}

void LabelCommand::addText(qint64 x, qint64 y, const QString& font, int xMultiplication, int yMultiplication,
                           const QString& text)
{
    // The quoted text is joined on after the last arg(), so a "%1" inside a goods name is printed
    // and not taken for a placeholder.
    addLine(
        QStringLiteral("TEXT %1,%2,\"%3\",0,%4,%5,").arg(x).arg(y).arg(font).arg(xMultiplication).arg(yMultiplication) +
        quoted(text));
}

void LabelCommand::add1DBarcode(qint64 x, qint64 y, qint64 height, const QString& barcode)
{
    addLine(QStringLiteral("BARCODE %1,%2,\"128\",%3,1,0,2,2,").arg(x).arg(y).arg(height) + quoted(barcode));
}

void LabelCommand::addPrint()
{
    addLine(QStringLiteral("PRINT 1,1"));
}
