// Start-up benchmark: starts pelloria on the offscreen platform against the
// sample back end, with a private HOME, and measures the time from the start
// of the process to the first frame of the login page and the peak resident
// memory of the process. Runs several times and prints each run and the median.
//
//   startup_bench [--runs N] [--page NAME]
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct Sample {
    double milliseconds = 0;
    qint64 peakKb = 0;
};

bool waitForBackend(int port)
{
    for (int i = 0; i < 100; ++i) {
        QTcpServer check;
        if (!check.listen(QHostAddress::LocalHost, static_cast<quint16>(port))) return true;  // taken: it listens
        check.close();
        QThread::msleep(50);
    }
    return false;
}

std::optional<Sample> runOnce(const QString& baseUrl, const QString& page)
{
    QTemporaryDir home;
    const QString report = home.filePath(QStringLiteral("report.txt"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ZARVEK_BASE_URL"), baseUrl);
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZARVEK_STARTUP_PROBE));
    environment.insert(QStringLiteral("ZARVEK_BENCH_PAGE"), page);
    environment.insert(QStringLiteral("ZARVEK_BENCH_REPORT"), report);

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(ZARVEK_BIN_DIR "/pelloria"), {});
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return std::nullopt;
    }
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    if (fields.size() != 2) return std::nullopt;
    return Sample{fields[0].toDouble(), fields[1].toLongLong()};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    int runs = 5;
    QString page = QStringLiteral("LoginPage");
    const QStringList arguments = application.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--runs") && i + 1 < arguments.size()) {
            runs = std::max(1, arguments[++i].toInt());
        } else if (arguments[i] == QLatin1String("--page") && i + 1 < arguments.size()) {
            page = arguments[++i];
        } else {
            std::fprintf(stderr, "usage: startup_bench [--runs N] [--page NAME]\n");
            return 2;
        }
    }

    const int port = freePort();
    QProcess backend;
    backend.setProcessChannelMode(QProcess::ForwardedChannels);
    backend.start(QStringLiteral(ZARVEK_BIN_DIR "/zarvek-sample-backend"),
                  {QStringLiteral("--port"), QString::number(port), QStringLiteral("--fixtures"),
                   QStringLiteral(ZARVEK_FIXTURES_DIR)});
    if (!backend.waitForStarted() || !waitForBackend(port)) {
        std::fprintf(stderr, "startup_bench: the sample back end did not start\n");
        return 1;
    }
    const QString baseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(port);

    std::vector<Sample> samples;
    for (int run = 1; run <= runs; ++run) {
        const auto sample = runOnce(baseUrl, page);
        if (!sample) {
            std::fprintf(stderr, "startup_bench: run %d did not reach the first frame of %s\n", run,
                         qPrintable(page));
            backend.terminate();
            backend.waitForFinished();
            return 1;
        }
        std::printf("run %d: %.1f ms to the first frame of %s, peak memory %lld KiB\n", run, sample->milliseconds,
                    qPrintable(page), static_cast<long long>(sample->peakKb));
        samples.push_back(*sample);
    }
    backend.terminate();
    backend.waitForFinished();

    std::vector<double> times;
    std::vector<qint64> peaks;
    for (const Sample& sample : samples) {
        times.push_back(sample.milliseconds);
        peaks.push_back(sample.peakKb);
    }
    std::sort(times.begin(), times.end());
    std::sort(peaks.begin(), peaks.end());
    std::printf("median: %.1f ms (min %.1f, max %.1f), peak memory %lld KiB (max %lld)\n", times[times.size() / 2],
                times.front(), times.back(), static_cast<long long>(peaks[peaks.size() / 2]),
                static_cast<long long>(peaks.back()));
    return 0;
}
