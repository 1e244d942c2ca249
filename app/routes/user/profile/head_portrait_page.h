#pragma once
// The user centre's portrait page: the current portrait and a button that
// chooses a picture, uploads it and makes it the account's portrait.

#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

#include "models/account_model.h"
#include "routes/base/base_title_page.h"

class HeadPortraitPage : public BaseTitlePage
{
    Q_OBJECT
public:
    explicit HeadPortraitPage(QWidget* parent = nullptr) : BaseTitlePage(parent)
    {
        setObjectName(QStringLiteral("HeadPortraitPage"));
    }
    BaseWidgetState* getState() override;
};

class _HeadPortraitPageState : public BaseTitlePageState
{
    Q_OBJECT
public:
    // Taken from the user centre when the page opens; none before its first load.
    std::optional<AccountInfoModel> account;
    // The address of the portrait shown.
    QString headImageUrl;

    void initState() override;
    QString buildTitleString() override;
    // The page opens first in the user centre's pane: nothing to go back to.
    bool isHideBackWidget() const override { return true; }
    QWidget* buildContentWidget(QWidget* context) override;

    void pickerImage();
    void submit(const QString& url);
};
