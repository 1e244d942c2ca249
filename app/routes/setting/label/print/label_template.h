#pragma once
// One price label as TSPL: the texts of one goods (GoodsParam) with a label
// design become the label's values (LabelParam), and LabelTemplate writes the
// whole job for the label: size, gap or black mark, direction, origin, tear
// mode, buffer clearing, one command per printed field, the custom texts and
// the print command, in GBK. Positions are scaled from the designer's canvas
// to the label in integer arithmetic, cut toward zero.

#include "routes/setting/label/model/price_label_model.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

class LabelCommand;

// The texts of one goods as they go on a label; any may be absent.
struct GoodsParam
{
    std::optional<QString> shopName;
    std::optional<QString> goodsName;
    std::optional<QString> barcode;
    std::optional<QString> spec;
    std::optional<QString> unit;
    std::optional<QString> sellPrice;    // two decimals
    std::optional<QString> memberPrice;  // two decimals
    std::optional<QString> supplierName;
    std::optional<QString> numberPlate;
    std::optional<QString> remark;
    std::optional<QString> addOns;
    std::optional<QString> quantity;    // two decimals
    std::optional<QString> totalPrice;  // two decimals
    std::optional<int64_t> goodsType;   // a goods type (GoodsTypes)
};

// A label that cannot be built from its design (an item without canvas size).
class LabelBuildError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Everything one label needs.
struct LabelParam
{
    static constexpr int kBarcodeHeight = 30;

    // One value per mark code; origin and grade are always empty.
    std::optional<QString> shopName;      // 8
    std::optional<QString> goodsName;     // 1
    std::optional<QString> origin;        // 2
    std::optional<QString> unitName;      // 3
    std::optional<QString> spec;          // 4
    std::optional<QString> grade;         // 5
    std::optional<QString> barcode;       // 6
    std::optional<QString> sellPrice;     // 7
    std::optional<QString> memberPrice;   // 9
    std::optional<QString> supplierName;  // 10
    std::optional<QString> numberPlate;   // 11
    std::optional<QString> remark;        // 12
    std::optional<QString> addOns;        // 15
    std::optional<QString> quantity;      // 13
    std::optional<QString> totalPrice;    // 14
    int barcodeHeight = kBarcodeHeight;   // dots, before magnification

    // The design's layout.
    std::optional<int64_t> labelWidth;
    std::optional<int64_t> labelHeight;
    std::optional<int64_t> labelInterval;
    std::optional<int64_t> direction;
    std::optional<bool> isTaiBanDevice;
    std::optional<int64_t> printerDpi;
    std::optional<int64_t> paperType;
    std::vector<SubLabelItem> labelData;

    // The value of a mark code; nullptr for a code that names no field.
    const std::optional<QString>* valueOf(int mark) const;

    // Weighed goods take the design's price unit: per 500 g or per catty (unit
    // 1 or 2) both prices are halved, rounded half away from zero to two
    // decimals; the design's unit name replaces the goods' unit as described
    // at each case. Throws std::invalid_argument for a price that is not a number.
    // `isPrintAttrTitle` has no effect on the label.
    static LabelParam make(const GoodsParam& goods, const std::vector<SubLabelItem>& labelData,
                           std::optional<int64_t> labelWidth, std::optional<int64_t> labelHeight,
                           std::optional<int64_t> labelInterval, std::optional<bool> isPrintAttrTitle,
                           std::optional<int64_t> direction, std::optional<bool> isTaiBanDevice,
                           std::optional<int64_t> printerDpi, std::optional<int64_t> paperType,
                           std::optional<int64_t> unit, const std::optional<QString>& unitName);
    static LabelParam make(const GoodsParam& goods, const PriceLabelModel& design);
};

class LabelTemplate
{
public:
    static constexpr const char* kFont = "TSS24.BF2";
    static constexpr const char* kTaiBanFont = "FontTSC";

    // The bytes of the whole job for one label. Throws LabelBuildError when an
    // item that would print has no canvas size. Characters GBK lacks are
    // written "?" and logged once for the label.
    static QByteArray makeTemplate(const LabelParam& param);

    // The first item that prints the mark (isNeedPrint true); nullptr when the
    // design has none, and the field then counts as absent.
    static const SubLabelItem* getLabelItemInfo(const LabelParam& param, int mark);
    // The item's position on the label in dots; the y is moved down by the gap.
    // Throws LabelBuildError for an item without a canvas width (height) above
    // 0, or one whose position does not fit 64 bits.
    static int64_t getScaleXValue(const LabelParam& param, const SubLabelItem& item);
    static int64_t getScaleYValue(const LabelParam& param, const SubLabelItem& item);
    // Why no label can be laid out from a design (a size a TSPL printer does
    // not take, a gap below 0 or beyond the longest label), in English for the
    // log; none when it can. A field that cannot be placed fails only the
    // labels that print it (getScaleXValue, getScaleYValue).
    static std::optional<QString> layoutProblem(const PriceLabelModel& design);
    // Appends a TEXT command for every printed custom text, in list order.
    static void setupCustomTextLabelInfo(LabelCommand& command, const LabelParam& param);

    static QString fontName(const LabelParam& param);
    // Horizontal and vertical magnification of an item's font size.
    static int magnification(const LabelParam& param, int64_t fontSize);
    // Dots per millimetre for positions: 12 at 300 dpi, else 8.
    static int positionDotsPerMm(const LabelParam& param);
};
