/*
 * Builds the label design from a table of items, each turned into a JSON object, and wraps them
 * with the label's id, name and measures. The finished object is kept for the rest of the run and
 * shared by const reference.
 */
#include "common/price_label_default_template.h"

#include "framework/translations.h"

#include <optional>
#include <string>

namespace {

using jsonmap::Json;

// One row of the design table. Rows with the same mark belong together, a caption and the value it
// names; both take their caption text from the same translation key.
struct DefaultLabelItem
{
    bool isNeedPrint;
    int fontSize;
    int mark;
    const char* captionKey;
    std::optional<std::string> sample;
    // In canvas units, in this order: the first row is 265 wide and 54 high at 30, 121, so it ends
    // at 295, 175.
    int width, height, startX, startY;
};

std::string defaultLabelText(const char* key)
{
    return trKey(QString::fromLatin1(key)).toStdString();
}

// An item as the design writer writes it, on a canvas of 800 x 400.
Json defaultLabelItemJson(const DefaultLabelItem& item)
{
    Json json = Json::object();
    json["isNeedPrint"] = item.isNeedPrint;
    json["mFontSize"] = item.fontSize;
    json["mHeight"] = item.height;
    json["mLabelAttrMark"] = defaultLabelText(item.captionKey);
    json["mLabelAttrValue"] = item.mark;
    // Both branches are made Json because the conditional needs one common type; an item without a
    // sample gets null, not an empty string.
    json["mLabelText"] = item.sample ? Json(*item.sample) : Json(nullptr);
    json["mParentHeight"] = 400;
    json["mParentWidth"] = 800;
    json["mWidth"] = item.width;
    json["startX"] = item.startX;
    json["startY"] = item.startY;
    return json;
}

}  // namespace

const Json& PricelLabelDefaultEemplate::deaultModle()
{
    // The lambda runs once, at the first call, and the language guarantees this even when several
    // threads arrive together.
    static const Json model = [] {
        // Caption items (not printed) sit left of the values they name.
        const DefaultLabelItem items[] = {
            {false, 1, 1, "str_shangpinmingchen", std::nullopt, 265, 54, 30, 121},
            {true, 1, 1, "str_shangpinmingchen", "XXXXXXX", 140, 28, 154, 120},
            {false, 1, 3, "str_danweim", std::nullopt, 125, 40, 235, 188},
            {true, 1, 3, "str_danweim", "XXXXX", 65, 28, 324, 187},
            {false, 1, 4, "str_guige", std::nullopt, 125, 40, 30, 232},
            {true, 1, 4, "str_guige", "XXXXX", 65, 28, 124, 233},
            {false, 1, 7, "str_lingshoujia", std::nullopt, 145, 40, 479, 289},
            {true, 2, 7, "str_lingshoujia", "12.34", 164, 54, 577, 287},
            {true, 1, 8, "str_dianpumingcheng", defaultLabelText("str_xxxbld"), 203, 40, 72, 49},
            {false, 1, 6, "str_tiaoma2", std::nullopt, 125, 40, 31, 282},
            {true, 1, 6, "str_tiaoma2", std::nullopt, 105, 40, 115, 282},
        };
        Json labelData = Json::array();
        // The array keeps the table's order, so a caption stays just ahead of its value.
        for (const DefaultLabelItem& item : items) labelData.push_back(defaultLabelItemJson(item));
        Json json = Json::object();
        json["id"] = kId;
        json["isSelected"] = true;
        json["labelData"] = std::move(labelData);
        json["labelHeight"] = 38;
        json["labelImageUrl"] = "";
        json["labelInterval"] = 3;
        json["labelWidth"] = 70;
        json["name"] = defaultLabelText("str_xtmrbq");
        json["updateTime"] = kUpdateTime;
        return json;
    }();
    return model;
}
