/*
 * Requests verification codes and blocks further requests while a count-down runs. A successful
 * requestCode calls startCountTimer, and from there tick arms one single-shot timer after another
 * until countDown is 0. countDown alone decides whether a request may go out and which caption the
 * button shows.
 */
#include "routes/account/service/verify_code_count_down.h"

#include "framework/clock.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "http/http_answer.h"
#include "routes/account/service/account_service.h"

const QString VerifyCodeCountDown::kDeviceModel = QStringLiteral("PLUMEX");

VerifyCodeCountDown::VerifyCodeCountDown(QObject* parent) : QObject(parent) {}

VerifyCodeCountDown::~VerifyCodeCountDown()
{
    if (m_timer) m_timer->cancel();
}

void VerifyCodeCountDown::startCountTimer()
{
    // An old timer left running would tick beside the new one and count two seconds at a time.
    if (m_timer) m_timer->cancel();
    countDown.set(kSeconds);
    m_timer = Clock::instance().singleShot(kTickMs, this, [this] { tick(); });
}

void VerifyCodeCountDown::tick()
{
    const int left = countDown.peek() - 1;
    countDown.set(left > 0 ? left : 0);
    // At 1 the next value is 0, so no timer follows and the request is open again.
    if (left > 0) {
        m_timer = Clock::instance().singleShot(kTickMs, this, [this] { tick(); });
    } else {
        m_timer.reset();
    }
}

void VerifyCodeCountDown::cancel()
{
    if (m_timer) {
        m_timer->cancel();
        m_timer.reset();
    }
    countDown.set(0);
}

QString VerifyCodeCountDown::caption() const
{
    const int left = countDown.value();
    if (left <= 0) return trKey(QStringLiteral("str_hqyzm"));
    return trArgs(QStringLiteral("str_mhkcf"), {QString::number(left)});
}

void VerifyCodeCountDown::requestCode(const QString& mobile, int type, const CommonLoadingProxy& proxy)
{
    if (isRunning()) return;
    proxy.showLoading();
    // The proxy is captured by copy because the answer comes after this call has returned.
    QCoro::connect(answerOf(AccountService::requestVerifyCode(mobile, type, kDeviceModel)), this,
                   [this, proxy](const HttpAnswer& answer) {
                       proxy.hideLoading();
                       if (answer.error) {
                           ToastMan::show(answer.error->message);
                           return;
                       }
                       ToastMan::show(trKey(QStringLiteral("str_fsyzmcg")));
                       startCountTimer();
                   });
}
