/*
 * Converts price label designs between their in-memory form and JSON, and keeps the table that
 * ties translated captions to mark codes. Reading goes through small helpers that fetch one key,
 * check its kind and range, and give back an optional; a bad value throws and abandons the whole
 * design. Writing mirrors reading with the same keys, an unset field becoming null, so a design
 * written out can be read back. Items get run-time numbers from one process-wide counter, which
 * the JSON leaves out. The caption table is built per language on first use, and the reverse
 * lookup goes through it.
 */
#include "routes/setting/label/model/price_label_model.h"

#include "framework/translations.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

namespace {

using jsonmap::Json;

// Designs are read strictly: an integer must be a JSON integer, a flag a JSON
// boolean, a text a JSON string. Null stands for an unset value.
const Json* labelJsonEntry(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Reports only the kind of the value found, not the value itself; the range check in the ranged
// labelJsonInt builds its own message because there the number matters.
[[noreturn]] void labelJsonFail(const char* key, const char* expected, const Json& found)
{
    throw jsonmap::JsonTypeError(key, expected, jsonmap::kindName(found));
}

std::optional<int64_t> labelJsonInt(const Json& object, const char* key)
{
    // A missing key and a null one both come back as a null pointer here, so callers see a single
    // unset state.
    const Json* v = labelJsonEntry(object, key);
    if (!v) return std::nullopt;
    if (!v->is_number_integer()) labelJsonFail(key, "integer", *v);
    // A non-negative number may be held as unsigned 64-bit. One above INT64_MAX, such as
    // 9223372036854775808, would turn negative in the conversion below, so it is refused first.
    if (v->is_number_unsigned() && v->get<uint64_t>() > uint64_t(INT64_MAX)) labelJsonFail(key, "integer", *v);
    return v->get<int64_t>();
}

// An integer within [low, high]; one outside is refused like a value of the wrong kind.
std::optional<int64_t> labelJsonInt(const Json& object, const char* key, int64_t low, int64_t high)
{
    // The kind check runs first, in the overload without a range. An unset value skips the range
    // test and is returned as unset; both bounds are allowed values.
    const std::optional<int64_t> value = labelJsonInt(object, key);
    if (value && (*value < low || *value > high))
        throw jsonmap::JsonTypeError(key, "integer from " + std::to_string(low) + " to " + std::to_string(high),
                                     std::to_string(*value));
    return value;
}

// Zero is let through: 0 to 100000 reads, -1 throws. A stored size of 0 is thus readable, and the
// designer replaces it with its own default when it opens the design.
std::optional<int64_t> labelJsonMm(const Json& object, const char* key)
{
    return labelJsonInt(object, key, 0, LabelLimits::kMaxStoredMm);
}

// The range is symmetric because a position may be negative, left of or above the canvas origin.
std::optional<int64_t> labelJsonPixels(const Json& object, const char* key)
{
    return labelJsonInt(object, key, -LabelLimits::kMaxStoredPixels, LabelLimits::kMaxStoredPixels);
}

std::optional<int64_t> labelJsonCode(const Json& object, const char* key)
{
    return labelJsonInt(object, key, -LabelLimits::kMaxStoredCode, LabelLimits::kMaxStoredCode);
}

std::optional<bool> labelJsonBool(const Json& object, const char* key)
{
    const Json* v = labelJsonEntry(object, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) labelJsonFail(key, "boolean", *v);
    return v->get<bool>();
}

std::optional<QString> labelJsonText(const Json& object, const char* key)
{
    const Json* v = labelJsonEntry(object, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) labelJsonFail(key, "string", *v);
    return QString::fromStdString(v->get_ref<const std::string&>());
}

// Turns an unset optional into an error. The optional is computed by the caller before this runs,
// so a value of the wrong kind has already thrown; what fails here is a missing key or a null, and
// both are reported as null.
template <class T>
T labelJsonRequired(std::optional<T> value, const Json& object, const char* key, const char* expected)
{
    if (!value) labelJsonFail(key, expected, object.contains(key) ? object.at(key) : Json());
    return *value;
}

// An unset value is written as an explicit null, which labelJsonEntry reads back as unset. QString
// needs its own branch because the JSON type takes std::string; the other types used here convert
// directly.
template <class T>
Json labelJsonValue(const std::optional<T>& value)
{
    if (!value) return nullptr;
    if constexpr (std::is_same_v<T, QString>)
        return value->toStdString();
    else
        return *value;
}

// Starts at 0 and is incremented before use, so the first item gets 1. That leaves 0 for an item
// not numbered yet and -1 for the designer's "nothing selected". Atomic, so two threads never draw
// the same number.
std::atomic<int64_t> labelItemCounter{0};

}  // namespace

int64_t SubLabelItem::nextId()
{
    return ++labelItemCounter;
}

SubLabelItem SubLabelItem::create()
{
    SubLabelItem item;
    item.id = nextId();
    return item;
}

// The error for a non-object has an empty key, as the fault is the item itself and not one of its
// fields. PriceLabelModel::fromJson adds the position in the list.
SubLabelItem SubLabelItem::fromJson(const Json& json)
{
    if (!json.is_object()) throw jsonmap::JsonTypeError("", "object", jsonmap::kindName(json));
    SubLabelItem item;
    item.isNeedPrint = labelJsonBool(json, "isNeedPrint");
    // The only field an item must have; the others may be missing or null.
    item.mFontSize = labelJsonRequired(labelJsonCode(json, "mFontSize"), json, "mFontSize", "integer");
    item.mHeight = labelJsonPixels(json, "mHeight");
    item.mLabelAttrMark = labelJsonText(json, "mLabelAttrMark");
    item.mLabelAttrValue = labelJsonCode(json, "mLabelAttrValue");
    item.mLabelText = labelJsonText(json, "mLabelText");
    item.mParentHeight = labelJsonPixels(json, "mParentHeight");
    item.mParentWidth = labelJsonPixels(json, "mParentWidth");
    item.mWidth = labelJsonPixels(json, "mWidth");
    item.startX = labelJsonPixels(json, "startX");
    item.startY = labelJsonPixels(json, "startY");
    item.customValue = labelJsonText(json, "customValue").value_or(QString());
    // Numbered last, so that an item that fails to read uses no number.
    item.id = nextId();
    return item;
}

// Leaves out the item's id, since reading gives a fresh one. A key added here needs its
// counterpart in fromJson, with the same spelling, or the value is lost on the next load.
Json SubLabelItem::toJson() const
{
    Json json = Json::object();
    json["isNeedPrint"] = labelJsonValue(isNeedPrint);
    json["mFontSize"] = mFontSize;
    json["mHeight"] = labelJsonValue(mHeight);
    json["mLabelAttrMark"] = labelJsonValue(mLabelAttrMark);
    json["mLabelAttrValue"] = labelJsonValue(mLabelAttrValue);
    json["mLabelText"] = labelJsonValue(mLabelText);
    json["mParentHeight"] = labelJsonValue(mParentHeight);
    json["mParentWidth"] = labelJsonValue(mParentWidth);
    json["mWidth"] = labelJsonValue(mWidth);
    json["startX"] = labelJsonValue(startX);
    json["startY"] = labelJsonValue(startY);
    json["customValue"] = customValue.toStdString();
    return json;
}

PriceLabelModel PriceLabelModel::fromJson(const Json& json)
{
    if (!json.is_object()) throw jsonmap::JsonTypeError("", "object", jsonmap::kindName(json));
    PriceLabelModel model;
    model.id = labelJsonRequired(labelJsonInt(json, "id"), json, "id", "integer");
    model.name = labelJsonRequired(labelJsonText(json, "name"), json, "name", "string");
    model.isSelected = labelJsonRequired(labelJsonBool(json, "isSelected"), json, "isSelected", "boolean");
    // A missing or null list leaves the design without items and is no error; any other kind than
    // an array is.
    if (const Json* items = labelJsonEntry(json, "labelData")) {
        if (!items->is_array()) labelJsonFail("labelData", "array", *items);
        model.labelData.reserve(items->size());
        for (std::size_t i = 0; i < items->size(); ++i) {
            try {
                model.labelData.push_back(SubLabelItem::fromJson((*items)[i]));
            } catch (const jsonmap::JsonTypeError& e) {
                // Rethrown with the item's place, so that a bad font size in the third item is
                // reported under labelData[2] and not just by its field name.
                throw e.within("labelData[" + std::to_string(i) + "]");
            }
        }
    }
    model.labelImageUrl = labelJsonText(json, "labelImageUrl");
    // Read without a range: epoch milliseconds run to 13 digits, far above the limit for codes.
    // The id above is read the same way for that reason.
    model.updateTime = labelJsonInt(json, "updateTime");
    model.labelWidth = labelJsonMm(json, "labelWidth");
    model.labelHeight = labelJsonMm(json, "labelHeight");
    model.labelInterval = labelJsonMm(json, "labelInterval");
    model.isPrintAttrTitle = labelJsonBool(json, "isPrintAttrTitle");
    model.direction = labelJsonCode(json, "direction");
    model.isTaiBanDevice = labelJsonBool(json, "isTaiBanDevice");
    model.printerDpi = labelJsonCode(json, "printerDpi");
    model.paperType = labelJsonCode(json, "paperType");
    model.unit = labelJsonCode(json, "unit");
    model.unitName = labelJsonText(json, "unitName");
    return model;
}

Json PriceLabelModel::toJson() const
{
    Json json = Json::object();
    json["id"] = id;
    json["name"] = name.toStdString();
    json["isSelected"] = isSelected;
    Json items = Json::array();
    for (const SubLabelItem& item : labelData) items.push_back(item.toJson());
    json["labelData"] = std::move(items);
    json["labelImageUrl"] = labelJsonValue(labelImageUrl);
    json["updateTime"] = labelJsonValue(updateTime);
    json["labelWidth"] = labelJsonValue(labelWidth);
    json["labelHeight"] = labelJsonValue(labelHeight);
    json["labelInterval"] = labelJsonValue(labelInterval);
    json["isPrintAttrTitle"] = labelJsonValue(isPrintAttrTitle);
    json["direction"] = labelJsonValue(direction);
    json["isTaiBanDevice"] = labelJsonValue(isTaiBanDevice);
    json["printerDpi"] = labelJsonValue(printerDpi);
    json["paperType"] = labelJsonValue(paperType);
    json["unit"] = labelJsonValue(unit);
    json["unitName"] = labelJsonValue(unitName);
    return json;
}

// Copies everything first and then clears the one memory-only field, so a stored field added to
// the struct later is carried over without a change here.
PriceLabelModel PriceLabelModel::copy(const PriceLabelModel& other)
{
    PriceLabelModel model = other;
    model.paperTypeName.reset();
    return model;
}

const std::vector<std::pair<QString, int>>& labelMarkMap()
{
    // One map a language, built when first asked in it: the program may change
    // its language while it runs, and a field added then is named in the new one.
    static std::map<QString, std::vector<std::pair<QString, int>>> maps;
    const QString language = Translations::locale().name();
    const auto known = maps.find(language);
    if (known != maps.end()) return known->second;
    // The right side is evaluated before the map entry is made, so a throw while building leaves
    // no empty list behind for this language. References handed out earlier stay valid, as
    // std::map does not move its entries when another is added.
    return maps[language] = [] {
        static const std::pair<const char*, int> keys[] = {
            {"str_shangpinmingchen", LabelMark::goodsName},
            {"str_lingshoujia", LabelMark::sellPrice},
            {"str_danwei", LabelMark::unit},
            {"str_dianpumingcheng", LabelMark::shopName},
            {"str_space", LabelMark::spec},
            {"str_tiaoma2", LabelMark::barcode},
            {"str_dengji", LabelMark::grade},
            {"str_chandi", LabelMark::origin},
            {"str_huiyuanjia", LabelMark::memberPrice},
            {"str_gongyingshang", LabelMark::supplier},
            {"str_haomapai", LabelMark::numberPlate},
            {"str_beizhu", LabelMark::remark},
            {"str_shuliang", LabelMark::quantity},
            {"str_jialiao2", LabelMark::addOns},
            {"str_zongjia", LabelMark::totalPrice},
        };
        // A vector and not a map, because the order of the keys above is the order in which the
        // designer offers the captions.
        std::vector<std::pair<QString, int>> entries;
        for (const auto& [key, mark] : keys) {
            const QString caption = trKey(QString::fromLatin1(key));
            // Two keys of one text keep one entry, at the first place, with the later mark.
            bool merged = false;
            for (auto& entry : entries) {
                if (entry.first == caption) {
                    entry.second = mark;
                    merged = true;
                }
            }
            if (!merged) entries.emplace_back(caption, mark);
        }
        return entries;
    }();
}

// Compares the whole text exactly, in the current language; no trimming or case folding. Captions
// are unique in the table, so the first match is the only one.
int labelMarkOfCaption(const QString& caption)
{
    for (const auto& [text, mark] : labelMarkMap())
        if (text == caption) return mark;
    return LabelMark::customText;
}
