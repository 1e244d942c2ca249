// The host program as a user starts it: a copy of pelloria beside its
// libraries, with or without a data folder.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "support/test_paths.h"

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

}  // namespace
