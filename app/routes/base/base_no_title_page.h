// A page without a title bar; its body is filled with the page's background.
#ifndef ZARVEK_BASE_NO_TITLE_PAGE_H
#define ZARVEK_BASE_NO_TITLE_PAGE_H

#include "routes/base/base_page.h"

class BaseNoTitlePageState : public BasePageState
{
    Q_OBJECT
public:
    QWidget* build() override;

    virtual QWidget* buildContentWidget(QWidget* context) = 0;
    virtual QColor customContentBackgroundColor() const { return QColor::fromRgba(kDefaultBackground); }
    // Whether the body keeps clear of the window's top inset (none on a desktop).
    virtual bool isSafeAreaTop() const { return true; }
};

class BaseNoTitlePage : public BaseWidget
{
    Q_OBJECT
public:
    using BaseWidget::BaseWidget;
};

#endif
