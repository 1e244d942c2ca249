/*
 * Keeps the names of the installed interfaces; a name noted again is first removed, so it stands
 * once, at the end.
 */
#include "framework/installed.h"

namespace {
QStringList& installedInterfaceNames()
{
    static QStringList names;
    return names;
}
}  // namespace

QStringList InstalledInterfaces::names()
{
    return installedInterfaceNames();
}

void InstalledInterfaces::note(const char* name, bool installed)
{
    QStringList& names = installedInterfaceNames();
    const QString text = QString::fromLatin1(name);
    names.removeAll(text);
    if (installed) names.append(text);
}
