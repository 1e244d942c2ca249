#pragma once
// The show and hide actions of a page's loading overlay, handed to a service
// so that the service never needs the page itself.
#include <functional>
#include <utility>

class CommonLoadingProxy
{
public:
    CommonLoadingProxy() = default;
    CommonLoadingProxy(std::function<void()> showAction, std::function<void()> hideAction)
        : m_show(std::move(showAction)), m_hide(std::move(hideAction))
    {
    }

    void showLoading() const
    {
        if (m_show) m_show();
    }
    void hideLoading() const
    {
        if (m_hide) m_hide();
    }

private:
    std::function<void()> m_show;
    std::function<void()> m_hide;
};
