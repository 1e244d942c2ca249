/*
 * Turns goods texts and a label design into the bytes of one print job. LabelParam::make() gathers
 * the values and settles unit name and prices; makeTemplate() then writes the setup commands,
 * walks the fields in a fixed order, and ends with the custom texts and the print command. A field
 * is printed when it has a value and the design has a printing item for its mark; its position
 * comes from the scaling helpers, which throw LabelBuildError instead of giving a wrong place.
 * layoutProblem() tests the label size and gap beforehand and does not look at single fields.
 */
#include "routes/setting/label/print/label_template.h"

#include "enums/goods_codes.h"
#include "routes/setting/label/print/label_command.h"
#include "routes/setting/label/print/text_auto_change_line_handler.h"
#include "models/amount.h"
#include "utils/log_util.h"

#include <QStringList>

namespace {

// The fields in the order their commands are written.
constexpr int kLabelFieldOrder[] = {
    LabelMark::shopName,    LabelMark::goodsName, LabelMark::origin,    LabelMark::unit,        LabelMark::spec,
    LabelMark::grade,       LabelMark::barcode,   LabelMark::sellPrice, LabelMark::memberPrice, LabelMark::supplier,
    LabelMark::numberPlate, LabelMark::remark,    LabelMark::addOns,    LabelMark::quantity,    LabelMark::totalPrice};

// Half of a price, for prices per 500 g or per catty; "" for no price.
QString labelHalfPrice(const std::optional<QString>& price)
{
    // An absent or empty price stays empty, so its field is left off the label. Otherwise "3.55"
    // gives 1.775, which is rounded to "1.78".
    if (!price || price->isEmpty()) return QString();
    return Amount::fromText(*price)
        .divide(Amount(2), Amount::kMoneyDecimals, Amount::Rounding::HalfAwayFromZero)
        .toMoneyText();
}

QString labelItemName(const SubLabelItem& item)
{
    // Names the item in error texts by its title and mark code, since a design may hold several
    // items and either part may be absent.
    return QStringLiteral("\"%1\" (mark %2)")
        .arg(item.mLabelAttrMark.value_or(QString()))
        .arg(item.mLabelAttrValue ? QString::number(*item.mLabelAttrValue) : QStringLiteral("none"));
}

}  // namespace

// The pointer leads into this LabelParam and is valid only as long as it lives. Custom texts have
// no case here because their text is held by the design item itself.
const std::optional<QString>* LabelParam::valueOf(int mark) const
{
    switch (mark) {
    case LabelMark::shopName: return &shopName;
    case LabelMark::goodsName: return &goodsName;
    case LabelMark::origin: return &origin;
    case LabelMark::unit: return &unitName;
    case LabelMark::spec: return &spec;
    case LabelMark::grade: return &grade;
    case LabelMark::barcode: return &barcode;
    case LabelMark::sellPrice: return &sellPrice;
    case LabelMark::memberPrice: return &memberPrice;
    case LabelMark::supplier: return &supplierName;
    case LabelMark::numberPlate: return &numberPlate;
    case LabelMark::remark: return &remark;
    case LabelMark::addOns: return &addOns;
    case LabelMark::quantity: return &quantity;
    case LabelMark::totalPrice: return &totalPrice;
    default: return nullptr;
    }
}

LabelParam LabelParam::make(const GoodsParam& goods, const std::vector<SubLabelItem>& labelData,
                            std::optional<int64_t> labelWidth, std::optional<int64_t> labelHeight,
                            std::optional<int64_t> labelInterval, std::optional<bool> /*isPrintAttrTitle*/,
                            std::optional<int64_t> direction, std::optional<bool> isTaiBanDevice,
                            std::optional<int64_t> printerDpi, std::optional<int64_t> paperType,
                            std::optional<int64_t> unit, const std::optional<QString>& unitName)
{
    LabelParam p;
    p.shopName = goods.shopName;
    p.goodsName = goods.goodsName;
    // Origin and grade get an empty string, which makeTemplate() skips just as it skips an absent
    // value.
    p.origin = QString();
    p.spec = goods.spec;
    p.grade = QString();
    p.barcode = goods.barcode;
    p.sellPrice = goods.sellPrice;
    p.memberPrice = goods.memberPrice;
    p.supplierName = goods.supplierName;
    p.numberPlate = goods.numberPlate;
    p.remark = goods.remark;
    p.addOns = goods.addOns;
    p.quantity = goods.quantity;
    p.totalPrice = goods.totalPrice;
    p.unitName = goods.unit;
    if (GoodsTypes::weighed(goods.goodsType)) {
        const int64_t priceUnit = unit.value_or(0);
        // For example, weighed goods at "7.00" are labelled "3.50" with the design's unit name.
        // That name is taken even when it is absent or empty, so the goods' own unit never stands
        // beside a halved price.
        if (priceUnit == 1 || priceUnit == 2) {
            p.unitName = unitName;
            p.sellPrice = labelHalfPrice(goods.sellPrice);
            p.memberPrice = labelHalfPrice(goods.memberPrice);
        } else if (priceUnit == 3) {
            // The prices stay whole here, but the unit name is replaced without a check, as in the
            // halved case.
            p.unitName = unitName;
        } else if (unitName && !unitName->isEmpty()) {
            p.unitName = unitName;
        }
    }
    p.labelWidth = labelWidth;
    p.labelHeight = labelHeight;
    p.labelInterval = labelInterval;
    p.direction = direction;
    p.isTaiBanDevice = isTaiBanDevice;
    p.printerDpi = printerDpi;
    p.paperType = paperType;
    p.labelData = labelData;
    return p;
}

LabelParam LabelParam::make(const GoodsParam& goods, const PriceLabelModel& design)
{
    return make(goods, design.labelData, design.labelWidth, design.labelHeight, design.labelInterval,
                design.isPrintAttrTitle, design.direction, design.isTaiBanDevice, design.printerDpi, design.paperType,
                design.unit, design.unitName);
}

QString LabelTemplate::fontName(const LabelParam& param)
{
    return QString::fromLatin1(param.isTaiBanDevice.value_or(false) ? kTaiBanFont : kFont);
}

int LabelTemplate::magnification(const LabelParam& param, int64_t fontSize)
{
    // Any size other than 2 or 3 counts as 1. The device flag adds 2 to each, so sizes 1, 2 and 3
    // become 3, 4 and 5 there.
    const int base = fontSize == 2 ? 2 : fontSize == 3 ? 3 : 1;
    return param.isTaiBanDevice.value_or(false) ? base + 2 : base;
}

int LabelTemplate::positionDotsPerMm(const LabelParam& param)
{
    // An absent dpi compares unequal to 300 and so gives 8.
    return param.printerDpi == 300 ? 12 : 8;
}

const SubLabelItem* LabelTemplate::getLabelItemInfo(const LabelParam& param, int mark)
{
    // Both comparisons are false for an absent optional, so an item without a mark or without a
    // print flag is passed over. If a mark occurs twice, the later item is ignored.
    for (const SubLabelItem& item : param.labelData)
        if (item.mLabelAttrValue == mark && item.isNeedPrint == true) return &item;
    return nullptr;
}

// size * position * dots / parent, cut toward zero, with every step checked:
// a design read from a file may hold any number.
static int64_t labelScaled(int64_t size, int64_t position, int64_t dots, int64_t parent, const SubLabelItem& item,
                           const char* axis)
{
    // This check comes first because the parent is the divisor below; an absent canvas size
    // arrives here as 0.
    if (parent <= 0) throw LabelBuildError("the field " + labelItemName(item).toStdString() + " has no canvas " + axis);
    int64_t product = 0;
    // The products are formed before the division to keep precision: 40 mm, position 100, 8 dots
    // and a canvas of 300 give 32000 / 300 = 106, while 40 / 300 first would give 0.
    if (__builtin_mul_overflow(size, position, &product) || __builtin_mul_overflow(product, dots, &product))
        throw LabelBuildError("the field " + labelItemName(item).toStdString() + " lies beyond the label's " + axis);
    return product / parent;
}

int64_t LabelTemplate::getScaleXValue(const LabelParam& param, const SubLabelItem& item)
{
    return labelScaled(param.labelWidth.value_or(0), item.startX.value_or(0), positionDotsPerMm(param),
                       item.mParentWidth.value_or(0), item, "width");
}

int64_t LabelTemplate::getScaleYValue(const LabelParam& param, const SubLabelItem& item)
{
    const int d = positionDotsPerMm(param);
    const int64_t y = labelScaled(param.labelHeight.value_or(0), item.startY.value_or(0), d,
                                  item.mParentHeight.value_or(0), item, "height");
    int64_t gap = 0;
    int64_t moved = 0;
    // The gap is already in millimetres, so it is turned into dots without the canvas scale: 2 mm
    // at 8 dots per mm moves the field down by 16.
    if (__builtin_mul_overflow(param.labelInterval.value_or(0), int64_t(d), &gap) ||
        __builtin_add_overflow(y, gap, &moved))
        throw LabelBuildError("the field " + labelItemName(item).toStdString() + " lies beyond the label's height");
    return moved;
}

std::optional<QString> LabelTemplate::layoutProblem(const PriceLabelModel& design)
{
    const int64_t width = design.labelWidth.value_or(0);
    const int64_t height = design.labelHeight.value_or(0);
    // An absent width or height is tested as 0, the same value that makeTemplate() would write for
    // it.
    if (!LabelLimits::sizeFits(width, height))
        return QStringLiteral("a label of %1 x %2 mm is no size a label printer takes").arg(width).arg(height);
    const int64_t gap = design.labelInterval.value_or(0);
    if (gap < 0 || gap > LabelLimits::kMaxHeightMm) return QStringLiteral("a gap of %1 mm").arg(gap);
    return std::nullopt;
}

// Unlike the fields, which use the first matching item, each custom text set to print gets its own
// command. A position that cannot be computed throws and so ends the whole label.
void LabelTemplate::setupCustomTextLabelInfo(LabelCommand& command, const LabelParam& param)
{
    const QString font = fontName(param);
    for (const SubLabelItem& item : param.labelData) {
        if (item.mLabelAttrValue != LabelMark::customText || item.isNeedPrint != true) continue;
        const int mul = magnification(param, item.mFontSize);
        command.addText(getScaleXValue(param, item), getScaleYValue(param, item), font, mul, mul, item.customValue);
    }
}

QByteArray LabelTemplate::makeTemplate(const LabelParam& param)
{
    LabelCommand command;
    command.addSize(param.labelWidth.value_or(0), param.labelHeight.value_or(0));
    // Paper type 1 is marked paper; every other type, an absent one too, is treated as paper with
    // gaps.
    if (param.paperType == 1)
        command.addBLine(param.labelInterval.value_or(0));
    else
        command.addGap(param.labelInterval.value_or(0));
    // Only 0 and 180 degrees write a DIRECTION command; any other or absent value sends none.
    if (param.direction == 0)
        command.addDirection(0);
    else if (param.direction == 180)
        command.addDirection(1);
    command.addReference();
    command.addTear();
    // Clearing the image buffer has to come before the first field, since a later CLS would wipe
    // what was already drawn.
    command.addCls();

    const QString font = fontName(param);
    for (const int mark : kLabelFieldOrder) {
        // The dereference relies on valueOf() having a case for each mark in kLabelFieldOrder. A
        // mark added to that list needs its case there too, or this reads a null pointer.
        const std::optional<QString>& value = *param.valueOf(mark);
        // Empty values are dropped before any position is computed, so an item with a broken
        // canvas size does no harm when there is nothing to print in it.
        if (!value || value->isEmpty()) continue;
        const SubLabelItem* item = getLabelItemInfo(param, mark);
        if (!item) continue;
        const int64_t x = getScaleXValue(param, *item);
        const int64_t y = getScaleYValue(param, *item);
        const int mul = magnification(param, item->mFontSize);
        if (mark == LabelMark::barcode) {
            // A barcode grows in height only: size 3 gives 30 * 3 = 90 dots. The device flag has
            // no part in this factor.
            const int64_t factor = item->mFontSize == 2 ? 2 : item->mFontSize == 3 ? 3 : 1;
            command.add1DBarcode(x, y, param.barcodeHeight * factor, *value);
        } else if (mark == LabelMark::remark || mark == LabelMark::addOns) {
            const QStringList lines = TextAutoChangeLineHandler::changeLine(
                *value, item->mFontSize, param.labelWidth.value_or(0), x, param.printerDpi.value_or(0));
            // The line step is multiplied before it is divided by 10: a character width of 25
            // tenths at 8 dots per mm gives 20 dots, so the third line starts at y + 40. The dots
            // per mm are those of the line handler, not positionDotsPerMm().
            const int64_t step = int64_t(TextAutoChangeLineHandler::charWidthTenthMm(item->mFontSize)) *
                                 TextAutoChangeLineHandler::lineDotsPerMm(param.printerDpi.value_or(0)) / 10;
            for (qsizetype i = 0; i < lines.size(); ++i) command.addText(x, y + i * step, font, mul, mul, lines[i]);
        } else {
            command.addText(x, y, font, mul, mul, *value);
        }
    }
    setupCustomTextLabelInfo(command, param);
    // PRINT puts out what the buffer holds, so it must follow the last drawing command.
    command.addPrint();

    if (MLog::isEnabled())
        MLog::d(QStringLiteral("label of %1:\n").arg(param.goodsName.value_or(QString())) + command.text());
    if (!command.missing().isEmpty())
        MLog::d(QStringLiteral("label of %1: GBK lacks %2, printed as ?")
                    .arg(param.goodsName.value_or(QString()), command.missing().join(QLatin1Char(' '))));
    return command.bytes();
}
