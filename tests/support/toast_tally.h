#pragma once
// Counts the toasts of a window while they still show there: installed over
// the window's own presenter, it records each toast's text and passes every
// call on, so that a test sees the messages that one step showed one after
// another, not only the last one.

#include <QString>
#include <QStringList>

#include "framework/overlay_presenter.h"

class ToastTally : public OverlayPresenter
{
public:
    // `shown`: the window's presenter (OverlayPresenter::current() once the window is up).
    explicit ToastTally(OverlayPresenter* shown) : m_window(shown) { OverlayPresenter::install(this); }
    ~ToastTally() override { OverlayPresenter::remove(this); }
    ToastTally(const ToastTally&) = delete;
    ToastTally& operator=(const ToastTally&) = delete;

    void showToast(const QString& text) override
    {
        toasts << text;
        if (m_window) m_window->showToast(text);
    }
    void showLoading() override
    {
        if (m_window) m_window->showLoading();
    }
    void dismiss() override
    {
        if (m_window) m_window->dismiss();
    }
    void dismissLoading() override
    {
        if (m_window) m_window->dismissLoading();
    }
    // The lasting message that names a code is the window's own: passed on
    // as it is, not made a short toast, and not counted.
    void nameUntakenCode(const QString& code, const QString& why) override
    {
        if (m_window) m_window->nameUntakenCode(code, why);
    }

    QStringList toasts;

private:
    OverlayPresenter* m_window;
};
