/*
 * Runs the sample shop back end as a child process for as long as the object lives. The
 * constructor picks a port, starts the program and gathers its output until it says it is serving;
 * the destructor kills it and waits for it to exit.
 */
#include "support/sample_backend_process.h"

#include "support/event_wait.h"
#include "support/scripted_server.h"

#include <QStringList>

#include <stdexcept>
#include "support/test_paths.h"

SampleBackendProcess::SampleBackendProcess(const QString& now, const QString& fixturesDir, const QString& keepFile)
    : m_port(ScriptedServer::unusedPort())
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--fixtures"),
                          fixturesDir.isEmpty() ? testFixturesDir() : fixturesDir};
    if (!now.isEmpty()) arguments << QStringLiteral("--now") << now;
    if (!keepFile.isEmpty()) arguments << QStringLiteral("--keep") << keepFile;
    m_process.start(testBinDir() + QStringLiteral("/zarvek-sample-backend"), arguments);
    if (!m_process.waitForStarted()) throw std::runtime_error("zarvek-sample-backend did not start");
    QByteArray output;
    const bool serving = holdsWithin(
        [&] {
            output += m_process.readAll();
            return output.contains("serving") || m_process.state() == QProcess::NotRunning;
        },
        kWaitLimit);
    // The wait also ends when the program has exited, so the word is looked for once more: a
    // program that stopped before serving gives an error that carries its output, error lines
    // included through the merged channels.
    if (!serving || !output.contains("serving"))
        throw std::runtime_error("zarvek-sample-backend is not serving: " + output.toStdString());
}

SampleBackendProcess::~SampleBackendProcess()
{
    m_process.kill();
    m_process.waitForFinished();
}

QString SampleBackendProcess::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

QString SampleBackendProcess::tokenOf(int userId)
{
    return QStringLiteral("sample-token-%1").arg(userId);
}
