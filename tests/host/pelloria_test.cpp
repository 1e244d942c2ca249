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
#include "support/event_wait.h"
#include "support/test_paths.h"

#include <csignal>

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

// The processes whose parent is `parent` and whose program is `program`.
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
        if (rest.size() < 2 || rest[0] == "Z" || rest[1].toLongLong() != parent) continue;
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == program) children.append(pid);
    }
    return children;
}

bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

// The customer display's socket folders in `temporary`.
QStringList displayFolders(const QString& temporary)
{
    return QDir(temporary).entryList({QStringLiteral("zarvek-display-*")}, QDir::Dirs | QDir::Hidden);
}

// However the program ends (a signal from the session, a terminal or a
// script, or its window closed), the customer display goes with it and its
// socket folder is gone from the temporary directory; ended by a signal, the
// program ends by that signal once it let go.
TEST_F(Pelloria, TheCustomerDisplayAndItsSocketFolderEndWithTheProgram)
{
    addProbeData(install.path());
    const QString display = install.filePath(QStringLiteral("pelloria-display"));
    ASSERT_TRUE(QFile::copy(kBinDir + "/pelloria-display", display));
    const struct
    {
        const char* what;
        int signal;  // 0: the window closes
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"the window closed", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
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
        program.start();
        ASSERT_TRUE(program.waitForStarted());

        qint64 displayPid = 0;
        if (c.signal != 0) {
            ASSERT_TRUE(waitUntil(
                [&] {
                    const QList<qint64> running = childrenRunning(program.processId(), display);
                    displayPid = running.isEmpty() ? 0 : running.front();
                    return displayPid != 0 && displayFolders(temporary.path()).size() == 1;
                },
                std::chrono::seconds(30), "the customer display's start"));
            ::kill(static_cast<pid_t>(program.processId()), c.signal);
        }
        ASSERT_TRUE(program.waitForFinished(30000)) << program.readAllStandardError().toStdString();
        if (c.signal != 0) {
            EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
            EXPECT_EQ(program.exitCode(), c.signal);
            EXPECT_TRUE(waitUntil([&] { return processGone(displayPid); }, std::chrono::seconds(10),
                                  "the customer display's end"));
        } else {
            EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        }
        EXPECT_TRUE(displayFolders(temporary.path()).isEmpty())
            << "left behind: " << displayFolders(temporary.path()).join(QStringLiteral(", ")).toStdString();
    }
}

}  // namespace
