#pragma once
// Ends the cashier's session away from the work bench: after the account's
// phone number changed (log out only) and from the user centre's unbind button
// (log out and release the station from its shop). It closes the shift on the
// back end, logs the account out, unbinds the station when asked, clears the
// local session and leaves the login page as the only page.
//
// One run per object: the caller creates it after its own confirmation and
// starts it with _queryHandOverInfo(); the object deletes itself when the run
// ends, whether it reached the login page or stopped at a failure (a toast of
// the back end's message; nothing after the failed step happens).

#include <QObject>

#include <functional>

#include "eventbus/event_bus.h"
#include "framework/common_loading_proxy.h"
#include "models/json_mapping.h"

class HttpError;

class CommonLogoutAndUnbindService : public QObject
{
    Q_OBJECT
public:
    CommonLogoutAndUnbindService(CommonLoadingProxy loadingProxy, bool isUnbind);
    ~CommonLogoutAndUnbindService() override;

    // Starts the run at the shift check.
    void _queryHandOverInfo();

    // Replaces every page of the window by the login page. The drawing side
    // installs it (the pages live there); without one the run ends after the
    // session is cleared.
    static void setLoginNavigation(std::function<void()> navigation);
    static bool hasLoginNavigation() { return static_cast<bool>(_loginNavigation); }

private:
    void _handoverLogout();
    void _accountLogout();
    void _unbindDeviceWithShop();
    void _clearCacheData();
    void _navigation();
    void _showLoading();
    void _hideLoading();

    // Sends one step's request around the overlay; `next` runs on success.
    void _send(const char* method, const QString& path, const QString& step, std::function<void()> next,
               jsonmap::Json params = nullptr, jsonmap::Json body = nullptr);
    // The request failed: overlay away, the message shown, the run over.
    void _stopWith(const HttpError& error, const QString& step);
    // Ends the run once: no more events, the object deleted.
    void _finish();

    CommonLoadingProxy m_loadingProxy;
    bool m_isUnbind;
    bool m_finished = false;
    EventSubscription m_unauthorizedSubscription;

    static std::function<void()> _loginNavigation;
};
