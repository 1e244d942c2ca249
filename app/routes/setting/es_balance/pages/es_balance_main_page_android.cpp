#include "routes/setting/es_balance/pages/es_balance_main_page_android.h"

#include <QWidget>

BaseWidgetState* EsBalanceMainPageAndroid::getState()
{
    return new _EsBalanceMainPageAndroidState();
}

QWidget* _EsBalanceMainPageAndroidState::buildContentWidget(QWidget*)
{
    // Nothing above the background the base page fills.
    return new QWidget();
}
