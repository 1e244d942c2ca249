#pragma once
// The rows of the shop creation form and the mapping of each row's key to a
// field of CreateShopParam: reading a row's value, storing a changed value,
// the value tables of the choice rows, and the checks before submission.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

#include "models/shop_model.h"

class ShopAttrInfoHandler
{
public:
    // The pseudo-key of the region row (province, city and area together).
    static const QString kProvinceCityArea;

    static ShopInfoAttrBean createAttrBean(const QString& key, const QString& name, const QString& showName,
                                           int submitType, int textType);
    // The eight rows of the creation page, their texts in the current language.
    static std::vector<ShopInfoAttrBean> createShopRows();

    // Value tables, each built at its first use from the texts of the language
    // current then. A code is the position in its table counted from 1.
    static const QStringList& softwareVersions();
    static const QStringList& shopTypeStrs();
    static const QStringList& transferPriceTypeStrs();

    // The row's current value; none for a row without key, without request, or
    // with a key of no field.
    static std::optional<QString> getValueFromBean(const CreateShopParam* param, const ShopInfoAttrBean* bean);
    // Stores the value in the field the row's key names (texts, the two codes as
    // integers, the four flags as flags); the region row and unknown keys store nothing.
    static void onFieldValueChanged(CreateShopParam* param, const QVariant& value, const ShopInfoAttrBean* bean);

    // The translation key of the first check the request fails, in the order
    // the page checks: edition, name (1-20), short name (1-4), contact (1-14),
    // contact phone (a mainland mobile number), region, detailed address. Lengths
    // count UTF-16 units. None when the request may be sent.
    static std::optional<QString> firstFailedCheck(const CreateShopParam& param);

    // The hint of a text or choice row: "请输入" / "请选择" followed by the row's name.
    static QString hintOf(const ShopInfoAttrBean& bean);
};
