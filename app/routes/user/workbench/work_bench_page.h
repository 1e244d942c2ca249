#pragma once
// The first page of the user centre's right pane. The shift figures and the
// hand-over are not part of the program yet; until then it is an empty pane.

#include "routes/base/base_no_title_page.h"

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
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return Qt::white; }
};
