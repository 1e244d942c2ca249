#pragma once
// What the upload pages of both brands share: the scale they upload to, the
// title bar with its back arrow, a body over a white bar with the page's one
// button, and the goods page's query and table. Each upload shows the loading
// overlay until the transfer's one callback hides it and says how it went.

#include "models/es_balance_configuration.h"
#include "models/goods_management_model.h"
#include "routes/base/base_title_page.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class EsBalanceUploadPage : public BaseTitlePage
{
    Q_OBJECT
public:
    explicit EsBalanceUploadPage(EsBalanceConfiguration configuration, QWidget* parent = nullptr)
        : BaseTitlePage(parent), configuration(std::move(configuration))
    {
    }
    const EsBalanceConfiguration configuration;
};

class _EsBalanceUploadPageState : public BaseTitlePageState
{
    Q_OBJECT
public:
    void onBack() override;
    QString ipAddress() const;

protected:
    // The body in a scroll area above the bottom bar.
    QWidget* withBottomBar(QWidget* body, const QString& buttonText, std::function<void()> onTap,
                           const QString& buttonName);
    // The callbacks of one transfer: hide the overlay, then the toast.
    std::function<void()> succeededToast(const QString& textKey);
    std::function<void(const std::optional<QString>&)> failedToast(const QString& fallbackKey);
    // The end of a goods upload: the success text, then each goods left off the scale and why.
    std::function<void(const QStringList& skipped)> goodsSentToast(const QString& textKey);
    // Runs the upload of a transfer made a child of this page: closing the
    // page ends it; the transfer is deleted once its upload has ended.
    void runUpload(QObject* transfer, QCoro::Task<> upload);
};

// The weighed goods of the shop, listed and uploaded whole.
class _EsBalanceUploadGoodsPageState : public _EsBalanceUploadPageState
{
    Q_OBJECT
public:
    std::vector<GoodsInfo> goodsList;

    void onBuildFinish() override;
    QString buildTitleString() override;
    QWidget* buildContentWidget(QWidget* context) override;

    void queryGoods();
    // Refuses an empty list with "str_splbbnwk", else shows the overlay and starts the transfer.
    void uploadGoods();

protected:
    virtual void startUpload() = 0;
};
