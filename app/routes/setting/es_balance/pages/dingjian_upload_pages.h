/*
 * Each page passes its configuration on to the upload base and makes its own state in getState.
 * The goods state overrides only the start of the upload, whereas the label state also builds its
 * title and content.
 */
#pragma once
// The upload pages of a DingJian scale: its weighed goods, and one of the two
// fixed label formats.

#include "models/es_balance_configuration.h"
#include "routes/setting/es_balance/pages/es_balance_upload_page.h"

class DingJianUploadGoodsPage : public EsBalanceUploadPage
{
    Q_OBJECT
public:
    explicit DingJianUploadGoodsPage(EsBalanceConfiguration configuration, QWidget* parent = nullptr)
        : EsBalanceUploadPage(std::move(configuration), parent)
    {
        setObjectName("DingJianUploadGoodsPage");
    }
    BaseWidgetState* getState() override;
};

// Fills the one step the goods base leaves to a brand: turning goodsList into this scale's records
// and starting the transfer.
class _DingJianUploadGoodsPageState : public _EsBalanceUploadGoodsPageState
{
    Q_OBJECT
protected:
    void startUpload() override;
};

class DingJianUploadLabelPage : public EsBalanceUploadPage
{
    Q_OBJECT
public:
    explicit DingJianUploadLabelPage(EsBalanceConfiguration configuration, QWidget* parent = nullptr)
        : EsBalanceUploadPage(std::move(configuration), parent)
    {
        setObjectName("DingJianUploadLabelPage");
    }
    BaseWidgetState* getState() override;
};

class _DingJianUploadLabelPageState : public _EsBalanceUploadPageState
{
    Q_OBJECT
public:
    // Starts as false, so an upload without a choice sends the small format.
    bool large = false;  // 56 x 40 mm, else 40 x 30 mm

    QString buildTitleString() override;
    QWidget* buildContentWidget(QWidget* context) override;

    void chooseSize(bool large);
    void uploadLabel();
};
