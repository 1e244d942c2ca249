// Loaded into the customer display's own process by its benchmark
// (LD_PRELOAD), which otherwise runs as the program runs it. Each time a
// widget named in ZARVEK_PAINT_PROBE_NAMES (comma-separated object names;
// "totalAmount" by default) is painted, it writes the time of the paint
// (CLOCK_MONOTONIC, in nanoseconds), the name, the heap in use and the
// heap's size as a line to the local socket ZARVEK_PAINT_PROBE_SOCKET, which
// the benchmark listens on.
#include <QCoreApplication>
#include <QEvent>
#include <QLocalSocket>
#include <QStringList>
#include <QWidget>

#include <malloc.h>
#include <time.h>

namespace {

class PaintProbe : public QObject
{
public:
    PaintProbe(const QString& socket, QStringList names) : m_names(std::move(names))
    {
        m_socket.connectToServer(socket);
        m_socket.waitForConnected(5000);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        const QString name = watched->objectName();
        if (name.isEmpty() || !m_names.contains(name)) return false;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const qint64 ns = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        // With the heap in use then, and the heap's size (mapped blocks included).
        const struct mallinfo2 heap = mallinfo2();
        m_socket.write(QByteArray::number(ns) + ' ' + name.toUtf8() + ' ' +
                       QByteArray::number(qulonglong(heap.uordblks + heap.hblkhd)) + ' ' +
                       QByteArray::number(qulonglong(heap.arena + heap.hblkhd)) + '\n');
        m_socket.flush();
        return false;
    }

private:
    QStringList m_names;
    QLocalSocket m_socket;
};

void installProbe()
{
    const QString socket = qEnvironmentVariable("ZARVEK_PAINT_PROBE_SOCKET");
    if (socket.isEmpty()) return;
    const QStringList names = qEnvironmentVariable("ZARVEK_PAINT_PROBE_NAMES", QStringLiteral("totalAmount"))
                                  .split(QLatin1Char(','), Qt::SkipEmptyParts);
    qApp->installEventFilter(new PaintProbe(socket, names));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
