// The station's device identifier as the platform gives it: the system's
// machine id. A system without one gets an identifier made once and kept in the
// preference store, so that the station keeps its device id across starts.
#ifndef ZARVEK_DEVICE_IDENTIFIER_H
#define ZARVEK_DEVICE_IDENTIFIER_H

#include <QString>
#include <QStringList>

class DeviceIdentifier
{
public:
    // The preference under which a made identifier is kept.
    static constexpr const char* kGeneratedIdKey = "generatedDeviceIdentifier";

    // The platform's device identifier; never empty once the preference store is open.
    static QString platformDeviceId();

    // The station's device id made from a platform identifier: the last 24 of the
    // 32 hexadecimal digits of its MD5 digest; an empty identifier stays empty.
    static QString stationDeviceId(const QString& platformId);

    // The files read for the machine id, first readable one wins.
    static QStringList machineIdFiles();
    static void setMachineIdFiles(QStringList files);
};

#endif
