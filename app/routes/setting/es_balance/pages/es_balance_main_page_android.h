#pragma once
// The page of the settings hub's hidden AI recognition item: the recognition
// runs on a native side this station does not have, so the page shows only
// the page background.

#include "routes/base/base_no_title_page.h"

class EsBalanceMainPageAndroid : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit EsBalanceMainPageAndroid(QWidget* parent = nullptr) : BaseNoTitlePage(parent)
    {
        setObjectName("EsBalanceMainPageAndroid");
    }
    BaseWidgetState* getState() override;
};

class _EsBalanceMainPageAndroidState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    QWidget* buildContentWidget(QWidget* context) override;
};
