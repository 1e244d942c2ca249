/*
 * Assembles the scale pages' parts from plain Qt widgets and the app's text, click and button
 * widgets. Rows are built first and handed to buildCard, which stacks them with dividers;
 * buildTable makes its lines and goes through the same card. The builders return widgets without a
 * parent, so the caller has to put them in a layout or a parent that takes ownership. Style sheets
 * select by object name, which keeps a background from spreading to the children. The label sample
 * and the tip icon are painting functions run by one small widget.
 */
#include "routes/setting/es_balance/widget/es_balance_common_widget.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "routes/setting/es_balance/es_balance_configuration_handler.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/custom_text_button_widget.h"
#include "widgets/selctor_widgets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// This QColor constructor ignores the alpha byte, so these colours are opaque whatever the first
// two hex digits say; a translucent one would need QColor::fromRgba.
const QColor kScaleLabelText(0xFF333333);
const QColor kScaleValueText(0xFF666666);
const QColor kScaleAccent(0xFF6C7DFF);

// A painted picture of fixed design size.
class ScalePaintedWidget : public QWidget
{
public:
    // Keeps the function and calls it at each repaint, so whatever it captures must live as long
    // as the widget. The size arrives already scaled and is fixed.
    ScalePaintedWidget(std::function<void(QPainter&, const QRectF&)> paint, QSize size) : m_paint(std::move(paint))
    {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, QRectF(rect()));
    }

private:
    std::function<void(QPainter&, const QRectF&)> m_paint;
};

// Takes a design height and scales it here; callers must not scale it first. The fixed height lets
// them copy row->height() to a wrapper.
QWidget* scaleRow(int height)
{
    auto* row = new QWidget();
    row->setFixedHeight(scaledPx(height));
    return row;
}

}  // namespace

// A white strip with a grey line inside it: `left` indents only the line, so the white of the card
// runs on beside it. With 0 the line spans the full width.
QWidget* EsBalanceCommonWidget::buildDivider(double left)
{
    auto* holder = new QWidget();
    holder->setObjectName(QStringLiteral("scaleDivider"));
    holder->setAttribute(Qt::WA_StyledBackground);
    holder->setStyleSheet(QStringLiteral("#scaleDivider { background: white; }"));
    // On a small screen the scaled height could round to 0 and the line would vanish, so it is
    // kept at one pixel or more.
    holder->setFixedHeight(std::max(1, scaledPx(1)));
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(scaledPx(left), 0, 0, 0);
    auto* line = new QWidget();
    line->setObjectName(QStringLiteral("scaleDividerLine"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("#scaleDividerLine { background: #EEEEEE; }"));
    layout->addWidget(line);
    return holder;
}

QWidget* EsBalanceCommonWidget::buildInfoRow(const QString& label, const QString& value, const QString& objectName)
{
    QWidget* row = scaleRow(88);
    row->setObjectName(objectName);
    // The accessible name is the value alone, without the label.
    row->setAccessibleName(value);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(scaledPx(24), 0, scaledPx(24), 0);
    line->addWidget(CommonText::of(label, 26, kScaleLabelText, CommonTextOptions{.maxLines = 1}), 0, Qt::AlignVCenter);
    line->addStretch(1);
    // The value and the gap before it have the same stretch, while the label has none and does not
    // grow with the row.
    line->addWidget(
        CommonText::of(value, 26, kScaleValueText, CommonTextOptions{.maxLines = 1, .textAlign = Qt::AlignRight}), 1,
        Qt::AlignVCenter);
    return row;
}

QWidget* EsBalanceCommonWidget::buildForwardRow(const QString& label, std::function<void()> onTap,
                                                const QString& objectName)
{
    QWidget* row = scaleRow(88);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(scaledPx(24), 0, scaledPx(24), 0);
    line->addWidget(CommonText::of(label, 26, kScaleLabelText, CommonTextOptions{.maxLines = 1}), 1, Qt::AlignVCenter);
    line->addWidget(new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_right_arrow.png")),
                                       QSizeF(SizeAdapter::width(24), SizeAdapter::width(24))),
                    0, Qt::AlignVCenter);
    CustomClickOptions options;
    options.onTapCallback = std::move(onTap);
    auto* click = new CustomClickWidget(row, options);
    // Copies the height the row already scaled; putting it through scaledPx again would scale it
    // twice.
    click->setFixedHeight(row->height());
    // The name goes on the click widget and not on the inner row, so a lookup by name finds the
    // part that takes the tap.
    click->setObjectName(objectName);
    click->setAccessibleName(label);
    return click;
}

QWidget* EsBalanceCommonWidget::buildChoiceRow(const QString& label, bool chosen, std::function<void()> onTap,
                                               const QString& objectName)
{
    QWidget* row = scaleRow(88);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(scaledPx(24), 0, scaledPx(24), 0);
    line->addWidget(CommonText::of(label, 26, kScaleLabelText, CommonTextOptions{.maxLines = 1}), 1, Qt::AlignVCenter);
    line->addWidget(new CircleHookSelctorWidget(chosen, 32), 0, Qt::AlignVCenter);
    CustomClickOptions options;
    options.onTapCallback = std::move(onTap);
    auto* click = new CustomClickWidget(row, options);
    click->setFixedHeight(row->height());
    click->setObjectName(objectName);
    // Tells the state and not the label: "chosen" or empty. The row does not switch by itself; a
    // new choice shows when the caller builds the row again with another `chosen`.
    click->setAccessibleName(chosen ? QStringLiteral("chosen") : QString());
    return click;
}

QWidget* EsBalanceCommonWidget::buildHeading(const QString& text)
{
    auto* heading = CommonText::of(text, 24, QColor(0xFF999999), CommonTextOptions{.maxLines = 1});
    heading->setContentsMargins(scaledPx(24), scaledPx(12), 0, scaledPx(12));
    return heading;
}

QWidget* EsBalanceCommonWidget::buildCard(const QList<QWidget*>& rows, const QString& objectName)
{
    auto* card = new QWidget();
    card->setObjectName(objectName);
    card->setAttribute(Qt::WA_StyledBackground);
    // The object name becomes the style sheet's selector, so it has to be a plain identifier
    // without spaces. For "scaleTable" and a scaled radius of 8 the rule reads "#scaleTable {
    // background: white; border-radius: 8px; }".
    card->setStyleSheet(
        QStringLiteral("#%1 { background: white; border-radius: %2px; }").arg(objectName).arg(scaledPx(8)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        // The divider goes before each row but the first: three rows get two dividers, one row
        // none, and an empty list gives an empty card.
        if (i > 0) column->addWidget(buildDivider());
        // The layout makes the row a child of the card, so a row widget can be used in one card
        // only.
        column->addWidget(rows[i]);
    }
    return card;
}

QWidget* EsBalanceCommonWidget::buildTable(const QStringList& headings, const std::vector<QStringList>& rows,
                                           const QString& rowName, int accentColumn, const QString& accentText,
                                           const QList<int>& figureColumns)
{
    // The widest figure a goods row shows, measured in the cells' own font;
    // every row (the headings too) gives those columns the same room so the
    // columns stay in line.
    int figureWidth = 0;
    if (!figureColumns.isEmpty()) {
        // Size 26 must match the size of the body cells below, or the measured room no longer fits
        // their text.
        const TextStyle style = CommonTextStyle::customStyle(26, {.textColor = kScaleLabelText});
        // The sample has 11 digits, a point and 2 more digits. Rounding up keeps a fraction of a
        // pixel from being cut, and the added 16 is the gap to the next column.
        figureWidth = qCeil(boundingTextSize(QStringLiteral("00000000000.00"), style).width()) + scaledPx(16);
    }
    // Captures by reference, which holds because the lambda is used only before buildTable
    // returns.
    const auto line = [&](const QStringList& cells, bool heading, const QString& name) {
        // 72 high, taller for a goods name of two lines.
        auto* row = new QWidget();
        row->setMinimumHeight(scaledPx(72));
        row->setObjectName(name);
        row->setAccessibleName(cells.join(QLatin1Char('|')));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(scaledPx(24), scaledPx(8), scaledPx(24), scaledPx(8));
        for (int c = 0; c < cells.size(); ++c) {
            // Applies to body cells that are empty, never to headings. With accentColumn 2 the
            // cells "1", "Apple", "" show accentText in the third place in the accent colour,
            // while a filled third cell keeps its own text. The default -1 matches no column.
            const bool accent = !heading && c == accentColumn && cells[c].isEmpty();
            QWidget* cell = CommonText::of(accent ? accentText : cells[c], heading ? 24 : 26,
                                           heading  ? QColor(0xFF999999)
                                           : accent ? kScaleAccent
                                                    : kScaleLabelText,
                                           CommonTextOptions{.maxLines = 2});
            // A lower bound only: the column can still grow with its share of the row.
            if (figureColumns.contains(c)) cell->setMinimumWidth(figureWidth);
            // Column 1, the name in the goods table, gets twice the stretch of the others. Four
            // columns share the width 1:2:1:1, so the name has about two fifths unless minimum
            // widths push it back.
            layout->addWidget(cell, c == 1 ? 2 : 1, Qt::AlignVCenter);
        }
        return row;
    };
    // The heading is an ordinary first line, so it gets the same margins and figure widths as the
    // rows and a divider below it.
    QList<QWidget*> lines{line(headings, true, QStringLiteral("scaleTableHeading"))};
    for (const QStringList& cells : rows) lines << line(cells, false, rowName);
    return buildCard(lines, QStringLiteral("scaleTable"));
}

QWidget* EsBalanceCommonWidget::buildBottomBar(const QString& text, std::function<void()> onTap,
                                               const QString& objectName)
{
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("scaleBottomBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#scaleBottomBar { background: white; }"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(scaledPx(24), scaledPx(16), scaledPx(24), scaledPx(16));
    // Pushes the button to the right end of the bar.
    layout->addStretch(1);
    // A plain description on the stack: the fields have to be set before build(), which returns
    // the widget that goes in the bar.
    CustomTextButtonWidget button;
    button.text = text;
    button.width = 320;
    button.height = 72;
    button.radius = 8;
    button.textSize = 26;
    button.onPressed = std::move(onTap);
    QWidget* built = button.build();
    built->setObjectName(objectName);
    layout->addWidget(built);
    return bar;
}

QWidget* EsBalanceCommonWidget::buildLabelSample(double width, double height)
{
    const auto paint = [](QPainter& p, const QRectF& r) {
        p.fillRect(r, Qt::white);
        p.setPen(QPen(QColor(0xFFCCCCCC), 1));
        // One pixel less at the right and bottom, since a rectangle drawn on the full size would
        // put those two edges outside the widget.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // The unit for all positions below, vertical ones too, so the height should be three
        // quarters of the width. At 320 pixels wide u is 8 and the 30 mm of height need 240
        // pixels.
        const double u = r.width() / 40.0;  // a millimetre of the 40 x 30 label
        p.setPen(Qt::black);
        QFont font = p.font();
        // QFont takes only pixel sizes above 0, so a very small sample still asks for 1. With u at
        // 8 the name is 24 pixels high.
        font.setPixelSize(std::max(1, qRound(u * 3)));
        p.setFont(font);
        p.drawText(QRectF(2 * u, 1.5 * u, 36 * u, 4 * u), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("富士苹果"));
        font.setPixelSize(std::max(1, qRound(u * 2)));
        p.setFont(font);
        const QStringList captions = {QStringLiteral("净重(kg)"), QStringLiteral("单价(元/kg)"),
                                      QStringLiteral("总价(元)")};
        // The figures agree with each other: 0.500 kg at 12.80 a kg is 6.40. Change them together.
        const QStringList values = {QStringLiteral("0.500"), QStringLiteral("12.80"), QStringLiteral("6.40")};
        for (int i = 0; i < 3; ++i) {
            // Three columns start at 2, 14.5 and 27 mm. Each is 12 wide, which leaves half a
            // millimetre between them and ends the last at 39 of 40.
            p.drawText(QRectF((2 + 12.5 * i) * u, 8 * u, 12 * u, 3 * u), Qt::AlignLeft, captions[i]);
            p.drawText(QRectF((2 + 12.5 * i) * u, 12 * u, 12 * u, 3 * u), Qt::AlignLeft, values[i]);
        }
        // Barcode bars from the digits of a sample code.
        const QString code = QStringLiteral("2200001005006");
        double x = 6 * u;
        for (const QChar digit : code) {
            const int d = digit.digitValue();
            for (int bar = 0; bar < 4; ++bar) {
                // Each digit gives four strips from its low four bits, lowest first: 0.5 mm for a
                // set bit, else 0.25, with strips 0 and 2 black and the others left white. The
                // digit 5 (bits 1, 0, 1, 0) gives 0.5, 0.25, 0.5, 0.25, so x moves on by 1.5 mm.
                // This only looks like a barcode; it follows no barcode standard.
                const double w = (((d >> bar) & 1) + 1) * 0.25 * u;
                if (bar % 2 == 0) p.fillRect(QRectF(x, 17 * u, w, 8 * u), Qt::black);
                x += w;
            }
        }
        // Printed below the bars, which end at 25 mm, and centred on the whole label.
        p.drawText(QRectF(0, 25.5 * u, 40 * u, 3 * u), Qt::AlignHCenter, code);
    };
    auto* sample = new ScalePaintedWidget(paint, QSize(scaledPx(width), scaledPx(height)));
    sample->setObjectName(QStringLiteral("scaleLabelSample"));
    return sample;
}

QWidget* EsBalanceCommonWidget::buildTipIcon(double size)
{
    const auto paint = [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFFFF9F2E));
        // Drawn one pixel inside the widget, so the smoothed edge of the circle is not cut off.
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        p.setBrush(Qt::white);
        const double w = r.width();
        // An exclamation mark in fractions of the width, which serves for heights too because the
        // icon is square. At 100 pixels the stroke runs from 20 to 58 and the dot from 66 to 80,
        // both centred on 50.
        p.drawRoundedRect(QRectF(w * 0.44, w * 0.2, w * 0.12, w * 0.38), w * 0.05, w * 0.05);
        p.drawEllipse(QRectF(w * 0.43, w * 0.66, w * 0.14, w * 0.14));
    };
    return new ScalePaintedWidget(paint, QSize(scaledPx(size), scaledPx(size)));
}

// The base row gets the two actions, the room they take and the tap; the body then builds only the
// card's face. The room is multiplied before it is divided, as 2 / 5 alone would be 0 in whole
// numbers: a row 500 wide gives 200 for both actions.
EsBalanceItemWidget::EsBalanceItemWidget(const EsBalanceConfiguration& configuration, std::function<void()> onTap,
                                         std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent)
    : SlidableActionRow(
          {SlideAction{trKey(QStringLiteral("str_bianji")), QColor(0xFF3E8BFF), std::move(onEdit),
                       QStringLiteral("scaleEditAction")},
           SlideAction{trKey(QStringLiteral("str_shanchu")), QColor(0xFFFF5B3C), std::move(onDelete),
                       QStringLiteral("scaleDeleteAction")}},
          [](int rowWidth) { return rowWidth * 2 / 5; }, std::move(onTap), parent)
{
    // The scale cards share this object name; the accessible name below is what tells them apart.
    setObjectName(QStringLiteral("scaleItem"));
    const QString name = QString::fromStdString(configuration.name.value_or(""));
    setAccessibleName(name);
    setFixedHeight(scaledPx(140));

    auto* face = new QWidget();
    face->setObjectName(QStringLiteral("scaleItemFace"));
    face->setAttribute(Qt::WA_StyledBackground);
    // The radius is scaled like the card's in buildCard, so list cards and detail cards have the
    // same corners.
    face->setStyleSheet(QStringLiteral("#scaleItemFace { background: white; border-radius: %1px; }").arg(scaledPx(8)));
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(scaledPx(24), scaledPx(20), scaledPx(24), scaledPx(20));
    column->addWidget(CommonText::of(name, 30, kScaleLabelText, CommonTextOptions{.fontWeight = 500, .maxLines = 1}));
    auto* line = new QHBoxLayout();
    auto* address = CommonText::of(QString::fromStdString(configuration.ipAddress.value_or("")), 24, kScaleValueText,
                                   CommonTextOptions{.maxLines = 1});
    address->setObjectName(QStringLiteral("scaleItemAddress"));
    line->addWidget(address, 1);
    // A brand without a known name leaves this text empty. Address and brand have equal stretch,
    // so the address keeps its half of the line.
    auto* brand =
        CommonText::of(EsBalanceConfigurationHandler::formatBrandName(configuration.brand).value_or(QString()), 24,
                       kScaleValueText, CommonTextOptions{.maxLines = 1, .textAlign = Qt::AlignRight});
    brand->setObjectName(QStringLiteral("scaleItemBrand"));
    line->addWidget(brand, 1);
    column->addLayout(line);
    // Hands the finished face to the sliding row as the part that covers the actions.
    setContent(face);
}
