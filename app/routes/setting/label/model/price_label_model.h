#pragma once
// A price label design: its size, how the printer is fed, and which goods
// fields go where on it. Kept as JSON in the label store, edited in the
// designer, turned into printer commands by LabelTemplate.

#include "models/json_mapping.h"

#include <QMetaType>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Mark codes: which goods field an item of a design prints.
namespace LabelMark {
inline constexpr int goodsName = 1;
inline constexpr int origin = 2;
inline constexpr int unit = 3;
inline constexpr int spec = 4;
inline constexpr int grade = 5;
inline constexpr int barcode = 6;
inline constexpr int sellPrice = 7;
inline constexpr int shopName = 8;
inline constexpr int memberPrice = 9;
inline constexpr int supplier = 10;
inline constexpr int numberPlate = 11;
inline constexpr int remark = 12;
inline constexpr int quantity = 13;
inline constexpr int totalPrice = 14;
inline constexpr int addOns = 15;
inline constexpr int customText = 100;
}  // namespace LabelMark

// The numbers a design may hold. A TSPL label printer takes a label 1 to
// 216 mm wide (the widest print heads) and 1 to 1000 mm long; the designer
// keeps its sizes to that. A stored number outside the wider read ranges
// makes the design unreadable, like a damaged one, so that the placement
// arithmetic of the print job never meets an absurd number.
namespace LabelLimits {
inline constexpr int64_t kMinSizeMm = 1;
inline constexpr int64_t kMaxWidthMm = 216;
inline constexpr int64_t kMaxHeightMm = 1000;
// Read ranges: millimetres (sizes and gap), designer canvas pixels
// (positions, sizes and canvas sizes), and the small codes.
inline constexpr int64_t kMaxStoredMm = 100000;
inline constexpr int64_t kMaxStoredPixels = 10000000;
inline constexpr int64_t kMaxStoredCode = 100000;
// Whether a TSPL printer takes a label of this size.
inline bool sizeFits(int64_t widthMm, int64_t heightMm)
{
    return widthMm >= kMinSizeMm && widthMm <= kMaxWidthMm && heightMm >= kMinSizeMm && heightMm <= kMaxHeightMm;
}
}  // namespace LabelLimits

// One field of a design. Positions and sizes are in the designer canvas's
// pixels; the canvas size at the time of placing goes with them, so that the
// position can be scaled to the label.
struct SubLabelItem
{
    // A run-time number, never stored: every item made takes the next one.
    int64_t id = 0;
    std::optional<bool> isNeedPrint;
    int64_t mFontSize = 1;  // 1 small, 2 medium, 3 large
    std::optional<int64_t> mHeight;
    std::optional<QString> mLabelAttrMark;   // caption; for a custom text the text itself
    std::optional<int64_t> mLabelAttrValue;  // mark code
    std::optional<QString> mLabelText;       // sample value, stored only
    std::optional<int64_t> mParentHeight;
    std::optional<int64_t> mParentWidth;
    std::optional<int64_t> mWidth;
    std::optional<int64_t> startX;
    std::optional<int64_t> startY;
    QString customValue;

    // A new item with the next number of the process-wide counter.
    static SubLabelItem create();
    // The next number of the counter (never 0, never given twice in a run).
    static int64_t nextId();

    // Throws jsonmap::JsonTypeError for a missing mFontSize, a value of the
    // wrong kind or a number outside its read range (LabelLimits).
    static SubLabelItem fromJson(const jsonmap::Json& json);
    jsonmap::Json toJson() const;

    bool operator==(const SubLabelItem& other) const { return id == other.id; }
};

struct PriceLabelModel
{
    int64_t id = 0;  // epoch milliseconds of the first save; 0 until then
    QString name;
    bool isSelected = false;
    std::vector<SubLabelItem> labelData;
    std::optional<QString> labelImageUrl;
    std::optional<int64_t> updateTime;
    std::optional<int64_t> labelWidth;     // millimetres
    std::optional<int64_t> labelHeight;    // millimetres
    std::optional<int64_t> labelInterval;  // gap or black-mark length, millimetres
    std::optional<bool> isPrintAttrTitle;
    std::optional<int64_t> direction;  // 0 or 180
    std::optional<bool> isTaiBanDevice;
    std::optional<int64_t> printerDpi;  // 200 or 300
    std::optional<int64_t> paperType;   // 0 gap paper, 1 black-mark paper
    std::optional<int64_t> unit;        // price unit of weighed goods, 0 to 3
    std::optional<QString> unitName;

    // Held in memory only, never written.
    std::optional<QString> paperTypeName;

    // Throws jsonmap::JsonTypeError when id, name or isSelected is missing, any
    // value has the wrong kind or a number is outside its read range
    // (LabelLimits); every item read takes a new id.
    static PriceLabelModel fromJson(const jsonmap::Json& json);
    jsonmap::Json toJson() const;
    // Every stored field of `other`, with copies of its items (ids kept);
    // paperTypeName is left unset.
    static PriceLabelModel copy(const PriceLabelModel& other);
};

// A design handed back by the designer as its result.
Q_DECLARE_METATYPE(PriceLabelModel)

// Caption text to mark code, in the order the designer offers them, with the
// captions of the current language.
const std::vector<std::pair<QString, int>>& labelMarkMap();
// The mark under `caption` in labelMarkMap, or LabelMark::customText.
int labelMarkOfCaption(const QString& caption);
