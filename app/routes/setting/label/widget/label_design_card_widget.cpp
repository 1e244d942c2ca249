/*
 * Builds and paints one selectable card for a label design and calls back when the card or its
 * edit button is tapped. The constructor settles the picture first, because the preview takes its
 * own copy of it along with the stretch and selected flags. It then stacks preview, name and a
 * bottom row in a layout. Resizing recomputes the shown name for the new width, and painting draws
 * the frame around the children. The selection is fixed at construction, so showing another state
 * takes a new card.
 */
#include "routes/setting/label/widget/label_design_card_widget.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/text_fit.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

const QColor kDesignCardBlue(0xFF6C7DFF);
const QColor kDesignCardGrey(0xFFD8DBE2);
const QColor kDesignCardText(0xFF333333);
const QColor kDesignCardMuted(0xFF888888);
// Only sizeHint() uses the ratio; the height alone is enforced, so the layout decides the real
// width.
constexpr double kDesignCardRatio = 1.75;
constexpr double kDesignCardHeight = 358;
const char* const kDefaultLabelPicture = "images/icon_default_price_label.png";

// The design's picture with the round check box at its top right.
class LabelPicturePreview : public QWidget
{
public:
    LabelPicturePreview(QPixmap picture, bool stretch, bool selected)
        : m_picture(std::move(picture)), m_stretch(stretch), m_selected(selected)
    {
        setObjectName(QStringLiteral("designPicture"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect box = rect();
        painter.fillRect(box, QColor(0xFFF5F6F8));
        // The built-in picture is stretched over the whole box, while a design's own picture keeps
        // its proportions and leaves the grey fill visible beside it.
        if (m_stretch) {
            painter.drawPixmap(box, m_picture);
        } else {
            // A 400 by 200 picture in a 300 by 300 box becomes 300 by 150 and starts 75 pixels
            // down, which centres it.
            const QSize fitted = m_picture.size().scaled(box.size(), Qt::KeepAspectRatio);
            painter.drawPixmap(QRect(box.x() + (box.width() - fitted.width()) / 2,
                                     box.y() + (box.height() - fitted.height()) / 2, fitted.width(), fitted.height()),
                               m_picture);
        }
        const double d = SizeAdapter::width(32);
        const QRectF check(box.right() - d - SizeAdapter::width(8), box.top() + SizeAdapter::width(8), d, d);
        painter.setPen(QPen(m_selected ? kDesignCardBlue : QColor(0xFFAFB4BE), 1.5));
        painter.setBrush(m_selected ? kDesignCardBlue : QColor(Qt::white));
        painter.drawEllipse(check);
        if (m_selected) {
            QPainterPath tick;
            // The three points are fractions of the diameter, so the tick scales with the circle:
            // with d at 32 they lie near (9, 17), (14, 22) and (24, 12) from its corner.
            tick.moveTo(check.left() + d * 0.27, check.top() + d * 0.52);
            tick.lineTo(check.left() + d * 0.44, check.top() + d * 0.69);
            tick.lineTo(check.left() + d * 0.74, check.top() + d * 0.36);
            painter.setPen(QPen(Qt::white, std::max(1.5, d / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        }
    }

private:
    QPixmap m_picture;
    bool m_stretch;
    bool m_selected;
};

}  // namespace

LabelDesignCardWidget::LabelDesignCardWidget(const PriceLabelModel& design, bool selected, bool defaultPicture,
                                             std::function<void()> onTap, std::function<void()> onEdit, QWidget* parent)
    : QWidget(parent), m_selected(selected), m_fullName(design.name), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("labelDesignCard"));
    // 1.75 times as wide as high in the hub's pane, whose width scales with the window.
    setFixedHeight(scaledPx(kDesignCardHeight));
    setAccessibleName(design.name);
    // The picture stays null for the default design, for one without an image path and when the
    // load fails; all three then take the built-in picture below, and m_source is overwritten to
    // match what is shown.
    if (!defaultPicture && design.labelImageUrl) {
        m_source = *design.labelImageUrl;
        m_picture.load(m_source);
    }
    // A picture file that went missing shows the built-in one rather than nothing.
    m_stretch = m_picture.isNull();
    if (m_stretch) {
        m_source = QString::fromLatin1(kDefaultLabelPicture);
        m_picture = AssetImage::pixmap(m_source);
    }

    auto* column = new QVBoxLayout(this);
    const int pad = scaledPx(16);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(scaledPx(6));
    column->addWidget(new LabelPicturePreview(m_picture, m_stretch, m_selected), 1);
    m_name = CommonText::of(design.name, 24, kDesignCardText, {.fontWeight = 600, .maxLines = kNameLines});
    m_name->setObjectName(QStringLiteral("designName"));
    column->addWidget(m_name);
    auto* line = new QHBoxLayout();
    line->setSpacing(scaledPx(12));
    auto* size =
        CommonText::of(trArgs(QStringLiteral("str_chicun2"), {QString::number(design.labelWidth.value_or(0)),
                                                              QString::number(design.labelHeight.value_or(0))}),
                       20, kDesignCardMuted, {.maxLines = 1});
    size->setObjectName(QStringLiteral("designSize"));
    line->addWidget(size, 0, Qt::AlignVCenter);
    auto* gap =
        CommonText::of(trArgs(QStringLiteral("str_jianju2"), {QString::number(design.labelInterval.value_or(0))}), 20,
                       kDesignCardMuted, {.maxLines = 1});
    gap->setObjectName(QStringLiteral("designGap"));
    line->addWidget(gap, 1, Qt::AlignVCenter);
    CustomClickOptions options;
    options.height = 40;
    options.radius = 4;
    options.borderColor = kDesignCardBlue;
    options.borderWidth = 1;
    options.alignment = Qt::AlignCenter;
    options.onTapCallback = std::move(onEdit);
    auto* edit = new CustomClickWidget(CommonText::of(trKey(QStringLiteral("str_bianji")), 20, kDesignCardBlue,
                                                      {.maxLines = 1, .textAlign = Qt::AlignCenter}),
                                       options);
    edit->setObjectName(QStringLiteral("editDesignButton"));
    edit->setMinimumWidth(scaledPx(88));
    line->addWidget(edit, 0, Qt::AlignVCenter);
    column->addLayout(line);
}

QSize LabelDesignCardWidget::sizeHint() const
{
    return QSize(scaledPx(kDesignCardHeight * kDesignCardRatio), scaledPx(kDesignCardHeight));
}

// Tries the whole name, then searches by halves for the earliest start whose ending fits behind
// the ellipsis. It measures with the label's own font, so m_name must exist before the call.
QString LabelDesignCardWidget::nameShownAt(int width) const
{
    const QFont font = m_name->font();
    if (TextFit::fitsInLines(font, m_fullName, width, kNameLines)) return m_fullName;
    // The fewest characters left out at the front: the longer end fits worse.
    const QString ellipsis(QChar(0x2026));
    qsizetype fits = m_fullName.size();
    qsizetype fails = 0;
    // fits is a start that works, at first the bare ellipsis, and fails is one that does not; the
    // loop ends when they are neighbours. With 8 characters of which the last 5 fit, mid goes 4
    // (fits), 2 (fails), 3 (fits), so the text starts at index 3.
    while (fits - fails > 1) {
        const qsizetype mid = (fits + fails) / 2;
        if (TextFit::fitsInLines(font, ellipsis + m_fullName.mid(mid), width, kNameLines))
            fits = mid;
        else
            fails = mid;
    }
    // Never half of a pair of surrogates.
    if (fits < m_fullName.size() && m_fullName.at(fits).isLowSurrogate()) ++fits;
    return ellipsis + m_fullName.mid(fits);
}

void LabelDesignCardWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout's side margins come off the width, since the label gets only what lies between
    // them.
    const QString shown =
        nameShownAt(contentsRect().width() - layout()->contentsMargins().left() - layout()->contentsMargins().right());
    if (m_name->text() != shown) m_name->setText(shown);
}

void LabelDesignCardWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = SizeAdapter::width(8);
    QPainterPath outline;
    // The one-pixel inset keeps the two-pixel selected stroke, which reaches one pixel either side
    // of the path, inside the widget.
    outline.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    painter.fillPath(outline, Qt::white);
    painter.setPen(QPen(m_selected ? kDesignCardBlue : kDesignCardGrey, m_selected ? 2 : 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

// Qt passes an ignored press on to the parent, and the release follows the widget that took the
// press; accepting it here is what brings the release to this card.
void LabelDesignCardWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void LabelDesignCardWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the card before letting go cancels the tap, and an empty callback is skipped
    // because calling one throws.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
}
