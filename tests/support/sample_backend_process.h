#pragma once
// The sample shop program (zarvek-sample-backend) started for a test on a free
// loopback port with the fixtures of tests/support/fixtures, or of a folder the
// test made; stopped with the object.

#include <QProcess>
#include <QString>

class SampleBackendProcess
{
public:
    // The moment the tests pin the station's clock to (the settlement and order
    // tests): the back end's clock stands there too, so its sample history and
    // its tables' times read the same at every run.
    static constexpr const char* kTestClock = "2026-03-05 14:07:09";

    // Serving when the constructor returns (or throws); `now` empty: the back end's clock runs from its start;
    // no folder: tests/support/fixtures; `keepFile`: the file the stations' settings are kept in across
    // restarts (--keep), none by default.
    explicit SampleBackendProcess(const QString& now = QString::fromLatin1(kTestClock),
                                  const QString& fixturesDir = QString(), const QString& keepFile = QString());
    ~SampleBackendProcess();
    SampleBackendProcess(const SampleBackendProcess&) = delete;
    SampleBackendProcess& operator=(const SampleBackendProcess&) = delete;

    int port() const { return m_port; }
    QString baseUrl() const;  // "http://127.0.0.1:<port>/"

    // The session token the sample back end gives the account of this user id.
    static QString tokenOf(int userId);

private:
    QProcess m_process;
    int m_port = 0;
};
