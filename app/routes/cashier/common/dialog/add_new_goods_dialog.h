#pragma once
// Creates a goods on the back end for a scanned barcode: barcode, name,
// category, sell price, purchase price and stock, pre-filled from the goods the
// back end offered when there is one. Completes with the chosen category's id
// after a successful save, or with no value when closed or cancelled; a tap
// outside does nothing. A failed save keeps the form for another try.

#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>

#include "models/goods_model.h"
#include "widgets/base_center_dialog.h"

class QLineEdit;
class CommonTextLabel;

class AddNewGoodsDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    AddNewGoodsDialog(bool canEditName, std::optional<std::string> barcode, std::optional<GoodsBaseBean> goods,
                      QWidget* parent = nullptr)
        : BaseCenterDialog(false, parent), canEditName(canEditName), barcode(std::move(barcode)),
          goods(std::move(goods))
    {
    }
    BaseCenterDialogState* buildState() override;

    // The dialog opened over the window: the category id after a save.
    static QCoro::Task<std::optional<int64_t>> open(bool canEditName, std::optional<std::string> barcode,
                                                    std::optional<GoodsBaseBean> goods);

    const bool canEditName;
    const std::optional<std::string> barcode;
    const std::optional<GoodsBaseBean> goods;
};

class _AddNewGoodsDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    void initState() override;
    QWidget* buildChildWidget() override;

    void chooseCategory();
    void save();

    // The form as typed.
    QString barcode;
    QString name;
    std::optional<int64_t> categoryId;
    QString categoryName;
    std::optional<double> sellPrice;
    std::optional<double> buyPrice;
    std::optional<double> stock;

private:
    QLineEdit* buildEdit(const QString& objectName, const QString& hint, const QString& text);
    QLineEdit* buildNumberEdit(const QString& objectName, const QString& hint, std::optional<double> value,
                               int integerDigits, int decimals, std::optional<double>* target);
    QWidget* formRow(CommonTextLabel* caption, int captionWidth, QWidget* field);
    // The price fields shown again from the stored values (5 shows 5.00).
    void showPrices();

    QLineEdit* m_sellPrice = nullptr;
    QLineEdit* m_buyPrice = nullptr;
    CommonTextLabel* m_category = nullptr;
    bool m_saving = false;
};
