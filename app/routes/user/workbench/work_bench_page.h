#pragma once
// The first page of the user centre's right pane: the figures of the cashier's
// running shift at this station and the hand-over button that ends it. The
// figures load with the overlay after the first frame and again, silently,
// each time the page comes back fully into view. The page is built with the
// home page, behind another tab: figures loaded then are older than the sales
// made since, so its first full view loads them again, with the overlay.

#include <QPointer>

#include "routes/base/base_no_title_page.h"

class WorkBenchController;

class WorkBenchPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit WorkBenchPage(QWidget* parent = nullptr) : BaseNoTitlePage(parent) { setObjectName("WorkBenchPage"); }
    BaseWidgetState* getState() override;
};

class _WorkBenchPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    // The page's own; it goes with the page.
    QPointer<WorkBenchController> controller;
    // Until the first report of the page's visibility: the first load is the
    // one started after the first frame.
    bool isFirstVisible = true;
    // The figures last asked for were asked for while the page was out of
    // view: sales may have ended since, and the first view asks again.
    bool askedOutOfView = false;

    void initState() override;
    void onBuildFinish() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return QColor(0xFFF5F6FA); }

    void queryHandOverInfo(bool showProgress = false);
    void onVisibilityChanged(double visibleFraction);
    void onVisible();
    void onInVisible() {}
    // The hand-over button: the carts must be empty and the cashier must confirm.
    void logout();

private:
    QWidget* buildTitle();
    QWidget* buildFigures();
    QWidget* buildGreetingCard();
    QWidget* buildTakingsCard();
    QWidget* buildOverviewCard();
    QWidget* buildHandOverButton();

    double m_lastVisibleFraction = -1;
};
