// A page with a title bar: a back row at the left, the title centred and an
// optional part at the right, above the page's body.
#ifndef ZARVEK_BASE_TITLE_PAGE_H
#define ZARVEK_BASE_TITLE_PAGE_H

#include "routes/base/base_page.h"

class BaseTitlePageState : public BasePageState
{
    Q_OBJECT
public:
    static constexpr double kTitleBarHeight = 80;
    static constexpr QRgb kTitleColour = 0xFF333333;
    static constexpr QRgb kBackColour = 0xFF2C2D33;

    QWidget* build() override;

    virtual QWidget* buildContentWidget(QWidget* context) = 0;
    virtual QString buildTitleString() = 0;
    virtual QColor titleBarBackgroundColor() const { return QColor::fromRgba(kDefaultBackground); }
    virtual QColor customContentBackgroundColor() const { return QColor::fromRgba(kDefaultBackground); }
    virtual bool isHideBackWidget() const { return false; }
    // The right-hand part of the title bar; none by default.
    virtual QWidget* buildTitleBarRightWidget() { return nullptr; }
    // The back row's action: closes the top route of the application navigator.
    virtual void onBack();
    // A tap that no control takes: hides the on-screen keyboard.
    virtual void onClicked();
};

class BaseTitlePage : public BaseWidget
{
    Q_OBJECT
public:
    using BaseWidget::BaseWidget;
};

#endif
