// The running program's name, version and build number, as the host program's
// version data gives them (product version "1.0.1+2": version 1.0.1, build 2).
#ifndef ZARVEK_PACKAGE_INFO_H
#define ZARVEK_PACKAGE_INFO_H

#include <QString>

#include <optional>

class PackageInfo
{
public:
    QString appName;
    QString version;
    QString buildNumber;

    // The running program's package information.
    static PackageInfo fromPlatform();

    // Splits a product version at its "+" into version and build number.
    static PackageInfo fromProductVersion(const QString& appName, const QString& productVersion);

    // Tests stand in for a host program that has no version data of its own.
    static void setOverride(std::optional<PackageInfo> info);
};

#endif
