/*
 * Answers permission checks through one replaceable platform layer, with a desktop default that
 * grants every request. The current status is asked first, and a request is made only when it is
 * not yet granted.
 */
#include "common/promission_handler.h"

namespace {

class DesktopPermissionPlatform : public PermissionPlatform
{
public:
    PermissionStatus status(PermissionKind) override { return PermissionStatus::granted; }
    QCoro::Task<PermissionStatus> request(PermissionKind) override { co_return PermissionStatus::granted; }
};

// Not owned: an installed layer must outlive its use, including a request still awaited. Null
// selects the desktop default.
PermissionPlatform* installedPlatform = nullptr;

PermissionPlatform& platform()
{
    static DesktopPermissionPlatform desktop;
    return installedPlatform ? *installedPlatform : desktop;
}

}  // namespace

void PermissionHandler::setPlatform(PermissionPlatform* platformLayer)
{
    installedPlatform = platformLayer;
}

QCoro::Task<bool> PermissionHandler::checklocationPmission()
{
    return check(PermissionKind::location);
}

QCoro::Task<bool> PermissionHandler::checklocationWhenInUsePmission()
{
    return check(PermissionKind::locationWhenInUse);
}

QCoro::Task<bool> PermissionHandler::check(PermissionKind kind)
{
    if (platform().status(kind) == PermissionStatus::granted) co_return true;
    const PermissionStatus answer = co_await platform().request(kind);
    co_return answer == PermissionStatus::granted;
}
