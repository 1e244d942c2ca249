#pragma once
// The back end's side of the program update: the latest release of this
// program and the download of its installer. Awaited calls; they fail with
// HttpError.

#include <QString>

#include <functional>
#include <qcoro/qcorotask.h>

#include "models/json_mapping.h"

class AppReleaseService
{
public:
    static constexpr const char* kReleasePath = "api/platform-server/platform/app/release/getLastAppRelease";

    // The latest release record, or null.
    static QCoro::Task<jsonmap::Json> queryLastRelease();
    // Writes the file at `address` to `savePath`; `onProgress` gets the bytes
    // received and the total (0 or less when unknown).
    static QCoro::Task<> downloadInstaller(QString address, QString savePath,
                                           std::function<void(qint64 received, qint64 total)> onProgress);
};
