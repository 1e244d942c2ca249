/*
 * Runs an app in one call: starts the toolkit, resolves the app library's entry, calls it with the
 * route, and enters the event loop only if it returned 0.
 */
#include "engine/engine_api.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>

using AppEntry = int (*)(const char* route);

int ZvEngineRun(const char* data_folder, const char* route, int argc, const char** argv)
{
    // QApplication keeps referring to these, so they are static.
    static int qtArgc = 1;
    static char programName[] = "pelloria";
    static char* qtArgv[] = {programName, nullptr};
    (void)argc;
    (void)argv;
    QApplication application(qtArgc, qtArgv);

    QLibrary appLibrary(QDir(QString::fromUtf8(data_folder)).filePath(QStringLiteral("app")));
    auto entry = reinterpret_cast<AppEntry>(appLibrary.resolve("ZarvekAppMain"));
    if (!entry) {
        qWarning().noquote() << "engine: cannot load app:" << appLibrary.errorString();
        return 1;
    }
    if (entry(route) != 0) return 1;
    return QApplication::exec();
}
