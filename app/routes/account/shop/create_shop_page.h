#pragma once
// Registers a new shop: edition, names, contact, region, address and an
// optional logo in a form of labelled rows; closes with true once the back end
// created the shop, without a result when the cashier goes back.

#include <QStringList>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "framework/ui/base_widget.h"
#include "models/shop_model.h"

class CreateShopPage : public BaseWidget
{
    Q_OBJECT
public:
    explicit CreateShopPage(QWidget* parent = nullptr) : BaseWidget(parent) {}
    BaseWidgetState* getState() override;

    // Lets the cashier choose an image file; yields its path, none when cancelled.
    using ImageChooser = std::function<QCoro::Task<std::optional<QString>>()>;
    // Replaces the file dialog (an empty chooser restores it).
    static void setImageChooser(ImageChooser chooser);
    static QCoro::Task<std::optional<QString>> selectImageFile();
};

class _CreateShopPageState : public BaseWidgetState
{
    Q_OBJECT
public:
    CreateShopParam createShopParam;
    std::vector<ShopInfoAttrBean> attrBeans;

    void initState() override;
    QWidget* build() override;

    QString buildTitleString() const;
    void onFieldValueChanged(const QVariant& value, const ShopInfoAttrBean& bean);
    // The row's tap action; none for rows without one.
    std::function<void()> showAttrClickWidget(const ShopInfoAttrBean& bean);
    void submitCreateShop();

    void chooseSoftwareVersion();
    void chooseShopType();
    void chooseTransferPriceType();
    void chooseRegion();
    void chooseLogo();
    // Opens the sheet of the items; the chosen position goes into the form by
    // `apply`, and the page rebuilds.
    void chooseFromSheet(const QStringList& items, const QString& titleKey,
                         void (*apply)(CreateShopParam& shop, int index));

private:
    QWidget* buildTitleBar();
    // The form panel's width in design units.
    double panelWidth() const;
    QWidget* buildRow(const ShopInfoAttrBean& bean);
};
