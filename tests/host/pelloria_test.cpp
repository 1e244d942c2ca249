// The host program as a user starts it: a copy of pelloria beside its
// libraries, with or without a data folder.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "host_window_platform.h"
#include "support/event_wait.h"
#include "support/test_paths.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <span>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const QString kBinDir = testBinDir();
const QString kProbeApp = (testBinDir() + QStringLiteral("/../tests/host_probe_data/app"));

class Pelloria : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(install.isValid());
        ASSERT_TRUE(QFile::copy(kBinDir + "/pelloria", program()));
        for (const char* library : {"libengine.so", "libcorvane.so"}) {
            ASSERT_TRUE(QFile::link(kBinDir + "/" + library, install.filePath(QString::fromLatin1(library))));
        }
    }

    QString program() const { return install.filePath(QStringLiteral("pelloria")); }
    QString report() const { return install.filePath(QStringLiteral("report.json")); }

    void addProbeData(const QString& folder)
    {
        ASSERT_TRUE(QDir().mkpath(folder + "/data"));
        ASSERT_TRUE(QFile::link(kProbeApp, folder + "/data/app"));
    }

    // Runs the program to its end; its exit code, or -1 when it did not end.
    int run(const QStringList& arguments, const QString& workingFolder = {})
    {
        QProcess process;
        process.setProgram(program());
        process.setArguments(arguments);
        process.setWorkingDirectory(workingFolder.isEmpty() ? install.path() : workingFolder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("ZARVEK_HOST_PROBE_REPORT"), report());
        process.setProcessEnvironment(environment);
        process.start();
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        output = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QJsonObject readReport() const
    {
        QFile file(report());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    QTemporaryDir install;
    QByteArray output;
};

TEST_F(Pelloria, MissingDataFolderExitsWithOne)
{
    EXPECT_EQ(run({}), 1) << output.toStdString();
    EXPECT_FALSE(QFile::exists(report()));
}

TEST_F(Pelloria, DataFolderOfTheWorkingFolderIsNotUsed)
{
    QTemporaryDir elsewhere;
    addProbeData(elsewhere.path());
    EXPECT_EQ(run({}, elsewhere.path()), 1) << output.toStdString();
    EXPECT_FALSE(QFile::exists(report()));
}

TEST_F(Pelloria, RunsTheAppWithItsArgumentsAndTheUpdatePluginAndEndsWithTheWindow)
{
    addProbeData(install.path());
    EXPECT_EQ(run({QStringLiteral("一"), QStringLiteral("--two")}), 0) << output.toStdString();

    const QJsonObject probe = readReport();
    EXPECT_EQ(probe.value("route").toString(), "/");
    EXPECT_EQ(probe.value("arguments").toArray(), (QJsonArray{"一", "--two"}));
    EXPECT_EQ(probe.value("title").toString(), "ZARVEK-POS");
    EXPECT_EQ(probe.value("window").toArray(), (QJsonArray{10, 10, 1280, 720}));
    EXPECT_EQ(probe.value("getProductAndVersion").toObject().value("success").toArray(),
              (QJsonArray{"pelloria", "1.0.1+2"}));
    EXPECT_FALSE(probe.value("getDownloadFolder").toObject().value("success").toString().isEmpty());
}

TEST_F(Pelloria, ArgumentThatIsNotTextArrivesEmpty)
{
    addProbeData(install.path());
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ZARVEK_HOST_PROBE_REPORT"), report());
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("exec \"$0\" a \"$(printf 'b\\377')\" c"), program()});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitCode(), 0);
    EXPECT_EQ(readReport().value("arguments").toArray(), (QJsonArray{"a", "", "c"}));
}

// The processes whose parent is `parent` (any parent: 0) and whose program is `program`.
QList<qint64> childrenRunning(qint64 parent, const QString& program)
{
    QList<qint64> children;
    const QStringList all = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : all) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // pid (name) state ppid ...: the name may hold spaces, the rest follows its last ')'.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (rest.size() < 2 || rest[0] == "Z" || (parent != 0 && rest[1].toLongLong() != parent)) continue;
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == program) children.append(pid);
    }
    return children;
}

// The processes of `program` still running, whoever their parent now is.
QList<qint64> processesOf(const QString& program)
{
    return childrenRunning(0, program);
}

// The customer display's socket folders in `temporary`.
QStringList displayFolders(const QString& temporary)
{
    return QDir(temporary).entryList({QStringLiteral("zarvek-display-*")}, QDir::Dirs | QDir::Hidden);
}

// Whether a display has connected to the socket in `folder`: the system's
// table of local sockets holds a connected one bound in that folder (the
// server binds its socket in a folder of its own there and then renames it,
// so the bound path is not the socket's name).
bool displayConnected(const QString& folder)
{
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly)) return false;
    const QByteArray inFolder = QFile::encodeName(folder) + '/';
    // Num RefCount Protocol Flags Type St Inode Path; St 03: connected.
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 8 && fields[5] == "03" && fields[7].startsWith(inFolder)) return true;
    }
    return false;
}

// A watch on a folder that wakes the test as soon as the relay makes its
// socket folder there, before the program has gone on to anything else.
class DisplayFolderWatch
{
public:
    explicit DisplayFolderWatch(const QString& folder) : m_fd(::inotify_init1(IN_CLOEXEC))
    {
        if (m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~DisplayFolderWatch()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    DisplayFolderWatch(const DisplayFolderWatch&) = delete;
    DisplayFolderWatch& operator=(const DisplayFolderWatch&) = delete;

    bool isValid() const { return m_fd >= 0; }

    // Blocks until a folder named zarvek-display-* is made; false when
    // `limit` passed first.
    bool waitForFolder(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd watch{m_fd, POLLIN, 0};
            if (::poll(&watch, 1, int(left.count())) <= 0) continue;
            alignas(inotify_event) char events[4096];
            const ssize_t size = ::read(m_fd, events, sizeof events);
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if ((event->mask & IN_ISDIR) && event->len > 0 && QByteArray(event->name).startsWith("zarvek-display-"))
                    return true;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
};

// However the program ends (a signal from the session, a terminal or a
// script, or its window closed), the customer display goes with it and its
// socket folder is gone from the temporary directory; ended by a signal, the
// program ends by that signal once it let go. A signal may come at any moment
// of the display's start: as the relay has just made the socket folder, while
// the display's process loads, or once it has connected.
TEST_F(Pelloria, TheCustomerDisplayAndItsSocketFolderEndWithTheProgram)
{
    addProbeData(install.path());
    const QString display = install.filePath(QStringLiteral("pelloria-display"));
    ASSERT_TRUE(QFile::copy(kBinDir + "/pelloria-display", display));
    enum class Moment { folderMade, displayRunning, displayConnected, windowClosed };
    const std::pair<Moment, const char*> moments[] = {{Moment::folderMade, "the socket folder just made"},
                                                      {Moment::displayRunning, "the display's process running"},
                                                      {Moment::displayConnected, "the display connected"}};
    struct Case
    {
        std::string what;
        Moment moment;
        int signal;  // 0: the window closes
    };
    std::vector<Case> cases;
    for (const auto& [moment, when] : moments)
        for (const int signal : host::platform::endingSignals())
            cases.push_back({"SIG" + std::string(sigabbrev_np(signal)) + " with " + when, moment, signal});
    cases.push_back({"the window closed", Moment::windowClosed, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        DisplayFolderWatch watch(temporary.path());
        ASSERT_TRUE(watch.isValid());
        QProcess program;
        program.setProgram(this->program());
        program.setWorkingDirectory(install.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("ZARVEK_HOST_PROBE_REPORT"), report());
        environment.insert(QStringLiteral("ZARVEK_CUSTOMER_DISPLAY"), QStringLiteral("1"));
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        if (c.signal != 0) environment.insert(QStringLiteral("ZARVEK_HOST_PROBE_STAY"), QStringLiteral("1"));
        program.setProcessEnvironment(environment);
        // Started as a session starts it, whatever this test was started
        // with: a job a shell runs in the background ignores SIGINT, and the
        // program keeps a signal ignored that it was started ignoring.
        const std::span<const int> ending = host::platform::endingSignals();
        program.setChildProcessModifier([ending] {
            for (const int signal : ending) ::signal(signal, SIG_DFL);
        });
        program.start();
        ASSERT_TRUE(program.waitForStarted());

        if (c.moment == Moment::folderMade) {
            ASSERT_TRUE(watch.waitForFolder(kWaitLimit)) << "the socket folder was never made";
        } else if (c.moment != Moment::windowClosed) {
            ASSERT_TRUE(waitUntil(
                [&] {
                    const QStringList folders = displayFolders(temporary.path());
                    if (folders.size() != 1 || childrenRunning(program.processId(), display).isEmpty()) return false;
                    return c.moment != Moment::displayConnected ||
                           displayConnected(QDir(temporary.path()).filePath(folders.front()));
                },
                kWaitLimit, "the customer display's start"));
        }
        if (c.signal != 0) ::kill(static_cast<pid_t>(program.processId()), c.signal);
        ASSERT_TRUE(program.waitForFinished(int(std::chrono::milliseconds(kWaitLimit).count())))
            << program.readAllStandardError().toStdString();
        if (c.signal != 0) {
            EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
            EXPECT_EQ(program.exitCode(), c.signal);
        } else {
            EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        }
        EXPECT_TRUE(
            waitUntil([&] { return processesOf(display).isEmpty(); }, kWaitLimit, "the customer display's end"));
        EXPECT_TRUE(displayFolders(temporary.path()).isEmpty())
            << "left behind: " << displayFolders(temporary.path()).join(QStringLiteral(", ")).toStdString();
    }
}

}  // namespace
