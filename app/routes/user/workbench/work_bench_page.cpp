#include "routes/user/workbench/work_bench_page.h"

#include <QWidget>

BaseWidgetState* WorkBenchPage::getState()
{
    return new _WorkBenchPageState();
}

QWidget* _WorkBenchPageState::buildContentWidget(QWidget*)
{
    return new QWidget();
}
