/*
 * Lets the user gather goods from a searchable table on the right into a table of chosen goods on
 * the left. Both tables are rebuilt from shownGoods and chosenGoods, which change inside setState.
 * A query replaces shownGoods alone, so choices survive a search or a reset, and back() closes
 * with whatever chosenGoods then holds. Rows report their index, which is valid for the lists as
 * they were when the row was built.
 */
#include "routes/common/dialog/multi_choice_goods_dialog.h"

#include "common/text_editing_controller.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/scan_fields.h"
#include "framework/while_alive.h"
#include "models/amount.h"
#include "routes/common/dialog/select_dialog_frame.h"
#include "routes/common/service/goods_list_service.h"
#include "utils/numer_util.h"
#include "widgets/common_divider.h"
#include "widgets/common_edit_text_widget.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/scroll_place.h"
#include "widgets/text_fit.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

using SelectDialogFrame::units;

namespace {

constexpr QRgb headerColor = 0xFFE0E0E0;
constexpr QRgb textColor = 0xFF1E283C;
constexpr QRgb greyText = 0xFF878C96;

QString goodsText(const std::optional<std::string>& value)
{
    return value ? QString::fromStdString(*value) : QString();
}

QString number(const std::optional<double>& value)
{
    return NumberUtil::formatDoubleNumber(value, 2, false).value_or(QString());
}

// Two decimals at most, trailing zeros dropped: 3.50 reads 3.5, 4.00 reads 4.
QString number(const std::optional<Amount>& value)
{
    if (!value) return QString();
    QString text = value->toFixed(2);
    // Zeros are chopped only behind a decimal point; without this test a text such as 100 would
    // shrink to 1.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        // After the loop 4.00 has become "4." and loses its point here, while 3.50 has stopped at
        // 3.5.
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

QWidget* filled(QWidget* widget, QRgb color)
{
    // A child widget does not paint its own palette's window colour unless this is set. The same
    // widget is returned, so the call can be wrapped around one being added to a layout.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(color));
    widget->setPalette(palette);
    return widget;
}

QWidget* cell(const QString& value, QRgb color, bool heading, bool figure = false)
{
    // A heading (English in a column sized for Chinese) gets smaller rather
    // than break a word, and so does a figure (a 13-digit price) rather than
    // break inside it; goods texts wrap and show whole, the row growing.
    if (heading || figure)
        return new FittingTextLabel(value, CommonTextStyle::setStyle(24, QColor::fromRgba(color)), 2, Qt::AlignCenter);
    // The high line limit lets a long goods text wrap in full, which is what makes the height of
    // GoodsRow vary.
    return CommonText::of(value, 24, QColor::fromRgba(color), {.maxLines = 1000, .textAlign = Qt::AlignCenter});
}

// The room of a 13-digit barcode on one line, with a little space each side.
int barcodeWidth()
{
    // Measured at size 24, the size cell() uses, so the width follows the font really in use. A
    // size changed there must be changed here too.
    const TextStyle style = CommonTextStyle::customStyle(24, {.textColor = QColor::fromRgba(textColor)});
    return qCeil(boundingTextSize(QStringLiteral("0000000000000"), style).width()) + units(20);
}

// A column of a table row: its share of the width, or a fixed width.
struct Column
{
    QString text;
    int stretch = 1;
    // Above 0 this fixes the width of the cell and stretch is not used.
    int width = 0;
    bool figure = false;  // a price or a count: one line, never broken
};

// A row of cells; `lead` (optional) sits before them. A goods row is at least
// `height` high and grows with a cell of more lines.
QWidget* tableRow(const QList<Column>& cells, QRgb color, int height, QWidget* lead = nullptr, bool heading = false)
{
    auto* row = new QWidget;
    if (heading)
        row->setFixedHeight(height);
    else
        row->setMinimumHeight(height);
    auto* layout = new QHBoxLayout(row);
    // A heading has a fixed height and needs no padding. A goods row can grow, so it keeps 8 units
    // above and below to hold wrapped text off the dividers.
    const int inset = heading ? 0 : units(8);
    // The left margin comes with the lead widget, so heading and goods rows line up only if both
    // have a lead or neither has one.
    layout->setContentsMargins(lead ? units(10) : 0, inset, 0, inset);
    layout->setSpacing(0);
    if (lead) layout->addWidget(lead, 0, Qt::AlignVCenter);
    for (const Column& column : cells) {
        QWidget* shown = cell(column.text, color, heading, column.figure);
        if (column.width > 0) shown->setFixedWidth(column.width);
        layout->addWidget(shown, column.width > 0 ? 0 : column.stretch);
    }
    return row;
}

// A tappable goods row as high as its cells need (and never below the
// design height), so that a long name shows whole.
class GoodsRow : public CustomClickWidget
{
public:
    GoodsRow(QWidget* row, std::function<void()> onTap) : CustomClickWidget(row, options(std::move(onTap))) {}

    // The column's layout asks for heightForWidth only when this is true; otherwise a wrapped name
    // would get the height of the size hint, whatever the real width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // heightForWidth gives -1 when nothing in the child depends on the width, and the larger
        // value is then the minimum height set by tableRow. With a minimum of 80, a text needing
        // 110 gives 110 and one needing 50 gives 80.
        return std::max(child()->minimumHeight(), child()->heightForWidth(width));
    }
    QSize sizeHint() const override
    {
        // The height is worked out for the very width being hinted, so the two values of the hint
        // belong together.
        const int width = child()->sizeHint().width();
        return {width, heightForWidth(width)};
    }
    // A minimum width of 0 lets the row shrink to the room of its table, so a long text wraps
    // instead of pushing the table wider.
    QSize minimumSizeHint() const override { return {0, child()->minimumHeight()}; }

private:
    static CustomClickOptions options(std::function<void()> onTap)
    {
        CustomClickOptions options;
        options.onTapCallback = std::move(onTap);
        return options;
    }
};

// The 30 x 30 tick box of a goods row.
class TickBox : public QWidget
{
public:
    explicit TickBox(bool ticked) : m_ticked(ticked)
    {
        // The state is fixed at construction, in the name as well as in the drawing; a changed
        // tick needs a new TickBox, which the next build of the table creates.
        setObjectName(ticked ? QStringLiteral("ticked") : QStringLiteral("unticked"));
        setFixedSize(units(30), units(30));
        // Presses pass through to the row behind, so tapping the box counts as tapping the row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // One pixel is left free on each side, enough for the outer half of the 1.5 wide outline,
        // which would otherwise be cut off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (m_ticked) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(SelectDialogFrame::accentColor));
            painter.drawRoundedRect(box, 4, 4);
            // The stroke grows with the box but keeps at least 2 pixels: a width of 30 gives 3,
            // and a width of 15 gives 2 instead of 1.5.
            QPen pen(Qt::white, std::max(2.0, width() / 10.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter.setPen(pen);
            const double w = box.width();
            // The corners of the tick are shares of the box width. For a box 28 wide they lie at
            // about (6.2, 14.6), (11.8, 20.2) and (21.8, 8.4) from its top left. A polyline is not
            // filled, so the brush still set has no effect on it.
            painter.drawPolyline(
                QPolygonF({box.topLeft() + QPointF(w * 0.22, w * 0.52), box.topLeft() + QPointF(w * 0.42, w * 0.72),
                           box.topLeft() + QPointF(w * 0.78, w * 0.30)}));
        } else {
            // No brush is set on this path, and a new painter has none, so the box stays hollow.
            painter.setPen(QPen(QColor::fromRgba(0xFFAFB4BE), 1.5));
            painter.drawRoundedRect(box, 4, 4);
        }
    }

private:
    bool m_ticked;
};

// An outlined button has accent text on white and a filled one white text on accent. Both have the
// accent border, so they take the same room.
QWidget* titleButton(const QString& key, bool outlined, std::function<void()> onTap)
{
    const QColor accent = QColor::fromRgba(SelectDialogFrame::accentColor);
    auto* caption = CommonText::of(trKey(key), 20, outlined ? accent : QColor(Qt::white),
                                   {.maxLines = 1, .textAlign = Qt::AlignCenter});
    CustomClickOptions options;
    options.width = 90;
    options.height = 64;
    options.radius = 6;
    options.backgroundColor = outlined ? QColor(Qt::white) : accent;
    options.borderColor = accent;
    options.borderWidth = 1;
    options.alignment = Qt::AlignCenter;
    options.onTapCallback = std::move(onTap);
    return new CustomClickWidget(caption, options);
}

}  // namespace

BaseCenterDialogState* MultiChoiceGoodsDialog::buildState()
{
    return new _MultiChoiceGoodsDialogState;
}

void _MultiChoiceGoodsDialogState::initState()
{
    auto* dialog = widgetAs<MultiChoiceGoodsDialog>();
    shownGoods = dialog->goodsList;
    chosenGoods = dialog->selectedGoods;
    searchController = new TextEditingController(QString(), this);
}

void _MultiChoiceGoodsDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    // A list handed in by the caller is shown as it is, and no request goes out until a search or
    // reset. Only an empty one starts a query, without a key.
    if (shownGoods.empty()) _doQuery(std::nullopt);
}

void _MultiChoiceGoodsDialogState::dispose()
{
    // A dialog closed during a query leaves the answer's handler at its mounted() test, before
    // that handler's own hideLoading(), so the loading display has to be taken away here.
    hideLoading();
}

void _MultiChoiceGoodsDialogState::_doQuery(std::optional<QString> key)
{
    runQuery(std::move(key));
}

// Sends the query without blocking and returns at once; the tables change later, when the answer
// arrives. The first load, search() and reset() all come here through _doQuery.
void _MultiChoiceGoodsDialogState::runQuery(std::optional<QString> key)
{
    showLoading();
    std::optional<std::string> searchKey;
    // A missing key and an empty one are treated alike: searchKey stays unset and the query has no
    // search word.
    if (key && !key->isEmpty()) searchKey = key->toStdString();
    QCoro::connect(goodsAnswerOf(GoodsListService::queryShopGoods(TillMemberState{}, std::nullopt, searchKey)), this,
                   [this](GoodsAnswer<std::vector<GoodsBean>> answer) {
                       // The answer may come after the dialog has gone, when there is no state
                       // left to redraw.
                       if (!mounted()) return;
                       hideLoading();
                       // On failure the goods found earlier stay on show, since shownGoods is
                       // replaced only further down.
                       if (answer.failure) {
                           ToastMan::show(answer.failure);
                           return;
                       }
                       setState([&] {
                           shownGoods = std::move(answer.value);
                           // A new result starts at the top; the old scroll place belonged to
                           // another list. The place of the chosen table is left alone.
                           m_shownPlace = 0;
                       });
                   });
}

void _MultiChoiceGoodsDialogState::tapShownGoods(int index)
{
    if (index < 0 || index >= int(shownGoods.size())) return;
    const GoodsBean& goods = shownGoods[index];
    // Goods already chosen are ignored, so chosenGoods gains no duplicate here and a second tap
    // does not untick. Removing is done by a tap in the chosen table.
    if (std::find(chosenGoods.begin(), chosenGoods.end(), goods) != chosenGoods.end()) return;
    // The lambda captures its own copy of the goods, although the name is a reference into
    // shownGoods, so it does not depend on that list staying unchanged.
    setState([this, goods] { chosenGoods.push_back(goods); });
}

void _MultiChoiceGoodsDialogState::tapChosenGoods(int index)
{
    // A row carries the index it was built with, so a late tap may point past a list that has
    // become shorter.
    if (index < 0 || index >= int(chosenGoods.size())) return;
    // Erasing moves the later goods down: with three chosen, removing index 1 turns index 2 into
    // 1. The rows must therefore be rebuilt with new indexes, which setState brings about.
    setState([this, index] { chosenGoods.erase(chosenGoods.begin() + index); });
}

void _MultiChoiceGoodsDialogState::search()
{
    // An empty search word sends nothing; going back to the list without a search word is the work
    // of reset().
    if (keyword.isEmpty()) return;
    _doQuery(keyword);
}

void _MultiChoiceGoodsDialogState::reset()
{
    searchController->clear();
    // Cleared here as well as in the field, so that a following search() cannot send the old word
    // even if clearing the field reports no change.
    keyword.clear();
    _doQuery(std::nullopt);
}

void _MultiChoiceGoodsDialogState::back()
{
    // The result keeps the order in which goods were chosen, after those selected at the start.
    // With nothing chosen it is an empty Result, not a missing value.
    closeDialog(QVariant::fromValue(MultiChoiceGoodsDialog::Result(chosenGoods.begin(), chosenGoods.end())));
}

QWidget* _MultiChoiceGoodsDialogState::buildTitleBar()
{
    auto* bar = filled(new QWidget, SelectDialogFrame::barColor);
    bar->setFixedHeight(units(80));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(units(20), 0, units(20), 0);
    row->setSpacing(0);
    auto* backButton = titleButton(QStringLiteral("str_back"), true,
                                   whileAlive(this, [](_MultiChoiceGoodsDialogState* self) { self->back(); }));
    backButton->setObjectName(QStringLiteral("backButton"));
    row->addWidget(backButton, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, leaving the back button on the left and pushing the
    // search box and its buttons to the right.
    row->addStretch(1);

    CommonEditTextWidgetOptions options;
    options.width = 380;
    options.borderRadius = 6;
    options.hintText = QStringLiteral("搜索商品名称/条码");
    options.hintStyle = FieldTextStyle{24, QColor::fromRgba(0xFFC4C7CC)};
    options.textStyle = FieldTextStyle{24, QColor::fromRgba(textColor)};
    options.showRemoveIcon = true;
    options.autofocus = false;
    // search() reads keyword and not the controller, so each edit must be copied across here.
    options.onChanged =
        whileAlive(this, [](_MultiChoiceGoodsDialogState* self, const QString& text) { self->keyword = text; });
    auto* box =
        new CommonEditTextWidget(searchController, 54, QColor::fromRgba(headerColor), QMarginsF(24, 0, 24, 0), options);
    box->setObjectName(QStringLiteral("searchBox"));
    // A goods' barcode may be scanned into the search.
    ScanFields::markLineEdit(box, box->editor(), ScanFields::Kind::takesCodes);
    row->addWidget(box, 0, Qt::AlignVCenter);
    row->addSpacing(units(20));
    auto* searchButton = titleButton(QStringLiteral("str_susuo"), false,
                                     whileAlive(this, [](_MultiChoiceGoodsDialogState* self) { self->search(); }));
    searchButton->setObjectName(QStringLiteral("searchButton"));
    row->addWidget(searchButton, 0, Qt::AlignVCenter);
    row->addSpacing(units(20));
    auto* resetButton = titleButton(QStringLiteral("str_chongzhi"), false,
                                    whileAlive(this, [](_MultiChoiceGoodsDialogState* self) { self->reset(); }));
    resetButton->setObjectName(QStringLiteral("resetButton"));
    row->addWidget(resetButton, 0, Qt::AlignVCenter);
    return bar;
}

QWidget* _MultiChoiceGoodsDialogState::buildChosenTable()
{
    auto* side = new QWidget;
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The barcode keeps the room of its 13 digits; the name takes the rest.
    const int codeWidth = barcodeWidth();
    // The heading and the rows below use the same codeWidth and the same stretch of 1 for the
    // name; a change to one alone would put the columns out of line.
    layout->addWidget(filled(tableRow({{trKey(QStringLiteral("str_shangpinmingchen")), 1},
                                       {trKey(QStringLiteral("str_tiaoma")).trimmed(), 0, codeWidth}},
                                      greyText, units(60), nullptr, true),
                             headerColor));
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < int(chosenGoods.size()); ++i) {
        const GoodsBean& goods = chosenGoods[i];
        auto* row = new GoodsRow(
            tableRow({{goodsText(goods.name), 1}, {goodsText(goods.barcode), 0, codeWidth}}, textColor, units(80)),
            whileAlive(this, [i](_MultiChoiceGoodsDialogState* self) { self->tapChosenGoods(i); }));
        row->setObjectName(QStringLiteral("chosen%1").arg(i));
        rows->addWidget(row);
        rows->addWidget(CommonDivider::ofSize(1));
    }
    // Takes up the height left over, so that a few rows stay together at the top.
    rows->addStretch(1);
    // The cast is unchecked and relies on scrollColumn returning a QScrollArea.
    auto* scroll = static_cast<QScrollArea*>(SelectDialogFrame::scrollColumn(column, QStringLiteral("chosenGoods")));
    // The place is held in the state, because the scroll area itself is made anew with each build.
    ScrollPlace::keep(scroll, this, &m_chosenPlace);
    layout->addWidget(scroll, 1);
    return side;
}

QWidget* _MultiChoiceGoodsDialogState::buildShownTable()
{
    auto* side = new QWidget;
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // An empty block of the tick box's size, put before the heading cells so that they start where
    // the cells of the goods rows do.
    auto* room = new QWidget;
    room->setFixedSize(units(30), units(30));
    layout->addWidget(filled(tableRow({{trKey(QStringLiteral("str_spmctm")), 2},
                                       {trKey(QStringLiteral("str_suoshufenlei")), 1},
                                       {trKey(QStringLiteral("str_danweim")), 1},
                                       {trKey(QStringLiteral("str_guige")), 1},
                                       {trKey(QStringLiteral("str_shoujia")).trimmed(), 1},
                                       {trKey(QStringLiteral("str_kucuns")), 1}},
                                      greyText, units(60), room, true),
                             headerColor));
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < int(shownGoods.size()); ++i) {
        const GoodsBean& goods = shownGoods[i];
        // Compares with the chosen goods one by one for each shown row: 200 shown and 50 chosen
        // goods mean up to 10,000 comparisons per build.
        const bool chosen = std::find(chosenGoods.begin(), chosenGoods.end(), goods) != chosenGoods.end();
        // The shares 2, 1, 1, 1, 1, 1 repeat those of the heading and must change together with
        // them. The slash is added even when a part is missing, so goods without a barcode read as
        // the name followed by a slash.
        auto* row = new GoodsRow(tableRow({{goodsText(goods.name) + QLatin1Char('/') + goodsText(goods.barcode), 2},
                                           {goodsText(goods.categoryName), 1},
                                           {goodsText(goods.unit), 1},
                                           {goodsText(goods.spec), 1},
                                           {number(goods.sellPrice), 1, 0, true},
                                           {number(goods.inventoryNum), 1, 0, true}},
                                          textColor, units(80), new TickBox(chosen)),
                                 whileAlive(this, [i](_MultiChoiceGoodsDialogState* self) { self->tapShownGoods(i); }));
        row->setObjectName(QStringLiteral("shown%1").arg(i));
        rows->addWidget(row);
        rows->addWidget(CommonDivider::ofSize(1));
    }
    rows->addStretch(1);
    auto* scroll = static_cast<QScrollArea*>(SelectDialogFrame::scrollColumn(column, QStringLiteral("shownGoods")));
    ScrollPlace::keep(scroll, this, &m_shownPlace);
    layout->addWidget(scroll, 1);
    return side;
}

QWidget* _MultiChoiceGoodsDialogState::buildChildWidget()
{
    auto* content = new QWidget;
    content->setFixedSize(units(1380), units(820));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitleBar());
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The tables share the width 2 to 5: of 1380 units, less the rule, about 394 go to the chosen
    // goods and 985 to the shown ones.
    row->addWidget(buildChosenTable(), 2);
    auto* rule = filled(new QWidget, headerColor);
    // On a small scale units(1) may round to 0, and the rule would vanish without the lower limit
    // of 1.
    rule->setFixedWidth(std::max(1, units(1)));
    row->addWidget(rule);
    row->addWidget(buildShownTable(), 5);
    // The body takes the height the title bar leaves, 740 of 820 units, and longer tables scroll
    // inside it.
    column->addWidget(body, 1);
    return content;
}
