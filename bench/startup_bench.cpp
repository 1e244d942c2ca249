// Start-up benchmark: starts pelloria against the sample back end, with a
// private HOME, and measures the time from the start of the process to the
// first frame of the splash page and of the login page, and the peak resident
// memory of the process. Beside them it times a bare Qt Widgets window started
// the same way, so the ratio reads off one run. Runs several times and prints
// each run and the medians.
//
//   startup_bench [--runs N] [--platform offscreen|xcb]
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Listening on port 0 lets the system pick a free port. The probe socket closes on return, so the
// back end can then bind that number.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Milliseconds to each page's first frame, and the peak memory.
struct Sample
{
    // Keyed by page name as given to runOnce, in milliseconds since the measured process started.
    QHash<QString, double> firstFrame;
    qint64 peakKb = 0;
};

// Polls by trying to take the port itself: a failed listen means that another process holds it.
// With 100 tries 50 ms apart it gives up after about 5 s.
bool waitForBackend(int port)
{
    for (int i = 0; i < 100; ++i) {
        QTcpServer check;
        if (!check.listen(QHostAddress::LocalHost, static_cast<quint16>(port))) return true;  // taken: it listens
        // Released before the sleep, otherwise this check would itself keep the back end from
        // binding the port.
        check.close();
        QThread::msleep(50);
    }
    return false;
}

// Runs the program to its end and reads the times from the probe's report, so nothing is timed
// here. A timeout, an unreadable report, a malformed line or a missing page gives nullopt.
std::optional<Sample> runOnce(const QString& program, const QStringList& pages, const QString& baseUrl,
                              const QString& platform)
{
    // A new home for each run, removed on return, so no settings carry over from one run to the
    // next. The report lies in it and must be read before returning.
    QTemporaryDir home;
    const QString report = home.filePath(QStringLiteral("report.txt"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("ZARVEK_BASE_URL"), baseUrl);
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZARVEK_STARTUP_PROBE));
    environment.insert(QStringLiteral("ZARVEK_BENCH_PAGES"), pages.join(QLatin1Char(',')));
    environment.insert(QStringLiteral("ZARVEK_BENCH_REPORT"), report);

    QProcess process;
    process.setProcessEnvironment(environment);
    // The program's error output reaches the terminal, while its standard output stays out of the
    // printed figures.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    // The probe ends the program after the last page has painted, so a page that never paints
    // shows up as this 60 s timeout. The second wait lets the killed process go before its home is
    // removed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    Sample sample;
    // "LoginPage 812.4" becomes a time and "peak 90112" the memory. An empty report yields one
    // empty line with a single field and so fails the size check.
    for (const QByteArray& line : file.readAll().trimmed().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 2) return std::nullopt;
        if (fields[0] == "peak") {
            sample.peakKb = fields[1].toLongLong();
        } else {
            sample.firstFrame.insert(QString::fromUtf8(fields[0]), fields[1].toDouble());
        }
    }
    if (sample.firstFrame.size() != pages.size()) return std::nullopt;
    return sample;
}

// Takes a copy, so the caller keeps its run order. Five values give index 2, the middle one; four
// also give index 2, the upper of the two middle ones. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    int runs = 5;
    QString platform = qEnvironmentVariable("DISPLAY").isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb");
    const QStringList arguments = application.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--runs") && i + 1 < arguments.size()) {
            // Text that is no number converts to 0 and is raised to 1, so the medians have at
            // least one value.
            runs = std::max(1, arguments[++i].toInt());
        } else if (arguments[i] == QLatin1String("--platform") && i + 1 < arguments.size()) {
            platform = arguments[++i];
        } else {
            // Also reached when an option comes last without its value.
            std::fprintf(stderr, "usage: startup_bench [--runs N] [--platform offscreen|xcb]\n");
            return 2;
        }
    }

    const int port = freePort();
    QProcess backend;
    backend.setProcessChannelMode(QProcess::ForwardedChannels);
    backend.start(QStringLiteral(ZARVEK_BIN_DIR "/zarvek-sample-backend"),
                  {QStringLiteral("--port"), QString::number(port), QStringLiteral("--fixtures"),
                   QStringLiteral(ZARVEK_FIXTURES_DIR)});
    // A started process may not be listening yet, hence the second wait on the port.
    if (!backend.waitForStarted() || !waitForBackend(port)) {
        std::fprintf(stderr, "startup_bench: the sample back end did not start\n");
        return 1;
    }
    const QString baseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    const QStringList pages{QStringLiteral("SplashPage"), QStringLiteral("LoginPage")};
    // Hands the exit code back, so an exit can stop the back end and return in one statement.
    const auto stop = [&backend](int code) {
        backend.terminate();
        backend.waitForFinished();
        return code;
    };

    std::vector<double> bare, splash, login, peaks;
    std::printf("platform %s\n", qPrintable(platform));
    for (int run = 1; run <= runs; ++run) {
        // Measured right before the program in every run, with the same probe and environment, so
        // both meet similar machine conditions.
        const auto yardstick =
            runOnce(QStringLiteral(ZARVEK_BARE_WINDOW), {QStringLiteral("BareWindow")}, baseUrl, platform);
        if (!yardstick) {
            std::fprintf(stderr, "startup_bench: run %d: the bare window did not paint\n", run);
            return stop(1);
        }
        const auto sample = runOnce(QStringLiteral(ZARVEK_BIN_DIR "/pelloria"), pages, baseUrl, platform);
        if (!sample) {
            std::fprintf(stderr, "startup_bench: run %d did not reach the first frame of LoginPage\n", run);
            return stop(1);
        }
        // Stored only once both programs have succeeded, which keeps the four lists equally long.
        bare.push_back(yardstick->firstFrame.value(QStringLiteral("BareWindow")));
        splash.push_back(sample->firstFrame.value(QStringLiteral("SplashPage")));
        login.push_back(sample->firstFrame.value(QStringLiteral("LoginPage")));
        peaks.push_back(double(sample->peakKb));
        std::printf("run %d: bare window %.1f ms, splash page %.1f ms, login page %.1f ms, peak memory %lld KiB\n", run,
                    bare.back(), splash.back(), login.back(), static_cast<long long>(sample->peakKb));
    }
    const double bareMedian = median(bare);
    const double splashMedian = median(splash);
    // Each median is taken on its own, so the figures may stem from different runs. Medians of 200
    // ms and 80 ms print as 2.50 x bare; a bare median of 0 prints 0.00 instead of dividing by
    // zero.
    std::printf("median: bare window %.1f ms, splash page %.1f ms (%.2f x bare), login page %.1f ms, "
                "peak memory %.0f KiB\n",
                bareMedian, splashMedian, bareMedian > 0 ? splashMedian / bareMedian : 0.0, median(login),
                median(peaks));
    return stop(0);
}
