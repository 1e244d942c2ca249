// A page without a title bar whose state survives while it is hidden: the home
// page and its tab pages, created once and removed only with their parent.
#ifndef ZARVEK_BASE_KEEP_ALIVE_WITH_NO_TITLE_PAGE_H
#define ZARVEK_BASE_KEEP_ALIVE_WITH_NO_TITLE_PAGE_H

#include "routes/base/base_page.h"

class BaseKeepAliveWithNoTitlePageState : public BasePageState
{
    Q_OBJECT
public:
    QWidget* build() override;

    virtual QWidget* buildContentWidget() = 0;
    virtual QColor customContentBackgroundColor() const { return QColor::fromRgba(kDefaultBackground); }
    // Always: a hidden tab keeps its state, its input and its timers.
    bool wantKeepAlive() const { return true; }
};

class BaseKeepAliveWithNoTitlePage : public BaseWidget
{
    Q_OBJECT
public:
    using BaseWidget::BaseWidget;
};

#endif
