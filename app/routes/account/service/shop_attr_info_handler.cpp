/*
 * Lets a form work on CreateShopParam through text keys instead of fields. createShopRows makes
 * the row descriptions, getValueFromBean and onFieldValueChanged translate a row's key into a
 * field for reading and writing, and firstFailedCheck judges the filled request. The two key
 * chains are separate lists of comparisons, so a new field needs a branch in both. Choice fields
 * held as codes are turned into text through tables whose order defines the codes.
 */
#include "routes/account/service/shop_attr_info_handler.h"

#include "framework/translations.h"
#include "utils/string_util.h"

// The same text is written out again in createShopRows and getValueFromBean, so a change has to be
// made in all three places.
const QString ShopAttrInfoHandler::kProvinceCityArea = QStringLiteral("provinceCityArea");

namespace {

// Keeps the order of the keys, on which the codes of the value tables depend.
QStringList translated(std::initializer_list<const char*> keys)
{
    QStringList texts;
    for (const char* key : keys) texts << trKey(QString::fromLatin1(key));
    return texts;
}

// Absent and empty become the same here; optionalText keeps them apart for getValueFromBean.
QString text(const JText& value)
{
    return value ? QString::fromStdString(*value) : QString();
}

std::optional<QString> optionalText(const JText& value)
{
    if (!value) return std::nullopt;
    return QString::fromStdString(*value);
}

// An unset flag yields none, so it can be told from one set to false.
std::optional<QString> boolText(const JBool& value)
{
    if (!value) return std::nullopt;
    return *value ? QStringLiteral("true") : QStringLiteral("false");
}

// The text at a 1-based code of a table; none for an absent or unknown code.
std::optional<QString> tableText(const QStringList& table, const JInt& code)
{
    // With the two entries of shopTypeStrs, code 2 reads index 1, while codes 0 and 3 yield none.
    // The range test must come first, as QStringList::at requires a valid index.
    if (!code || *code < 1 || *code > table.size()) return std::nullopt;
    return table.at(static_cast<qsizetype>(*code - 1));
}

bool isEmpty(const JText& value)
{
    return !value || value->empty();
}

// Measures after the conversion to QString: two Chinese characters count 2, not their 6 UTF-8
// bytes. A character outside the basic plane counts 2. An absent value counts 0.
qsizetype utf16Length(const JText& value)
{
    return text(value).size();
}

}  // namespace

ShopInfoAttrBean ShopAttrInfoHandler::createAttrBean(const QString& key, const QString& name, const QString& showName,
                                                     int submitType, int textType)
{
    ShopInfoAttrBean bean;
    bean.key = key.toStdString();
    bean.name = name.toStdString();
    bean.showName = showName.toStdString();
    bean.submitType = submitType;
    bean.textType = textType;
    // The row starts with a present but empty text, not with an absent one.
    bean.textValue = std::string();
    return bean;
}

std::vector<ShopInfoAttrBean> ShopAttrInfoHandler::createShopRows()
{
    // Translates the two labels at the time of the call, so rows made after a language change
    // carry the new texts. The key itself stays untranslated, because the key comparisons depend
    // on it.
    const auto row = [](const char* key, const char* name, const char* showName, int submitType, int textType) {
        return createAttrBean(QString::fromLatin1(key), trKey(QString::fromLatin1(name)),
                              trKey(QString::fromLatin1(showName)), submitType, textType);
    };
    // Each key must be one that getValueFromBean knows, or the row reads as none. The last number
    // picks the verb in hintOf: 1 for typing, any other for choosing.
    return {
        row("logoUrl", "str_medianlogo", "str_medianlogo", 2, 5),
        row("softwareVersion", "str_banbenxuanze", "str_banbenxuanze", 1, 2),
        row("name", "str_median", "str_medianSpace", 1, 1),
        row("shortName", "str_jianchen", "str_jianchenSpace", 1, 1),
        row("contacts", "str_lianxiren", "str_lianxirenSpace", 1, 1),
        row("contactsTel", "str_lianxidianhua", "str_lianxidianhua", 1, 1),
        row("provinceCityArea", "str_dizhi", "str_dizhiSpace", 1, 2),
        row("address", "str_xiangxidizhi", "str_xiangxidizhi", 1, 1),
    };
}

const QStringList& ShopAttrInfoHandler::softwareVersions()
{
    // The edition is held in the request as text, so getValueFromBean returns it without
    // consulting this table.
    static const QStringList table =
        translated({"str_biaozhunban", "str_shenxianban", "str_linshouban", "str_canyinban", "str_muyinban",
                    "str_meiyeban", "str_kafeiban", "str_fuzhuangban", "str_shangchaoban"});
    return table;
}

const QStringList& ShopAttrInfoHandler::shopTypeStrs()
{
    // Reordering changes the meaning of existing codes: shopType 1 is the first entry, 2 the
    // second.
    static const QStringList table = translated({"str_zhiying", "str_jiameng"});
    return table;
}

const QStringList& ShopAttrInfoHandler::transferPriceTypeStrs()
{
    // Position matters here too: transferPriceType 3 reads "str_linshou".
    static const QStringList table = translated({"str_diaobo", "str_jinhuo", "str_linshou", "str_chenbeng"});
    return table;
}

std::optional<QString> ShopAttrInfoHandler::getValueFromBean(const CreateShopParam* param, const ShopInfoAttrBean* bean)
{
    if (!param || !bean || !bean->key) return std::nullopt;
    const std::string& key = *bean->key;
    if (key == "name") return optionalText(param->name);
    if (key == "shortName") return optionalText(param->shortName);
    if (key == "address") return optionalText(param->address);
    if (key == "logoUrl") return optionalText(param->logoUrl);
    if (key == "contacts") return optionalText(param->contacts);
    if (key == "contactsTel") return optionalText(param->contactsTel);
    if (key == "softwareVersion") return optionalText(param->softwareVersion);
    // Joins the three parts without a separator. Absent parts add nothing, so the row yields an
    // empty text, not none, when no region is set.
    if (key == "provinceCityArea") return text(param->province) + text(param->city) + text(param->area);
    if (key == "shopType") return tableText(shopTypeStrs(), param->shopType);
    if (key == "transferPriceType") return tableText(transferPriceTypeStrs(), param->transferPriceType);
    if (key == "headquartersModifyPrice") return boolText(param->headquartersModifyPrice);
    if (key == "useHeadquartersUnifiedPrice") return boolText(param->useHeadquartersUnifiedPrice);
    if (key == "useHeadquartersSupplier") return boolText(param->useHeadquartersSupplier);
    if (key == "useHeadquartersCustomer") return boolText(param->useHeadquartersCustomer);
    return std::nullopt;
}

void ShopAttrInfoHandler::onFieldValueChanged(CreateShopParam* param, const QVariant& value,
                                              const ShopInfoAttrBean* bean)
{
    if (!param || !bean || !bean->key) return;
    const std::string& key = *bean->key;
    // An invalid or null value clears the field to absent, while an empty text is stored as
    // present. Both fail the emptiness checks in firstFailedCheck.
    const auto textValue = [&value]() -> JText {
        if (!value.isValid() || value.isNull()) return std::nullopt;
        return value.toString().toStdString();
    };
    const auto intValue = [&value]() -> JInt {
        if (!value.isValid() || value.isNull()) return std::nullopt;
        // QVariant gives 0 for text that is no number; that 0 is stored, and tableText then shows
        // none for it.
        return value.toLongLong();
    };
    const auto boolValue = [&value]() -> JBool {
        if (!value.isValid() || value.isNull()) return std::nullopt;
        // QVariant reads the text "false" as false and "true" as true, so the texts made by
        // boolText convert back correctly.
        return value.toBool();
    };
    // The region has no branch in this chain: province, city and area must be set on the request
    // directly.
    if (key == "name")
        param->name = textValue();
    else if (key == "shortName")
        param->shortName = textValue();
    else if (key == "address")
        param->address = textValue();
    else if (key == "logoUrl")
        param->logoUrl = textValue();
    else if (key == "contacts")
        param->contacts = textValue();
    else if (key == "contactsTel")
        param->contactsTel = textValue();
    else if (key == "softwareVersion")
        param->softwareVersion = textValue();
    else if (key == "shopType")
        param->shopType = intValue();
    else if (key == "transferPriceType")
        param->transferPriceType = intValue();
    else if (key == "headquartersModifyPrice")
        param->headquartersModifyPrice = boolValue();
    else if (key == "useHeadquartersUnifiedPrice")
        param->useHeadquartersUnifiedPrice = boolValue();
    else if (key == "useHeadquartersSupplier")
        param->useHeadquartersSupplier = boolValue();
    else if (key == "useHeadquartersCustomer")
        param->useHeadquartersCustomer = boolValue();
}

std::optional<QString> ShopAttrInfoHandler::firstFailedCheck(const CreateShopParam& param)
{
    // Emptiness is tested before length throughout, because an absent text has length 0 and would
    // pass the upper limit. Only the first failure is returned, so the order decides which message
    // the user sees.
    if (isEmpty(param.softwareVersion)) return QStringLiteral("str_qxzbb");
    if (isEmpty(param.name)) return QStringLiteral("str_qsrmdmc");
    // A name of 20 units passes, one of 21 fails.
    if (utf16Length(param.name) > 20) return QStringLiteral("str_mdmccdbndy20gzf");
    if (isEmpty(param.shortName)) return QStringLiteral("str_qsrmdjc");
    if (utf16Length(param.shortName) > 4) return QStringLiteral("str_mdmccdbndy4gzf");
    if (isEmpty(param.contacts)) return QStringLiteral("str_qsulxr");
    if (utf16Length(param.contacts) > 14) return QStringLiteral("str_lxrmccdbndy14gzf");
    if (isEmpty(param.contactsTel)) return QStringLiteral("str_qsrulxdh");
    if (!StringUtil::matcherMobileNumber(text(param.contactsTel))) return QStringLiteral("str_lxdhgsbzq");
    // One missing part is enough to fail, and the message is the same whichever part it is.
    if (isEmpty(param.province) || isEmpty(param.city) || isEmpty(param.area)) return QStringLiteral("str_qxzdz");
    if (isEmpty(param.address)) return QStringLiteral("str_qsrxxdz");
    // The logo is the one row of createShopRows without a check, so a request without it passes.
    return std::nullopt;
}

QString ShopAttrInfoHandler::hintOf(const ShopInfoAttrBean& bean)
{
    const QString verb = trKey(bean.textType == 1 ? QStringLiteral("str_input") : QStringLiteral("str_check"));
    // Chinese runs the words together; other languages need a space between them.
    const bool spaced = Translations::locale().language != QLatin1String("zh");
    const QString gap = spaced ? QStringLiteral(" ") : QString();
    // With a space as gap, verb V and name N, the argument is " V" and the text ends in " N". For
    // Chinese the gap is empty and all parts touch.
    return trArgs(QStringLiteral("str_qing"), {gap + verb}) + gap + text(bean.name);
}
