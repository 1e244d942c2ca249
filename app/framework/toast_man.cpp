/*
 * Hands messages to the current overlay presenter and turns errors into text; with no presenter a
 * message is dropped silently.
 */
#include "framework/toast_man.h"

#include "framework/overlay_presenter.h"
#include "framework/translations.h"

#if __has_include("http/http_error.h")
#include "http/http_error.h"
#define ZARVEK_HAS_HTTP_ERROR 1
#endif

void ToastMan::show(const std::optional<QString>& text)
{
    if (auto* presenter = OverlayPresenter::current()) presenter->showToast(text.value_or(QString()));
}

void ToastMan::showErrorMessage(const std::exception& error)
{
#ifdef ZARVEK_HAS_HTTP_ERROR
    // An HttpError shows its own message; other exceptions, and builds without that header, end at
    // the general text.
    if (const auto* httpError = dynamic_cast<const HttpError*>(&error)) {
        show(httpError->message);
        return;
    }
#else
    (void)error;
#endif
    show(trKey(QStringLiteral("str_qingqiushibai")));
}

void ToastMan::showErrorMessage(std::exception_ptr error)
{
    try {
        // Rethrowing recovers the type of the stored exception. A null pointer skips it and, like
        // a thrown value that is no std::exception, ends at the general text below.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        showErrorMessage(e);
        return;
    } catch (...) {
    }
    show(trKey(QStringLiteral("str_qingqiushibai")));
}

void ToastMan::nameUntakenCode(const QString& code, const QString& why)
{
    if (auto* presenter = OverlayPresenter::current()) presenter->nameUntakenCode(code, why);
}

void ToastMan::showToast(const std::optional<QString>&)
{
    // No native toast service on this platform: the request finds no receiver.
}
