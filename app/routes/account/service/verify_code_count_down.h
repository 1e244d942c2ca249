#pragma once
// A page's verification-code request with its resend count-down: after a code
// was sent the page waits a minute before the next one can be asked for.

#include <QObject>
#include <QString>

#include <memory>

#include "framework/common_loading_proxy.h"
#include "framework/rx.h"

class ClockTimer;

class VerifyCodeCountDown : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSeconds = 60;
    static constexpr int kTickMs = 1000;
    // The device model the back end expects with every code request.
    static const QString kDeviceModel;

    explicit VerifyCodeCountDown(QObject* parent = nullptr);
    ~VerifyCodeCountDown() override;

    // Seconds left before a new code can be asked for; 0 while none runs.
    Rx<int> countDown{0};

    bool isRunning() const { return countDown.peek() > 0; }
    // Starts the count-down at 60; one second less per tick, ending at 0.
    void startCountTimer();
    // Stops a running count-down and sets it to 0.
    void cancel();
    // The get-code caption for the current value; a build reading it follows it.
    QString caption() const;

    // POST "api/captcha" with `mobile`, `type` and the device model in the query.
    // Refused while a count-down runs. Success starts the count-down; a failure
    // shows the back end's message and leaves the count-down at 0.
    void requestCode(const QString& mobile, int type, const CommonLoadingProxy& proxy);

private:
    void tick();
    std::unique_ptr<ClockTimer> m_timer;
};
