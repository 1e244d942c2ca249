#pragma once
// The location permissions that the shop creation page asks for. A desktop
// station has no permission service of its own: the platform layer below
// grants both; another platform layer (or a test) can be installed.

#include <functional>
#include <qcoro/qcorotask.h>

enum class PermissionKind { location, locationWhenInUse };
enum class PermissionStatus { granted, denied, restricted, permanentlyDenied };

// The platform's permission service.
class PermissionPlatform
{
public:
    virtual ~PermissionPlatform() = default;
    virtual PermissionStatus status(PermissionKind kind) = 0;
    // Asks the user; yields the status after the answer.
    virtual QCoro::Task<PermissionStatus> request(PermissionKind kind) = 0;
};

class PermissionHandler
{
public:
    // True when the permission is granted, asking the user first when it is not yet.
    static QCoro::Task<bool> checklocationPmission();
    static QCoro::Task<bool> checklocationWhenInUsePmission();

    // Installs the platform layer (nullptr: the desktop's, which grants all).
    static void setPlatform(PermissionPlatform* platform);

private:
    static QCoro::Task<bool> check(PermissionKind kind);
};
