/*
 * Pairs each page with a state: the page carries the scale's configuration to the shared upload
 * base, and its getState makes the state that does the work. The goods state only supplies
 * startUpload and leaves the rest to its base, while the hot key and label states build their own
 * title, content and upload.
 */
#pragma once
// The upload pages of a DaHua scale: its weighed goods as PLU records, its
// hot keys, and the label format of the chosen type.

#include "models/es_balance_configuration.h"
#include "routes/setting/es_balance/pages/es_balance_upload_page.h"

#include <vector>

class DaHuaUploadGoodsPage : public EsBalanceUploadPage
{
    Q_OBJECT
public:
    explicit DaHuaUploadGoodsPage(EsBalanceConfiguration configuration, QWidget* parent = nullptr)
        : EsBalanceUploadPage(std::move(configuration), parent)
    {
        setObjectName("DaHuaUploadGoodsPage");
    }
    BaseWidgetState* getState() override;
};

class _DaHuaUploadGoodsPageState : public _EsBalanceUploadGoodsPageState
{
    Q_OBJECT
protected:
    void startUpload() override;
};

class DaHuaUploadHotKeyPage : public EsBalanceUploadPage
{
    Q_OBJECT
public:
    explicit DaHuaUploadHotKeyPage(EsBalanceConfiguration configuration, QWidget* parent = nullptr)
        : EsBalanceUploadPage(std::move(configuration), parent)
    {
        setObjectName("DaHuaUploadHotKeyPage");
    }
    BaseWidgetState* getState() override;
};

class _DaHuaUploadHotKeyPageState : public _EsBalanceUploadPageState
{
    Q_OBJECT
public:
    // Empty until queryHotKeys succeeds, and emptied again when a later query fails. The table and
    // the upload both read it.
    std::vector<WeightGoodsHotkeyModel> hotKeys;

    void onBuildFinish() override;
    QString buildTitleString() override;
    QWidget* buildContentWidget(QWidget* context) override;

    void queryHotKeys();
    void uploadHotKey();
};

class DaHuaUploadLabelPage : public EsBalanceUploadPage
{
    Q_OBJECT
public:
    explicit DaHuaUploadLabelPage(EsBalanceConfiguration configuration, QWidget* parent = nullptr)
        : EsBalanceUploadPage(std::move(configuration), parent)
    {
        setObjectName("DaHuaUploadLabelPage");
    }
    BaseWidgetState* getState() override;
};

class _DaHuaUploadLabelPageState : public _EsBalanceUploadPageState
{
    Q_OBJECT
public:
    // Holds 1 or 2, as set by the two rows of the page; it starts at 1, so an upload without a
    // choice sends the first type.
    int labelType = 1;

    QString buildTitleString() override;
    QWidget* buildContentWidget(QWidget* context) override;

    void chooseType(int type);
    void uploadLabel();
};
