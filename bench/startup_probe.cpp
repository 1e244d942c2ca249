// Loaded into the measured program by the start-up benchmark (LD_PRELOAD).
// It notes when each page named in ZARVEK_BENCH_PAGES (comma-separated C++
// class or object names) paints for the first time; after the last one it
// writes those times since the process started and the peak resident memory
// to ZARVEK_BENCH_REPORT and ends the program.
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QStringList>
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

// Notes the first paint of each named page; after the last one it writes the
// report ("<page> <ms>" lines, then "peak <KiB>") and ends the program.
class FirstFrameWatcher : public QObject
{
public:
    explicit FirstFrameWatcher(QStringList pages) : pages_(std::move(pages)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (done_ || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        // A page whose content covers it opaquely never paints itself: the
        // first paint of anything inside it is the page's first frame.
        for (QObject* widget = watched; widget != nullptr; widget = widget->parent()) {
            const QString name = widget->objectName();
            const QString type = className(widget);
            for (const QString& page : pages_) {
                if (seen_.contains(page) || (name != page && type != page)) continue;
                seen_.insert(page, millisecondsSinceStart());
            }
        }
        if (seen_.size() < pages_.size()) return false;
        done_ = true;
        QByteArray text;
        for (const QString& page : pages_)
            text += page.toUtf8() + ' ' + QByteArray::number(seen_.value(page), 'f', 1) + '\n';
        text += "peak " + QByteArray::number(peakResidentKb()) + '\n';
        QFile report(qEnvironmentVariable("ZARVEK_BENCH_REPORT"));
        if (report.open(QIODevice::WriteOnly)) report.write(text);
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return false;
    }

private:
    QStringList pages_;
    QHash<QString, double> seen_;
    bool done_ = false;
};

void installWatcher()
{
    const QStringList pages = qEnvironmentVariable("ZARVEK_BENCH_PAGES", QStringLiteral("LoginPage"))
                                  .split(QLatin1Char(','), Qt::SkipEmptyParts);
    qApp->installEventFilter(new FirstFrameWatcher(pages));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installWatcher)
