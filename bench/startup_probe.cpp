// Loaded into pelloria by the start-up benchmark (LD_PRELOAD). When the page
// named by ZARVEK_BENCH_PAGE (its C++ class or its object name) paints for the
// first time, it writes the time since the process started and the peak
// resident memory to ZARVEK_BENCH_REPORT and ends the program.
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QWidget>

#include <cxxabi.h>
#include <memory>
#include <time.h>
#include <typeinfo>
#include <unistd.h>

namespace {

// Milliseconds since the process started, from the kernel's start time.
double millisecondsSinceStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which ends with the last ")".
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20) return -1;
    const double startTicks = fields[19].toDouble();  // field 22: starttime
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

QString className(QObject* object)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? QString::fromUtf8(name.get()) : QString();
}

class FirstFrameWatcher : public QObject {
public:
    explicit FirstFrameWatcher(QString page) : page_(std::move(page)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (done_ || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        if (watched->objectName() != page_ && className(watched) != page_) return false;
        done_ = true;
        const double elapsed = millisecondsSinceStart();
        QFile report(qEnvironmentVariable("ZARVEK_BENCH_REPORT"));
        if (report.open(QIODevice::WriteOnly)) {
            report.write(QByteArray::number(elapsed, 'f', 1) + ' ' + QByteArray::number(peakResidentKb()) + '\n');
        }
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return false;
    }

private:
    QString page_;
    bool done_ = false;
};

void installWatcher()
{
    const QString page = qEnvironmentVariable("ZARVEK_BENCH_PAGE", QStringLiteral("LoginPage"));
    qApp->installEventFilter(new FirstFrameWatcher(page));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installWatcher)
