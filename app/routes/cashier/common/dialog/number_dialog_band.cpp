/*
 * Draws the title band of a dialog and puts a close cross on it. build makes a widget whose paint
 * event calls NumberDialogBand::paint; the drawing is a function of its own so that another widget
 * can use it with a picture as background. All positions follow from the band's current rectangle,
 * so the drawing fits whatever size the band has.
 */
#include "routes/cashier/common/dialog/number_dialog_band.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "routes/cashier/common/dialog/weight_dialog_parts.h"
#include "widgets/custom_click_widget.h"

namespace {

// The title band: our own drawing (a blue gradient with two soft circles), the
// title in white and a close cross at the right.
class NumberDialogTitle : public QWidget
{
public:
    explicit NumberDialogTitle(QString title) : m_title(std::move(title)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        NumberDialogBand::paint(painter, *this, m_title);
    }

private:
    QString m_title;
};

// A white cross in a 40-unit box.
class NumberDialogCross : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The stroke grows with the box, 40 / 14 being about 2.9 pixels, and is at least 2 pixels,
        // which applies below a width of 28.
        painter.setPen(QPen(Qt::white, qMax(2.0, width() / 14.0), Qt::SolidLine, Qt::RoundCap));
        // A quarter is cut off at each side: in a box of 40 the cross runs from 10 to 30.
        const QRectF box = QRectF(rect()).adjusted(width() * 0.25, height() * 0.25, -width() * 0.25, -height() * 0.25);
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
    }
};

}  // namespace

// The background goes first and the title last, since later drawing covers earlier drawing.
void NumberDialogBand::paint(QPainter& painter, const QWidget& band, const QString& title, const QPixmap& picture)
{
    const QRect rect = band.rect();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!picture.isNull()) {
        // The picture is stretched to the band's rectangle, without regard to its own proportions.
        painter.drawPixmap(rect, picture);
    } else {
        QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
        gradient.setColorAt(0, QColor::fromRgba(0xFF8D9BFF));
        gradient.setColorAt(1, QColor::fromRgba(0xFF5F6FF0));
        painter.fillRect(rect, gradient);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 28));
        const double w = rect.width();
        const double h = rect.height();
        // Both circles run over the edge and are cut off there. In a band of 576 by 192 the first
        // has its centre at 489.6, 38.4 and a radius of 134.4, past the top and the right; the
        // second has its centre below the band, at 57.6, 211.2, and a radius of 96.
        painter.drawEllipse(QPointF(w * 0.85, h * 0.2), h * 0.7, h * 0.7);
        painter.drawEllipse(QPointF(w * 0.1, h * 1.1), h * 0.5, h * 0.5);
    }
    QFont font = band.font();
    // Qt accepts only pixel sizes above 0, hence the lower limit of 1 for a very small scale.
    font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(36))));
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    // Needed after the circles, which were drawn without a pen; the title would not appear
    // otherwise.
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, title);
}

QWidget* NumberDialogBand::build(const QString& title, std::function<void()> onClose)
{
    auto* band = new NumberDialogTitle(title);
    band->setFixedHeight(WeightDialogParts::units(192));
    auto* bandLayout = new QVBoxLayout(band);
    const int inset = WeightDialogParts::units(16);
    bandLayout->setContentsMargins(inset, inset, inset, inset);
    auto* cross = new NumberDialogCross;
    cross->setFixedSize(WeightDialogParts::units(40), WeightDialogParts::units(40));
    CustomClickOptions closeOptions;
    closeOptions.width = 40;
    closeOptions.height = 40;
    // Runs at a later tap, not here, so the callers in the dialogs wrap it in whileAlive.
    closeOptions.onTapCallback = std::move(onClose);
    auto* close = new CustomClickWidget(cross, closeOptions);
    close->setObjectName(QStringLiteral("closeButton"));
    bandLayout->addWidget(close, 0, Qt::AlignRight | Qt::AlignTop);
    bandLayout->addStretch(1);
    return band;
}
