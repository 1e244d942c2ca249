#include "routes/user/service/back_stage_service.h"

#include <QDesktopServices>
#include <QHostAddress>

#include "http/http_manager.h"
#include "utils/log_util.h"

const QString BackStageService::kAutoLoginFragment = QStringLiteral("#/login?auto=station");

std::function<bool(const QUrl&)> BackStageService::launcher = [](const QUrl& url) {
    return QDesktopServices::openUrl(url);
};

QString BackStageService::getBackStageUrl()
{
    // The back office is served on the back end's own host.
    QString current = HttpManager::instance().baseUrl();
    QUrl base(current.isEmpty() ? HttpManager::configuredBaseUrl() : current);
    QUrl office;
    office.setScheme(base.scheme().isEmpty() ? QStringLiteral("https") : base.scheme());
    office.setHost(base.host());
    if (base.port() > 0) office.setPort(base.port());
    office.setPath(QStringLiteral("/admin/"));
    return office.toString() + kAutoLoginFragment;
}

bool BackStageService::canLaunch(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty()) return false;
    // Only the web: the address is built from the stored back-end address,
    // which must not make the station open a local file or program.
    if (url.scheme() == QLatin1String("https")) return true;
    const QHostAddress host(url.host());
    return url.scheme() == QLatin1String("http") && (host.isLoopback() || url.host() == QLatin1String("localhost"));
}

void BackStageService::openBackStage()
{
    QString address = getBackStageUrl();
    if (address.endsWith(kAutoLoginFragment)) address.chop(kAutoLoginFragment.size());
    const QUrl url(address);
    if (!canLaunch(url)) {
        MLog::d(QStringLiteral("后台地址无法打开"));
        return;
    }
    if (launcher) launcher(url);
}
