#include "routes/setting/upgrade/app_release_service.h"

#include <optional>

#include "framework/completer.h"
#include "http/http_error.h"
#include "http/http_manager.h"

namespace {
// This program among the maker's apps, and the platform it runs on.
constexpr int kAppType = 4;
constexpr int kSystemType = 7;
}  // namespace

QCoro::Task<jsonmap::Json> AppReleaseService::queryLastRelease()
{
    return HttpManager::instance().getAsync<jsonmap::Json>(
        QString(), QString::fromLatin1(kReleasePath),
        jsonmap::Json{{"appType", kAppType}, {"systemType", kSystemType}});
}

QCoro::Task<> AppReleaseService::downloadInstaller(QString address, QString savePath,
                                                   std::function<void(qint64 received, qint64 total)> onProgress)
{
    // The client answers a download through one of its two callbacks (a
    // download has no cancel tag, so nothing cancels it on the way).
    Completer<std::optional<HttpError>> ended;
    HttpManager::instance().download(
        address, savePath, std::move(onProgress), [ended](const QString&) mutable { ended.complete(std::nullopt); },
        [ended](const HttpError& error) mutable { ended.complete(error); });
    const std::optional<HttpError> failure = co_await ended;
    if (failure) throw *failure;
}
