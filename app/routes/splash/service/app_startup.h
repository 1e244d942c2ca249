// The program's start-up, apart from the page that shows its progress: the
// foundation services in a fixed order (log, preference store, back-end
// client, device identifier, record store), the check of the stored session
// against the back end of this run, and the session's resumption.
#ifndef ZARVEK_APP_STARTUP_H
#define ZARVEK_APP_STARTUP_H

#include <QObject>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

class AppStartup : public QObject
{
    Q_OBJECT
public:
    explicit AppStartup(QObject* parent = nullptr) : QObject(parent) {}

    // Runs the steps not done yet. The message of the step that failed (it
    // runs again on the next call, the ones before it do not); none when all
    // are done, or when the start-up was dropped meanwhile.
    QCoro::Task<std::optional<QString>> run();

    // The back end of this run, once the client is set up.
    const QString& baseUrl() const { return m_baseUrl; }
    // Whether the stored session's back end differs from this run's; this
    // run's is stored.
    bool checkEnvironmentChanged();
    static bool checkUserLogin();
    static QString initDeviceInfo();
    static void checkDeviceIdChange(const QString& deviceId);
    // The stored session goes on: the back-end client gets its cookies.
    static void resumeSession();

private:
    QCoro::Task<> _runSteps();
    QCoro::Task<> _stepsAfterStore();

    int m_completedSteps = 0;
    QString m_baseUrl;
};

#endif
