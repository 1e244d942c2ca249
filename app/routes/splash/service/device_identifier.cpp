/*
 * Derives the station's id from the system's machine id or, when no file gives one, from a random
 * identifier kept in the preference store. That store must therefore be open before
 * platformDeviceId is called.
 */
#include "routes/splash/service/device_identifier.h"

#include "utils/sp_util.h"
#include "utils/string_util.h"

#include <QFile>
#include <QUuid>

namespace {

QStringList& files()
{
    static QStringList list{QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")};
    return list;
}

QString machineId()
{
    // A file that cannot be opened or holds only white space is passed over for the next one.
    // Trimming matters because a trailing line break would change the digest.
    for (const QString& path : files()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString id = QString::fromLatin1(file.read(256)).trimmed();
        if (!id.isEmpty()) return id;
    }
    return {};
}

}  // namespace

QString DeviceIdentifier::platformDeviceId()
{
    const QString id = machineId();
    if (!id.isEmpty()) return id;
    const QString key = QString::fromLatin1(kGeneratedIdKey);
    const auto stored = SpUtil::getString(key);
    if (stored && !stored->isEmpty()) return *stored;
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    SpUtil::putString(key, made);
    return made;
}

QString DeviceIdentifier::stationDeviceId(const QString& platformId)
{
    // An empty identifier is not hashed, since that would give unrelated stations the same id.
    return platformId.isEmpty() ? platformId : StringUtil::string2Md5Bit24(platformId);
}

QStringList DeviceIdentifier::machineIdFiles()
{
    return files();
}

void DeviceIdentifier::setMachineIdFiles(QStringList list)
{
    files() = std::move(list);
}
