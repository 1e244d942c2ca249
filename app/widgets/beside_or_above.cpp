/*
 * Holds widgets that share a row's width between two parts and change their arrangement when it
 * gets tight. BesideOrAbove turns the direction of a box layout when it is resized. The other two
 * have no layout: SelfPlacingWidget calls their place on a resize or a layout request, and place
 * uses the same width calculation as heightForWidth, so the height asked for matches the one used.
 * NameBesideFigures also asks its BesideOrAbove for its widths side by side and stacked, and for
 * its height at a given width.
 */
#include "widgets/beside_or_above.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

#include "widgets/common_text.h"
#include "widgets/text_fit.h"

bool SelfPlacingWidget::event(QEvent* event)
{
    // A part that changes its size hint posts this request to its parent. With no layout here to
    // handle it, the widget must pass it on upwards and place the parts itself, as no resize may
    // follow when its own size stays the same.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void SelfPlacingWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

BesideOrAbove::BesideOrAbove(QWidget* first, QWidget* second, int spacing, int stackedSpacing, QWidget* parent)
    : QWidget(parent), m_parts{first, second}, m_spacing(spacing), m_stackedSpacing(stackedSpacing)
{
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    // The widget's least size is its own (below), not the side-by-side layout's.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    // Equal stretch shares spare width evenly between the parts. The row starts side by side and
    // may change at the first resize.
    m_layout->addWidget(first, 1);
    m_layout->addWidget(second, 1);
}

namespace {

// What a layout gives a widget at its wish: its size hint, at least its least size.
QSize wanted(const QWidget* part)
{
    return part->sizeHint().expandedTo(part->minimumSize());
}

}  // namespace

int BesideOrAbove::besideWidth() const
{
    return wanted(m_parts[0]).width() + m_spacing + wanted(m_parts[1]).width();
}

QSize BesideOrAbove::sizeHint() const
{
    return QSize(besideWidth(), std::max(wanted(m_parts[0]).height(), wanted(m_parts[1]).height()));
}

QSize BesideOrAbove::minimumSizeHint() const
{
    // The least size is that of the stacked form, the narrower of the two: the wider part's width,
    // and both heights with the gap between.
    const QSize first = m_parts[0]->minimumSizeHint();
    const QSize second = m_parts[1]->minimumSizeHint();
    return QSize(std::max(first.width(), second.width()), first.height() + m_stackedSpacing + second.height());
}

bool BesideOrAbove::stacked() const
{
    return m_layout->direction() == QBoxLayout::TopToBottom;
}

int BesideOrAbove::stackedWidth() const
{
    return std::max(wanted(m_parts[0]).width(), wanted(m_parts[1]).width());
}

int BesideOrAbove::heightAt(int width) const
{
    const int first = wanted(m_parts[0]).height();
    const int second = wanted(m_parts[1]).height();
    // Works from the width passed in, not the present direction, so a parent can ask before it
    // resizes this widget. The test must stay the same as in resizeEvent: parts of 60 and 80 with
    // spacing 10 stand side by side at 150 and stack at 149.
    return width < besideWidth() ? first + m_stackedSpacing + second : std::max(first, second);
}

void BesideOrAbove::resizeEvent(QResizeEvent* event)
{
    const bool stack = width() < besideWidth();
    // The layout is touched only when the arrangement changes; otherwise each resize would ask the
    // parent for another layout.
    if (stack != stacked()) {
        m_layout->setSpacing(stack ? m_stackedSpacing : m_spacing);
        m_layout->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        updateGeometry();
    }
    QWidget::resizeEvent(event);
}

NameBesideFigures::NameBesideFigures(QWidget* names, FittingTextLabel* name, BesideOrAbove* figures, int spacing,
                                     QWidget* parent)
    : SelfPlacingWidget(parent), m_names(names), m_name(name), m_figures(figures), m_spacing(spacing)
{
    names->setParent(this);
    figures->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int NameBesideFigures::namesWidthAt(int width) const
{
    // With spacing 10, a name of 120 on one line and figures of 150 beside or 90 stacked: width
    // 310 leaves room 300, so the figures stay side by side and the names get 150. Width 250
    // leaves 240, so the figures stack at 90 and the names again get 150. Width 190 leaves 180,
    // too little for 120 + 90, and the name must wrap or shrink.
    const int room = std::max(0, width - m_spacing);
    const int oneLine = m_names->sizeHint().width();
    // Where the figures go side by side beside the name on one line, the
    // name takes what is left over.
    const int beside = m_figures->sizeHint().width();
    if (room >= oneLine + beside) return room - beside;
    const int stacked = m_figures->stackedWidth();
    if (room >= oneLine + stacked) return room - stacked;
    // What stands beside the name in its column (an edit button) keeps its room too.
    const int besideName = std::max(0, oneLine - m_name->sizeHint().width());
    // The name in its lines at its least size; below that it is cut, but it
    // keeps some characters.
    const int whole = m_name->narrowestWholeWidth() + besideName;
    // The floor is four Chinese characters' width, or less when the whole name already fits in
    // less, so a short name claims no more than it needs.
    const int least = std::min(whole, QFontMetrics(m_name->font()).horizontalAdvance(QChar(0x56FD)) * 4 + besideName);
    // The floor is held to the room because std::clamp needs its lower bound not above the upper
    // one. With room 180 and stacked figures of 90 the names get 90; a floor of 100 would give
    // them 100 and leave the figures 80.
    return std::clamp(room - stacked, std::min(least, room), room);
}

int NameBesideFigures::namesHeightAt(int width) const
{
    return m_names->hasHeightForWidth() ? m_names->heightForWidth(width) : m_names->sizeHint().height();
}

QSize NameBesideFigures::sizeHint() const
{
    const int width = m_names->sizeHint().width() + m_spacing + m_figures->sizeHint().width();
    return QSize(width, heightForWidth(width));
}

QSize NameBesideFigures::minimumSizeHint() const
{
    // A least width of 0 lets the row be squeezed to any width; namesWidthAt then decides how to
    // share it.
    return QSize(0, std::max(m_names->minimumSizeHint().height(), m_figures->minimumSizeHint().height()));
}

int NameBesideFigures::heightForWidth(int width) const
{
    const int names = namesWidthAt(width);
    // A width smaller than the spacing leaves the figures 0, not a negative width.
    const int figures = std::max(0, width - m_spacing - names);
    return std::max(namesHeightAt(names), m_figures->heightAt(figures));
}

void NameBesideFigures::place()
{
    const int names = namesWidthAt(width());
    const int figures = std::max(0, width() - m_spacing - names);
    // Each part the whole height, as a row would give it; they place their
    // texts in it themselves.
    m_names->setGeometry(0, 0, names, height());
    // The figures end at the right edge, and the resize makes them choose their own direction from
    // the same width that heightAt was asked about.
    m_figures->setGeometry(width() - figures, 0, figures, height());
}

LabelBesideValue::LabelBesideValue(CommonTextLabel* label, CommonTextLabel* value, int spacing, QWidget* parent,
                                   GivesWay givesWay)
    : SelfPlacingWidget(parent), m_label(label), m_value(value), m_spacing(spacing), m_givesWay(givesWay)
{
    label->setParent(this);
    value->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int LabelBesideValue::keptWidth() const
{
    const CommonTextLabel* kept = m_givesWay == GivesWay::value ? m_label : m_value;
    // A minimum width set on the kept part counts as well: labels of different lengths with the
    // same minimum of 80, none longer, all let their values start at the same x.
    return std::max(kept->sizeHint().width(), kept->minimumWidth());
}

LabelBesideValue::Places LabelBesideValue::placesAt(int width) const
{
    // In a row of 200 with spacing 10, a kept label of 80 leaves the value 110, starting at x 90.
    // In a row of 60 the label is cut to 60 and the value gets 0.
    const int kept = std::min(keptWidth(), width);
    const int rest = std::max(0, width - kept - m_spacing);
    const int labelWidth = m_givesWay == GivesWay::value ? kept : rest;
    const int valueWidth = m_givesWay == GivesWay::value ? rest : kept;
    // Both first lines stand where a line with Chinese in it puts its
    // baseline: the one whose fonts rise less comes down to it.
    const double baseline = std::max(m_label->anyScriptBaseline(labelWidth), m_value->anyScriptBaseline(valueWidth));
    Places places;
    // Each box is moved down by what its own first baseline lacks: with a shared baseline of 20
    // and the label's at 16, the label starts at y 4.
    places.label = QRect(0, int(std::lround(baseline - m_label->firstBaseline(labelWidth))), labelWidth,
                         m_label->heightForWidth(labelWidth));
    places.value = QRect(width - valueWidth, int(std::lround(baseline - m_value->firstBaseline(valueWidth))),
                         valueWidth, m_value->heightForWidth(valueWidth));
    return places;
}

QSize LabelBesideValue::sizeHint() const
{
    const CommonTextLabel* other = m_givesWay == GivesWay::value ? m_value : m_label;
    const int width = keptWidth() + m_spacing + other->sizeHint().width();
    return QSize(width, heightForWidth(width));
}

QSize LabelBesideValue::minimumSizeHint() const
{
    const CommonTextLabel* kept = m_givesWay == GivesWay::value ? m_label : m_value;
    // Only the minimum set on the kept part counts here, not its wished width, so the row can
    // become narrower than its text.
    return QSize(kept->minimumWidth(),
                 std::max(m_label->minimumSizeHint().height(), m_value->minimumSizeHint().height()));
}

int LabelBesideValue::heightForWidth(int width) const
{
    const Places places = placesAt(width);
    // QRect::bottom is the last row inside the rectangle, so one is added to get a height: top 4
    // and height 20 give bottom 23 and a row of 24.
    return std::max(places.label.bottom(), places.value.bottom()) + 1;
}

void LabelBesideValue::place()
{
    const Places places = placesAt(width());
    m_label->setGeometry(places.label);
    m_value->setGeometry(places.value);
}
