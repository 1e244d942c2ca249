#pragma once
// The price-label printing page of the settings hub (stack 3001): the label
// printer, the designs with the one printed with, the goods to print (all, of
// chosen categories, or picked one by one), the copies and the print button.
// It draws and forwards taps; PriceLabelPrinterController holds and loads the
// data. It pushes the label designer for a new or an edited design.

#include "routes/base/base_title_page.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

class PriceLabelPrinterController;
class UsbAdapter;

class PriceLabelPrinterPage : public BaseTitlePage
{
    Q_OBJECT
public:
    explicit PriceLabelPrinterPage(QWidget* parent = nullptr) : BaseTitlePage(parent)
    {
        setObjectName("PriceLabelPrinterPage");
    }
    BaseWidgetState* getState() override;
};

class _PriceLabelPrinterPageState : public BaseTitlePageState
{
    Q_OBJECT
public:
    void initState() override;
    void dispose() override;
    QString buildTitleString() override;
    bool isHideBackWidget() const override { return true; }
    QWidget* buildTitleBarRightWidget() override;
    QWidget* buildContentWidget(QWidget* context) override;

    void chooseDevice();
    void tapDesign(int index);
    void newDesign();
    void editDesign(int index);
    void tapScope(int code);
    QCoro::Task<> _printConfirm();

    QPointer<PriceLabelPrinterController> controller;

private:
    QWidget* buildPrinterRow();
    QWidget* buildDesignGrid();
    QWidget* buildScopeCard();
    QWidget* buildBottomRow();
    void openDesigner(int index);
    int m_scrollY = 0;
};
