#pragma once
// Ends the cashier's session away from the work bench: after the account's
// phone number changed (log out only) and from the user centre's unbind button
// (log out and release the station from its shop). It closes the shift on the
// back end, logs the account out, unbinds the station when asked, clears the
// local session and leaves the login page as the only page.
//
// One run per object: the caller creates it after its own confirmation and
// starts it with _queryHandOverInfo(); the steps run as one coroutine, and the
// object deletes itself when the run ends, whether it reached the login page
// or stopped at a failure (a toast of the back end's message; nothing after
// the failed step happens). An expired session fails its step the same way;
// the main page then ends the session itself.

#include <QObject>

#include <functional>
#include <qcoro/qcorotask.h>

#include "framework/common_loading_proxy.h"

class CommonLogoutAndUnbindService : public QObject
{
    Q_OBJECT
public:
    CommonLogoutAndUnbindService(CommonLoadingProxy loadingProxy, bool isUnbind);
    ~CommonLogoutAndUnbindService() override;

    // Starts the run at the shift check.
    void _queryHandOverInfo();

    // The close of the shift, then the log-out, each under the caller's
    // overlay; true when both succeeded. The work bench's hand-over shares it.
    static QCoro::Task<bool> closeShiftAndLogout(CommonLoadingProxy loadingProxy);
    // What follows a log-out the back end confirmed: the user's hang orders go,
    // the petty-cash flag is reset, the session ends and the login page
    // replaces every page.
    static void endSession();

private:
    // The requests in order; true when every one succeeded.
    static QCoro::Task<bool> _logout(CommonLoadingProxy loadingProxy, bool isUnbind);
    static void _clearCacheData();
    static void _navigation();

    CommonLoadingProxy m_loadingProxy;
    bool m_isUnbind;
};
