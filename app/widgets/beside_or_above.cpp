#include "widgets/beside_or_above.h"

#include <QBoxLayout>

#include <algorithm>

BesideOrAbove::BesideOrAbove(QWidget* first, QWidget* second, int spacing, int stackedSpacing, QWidget* parent)
    : QWidget(parent), m_parts{first, second}, m_spacing(spacing), m_stackedSpacing(stackedSpacing)
{
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    // The widget's least size is its own (below), not the side-by-side layout's.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    m_layout->addWidget(first, 1);
    m_layout->addWidget(second, 1);
}

int BesideOrAbove::besideWidth() const
{
    return m_parts[0]->sizeHint().width() + m_spacing + m_parts[1]->sizeHint().width();
}

QSize BesideOrAbove::sizeHint() const
{
    return QSize(besideWidth(), std::max(m_parts[0]->sizeHint().height(), m_parts[1]->sizeHint().height()));
}

QSize BesideOrAbove::minimumSizeHint() const
{
    const QSize first = m_parts[0]->minimumSizeHint();
    const QSize second = m_parts[1]->minimumSizeHint();
    return QSize(std::max(first.width(), second.width()), first.height() + m_stackedSpacing + second.height());
}

bool BesideOrAbove::stacked() const
{
    return m_layout->direction() == QBoxLayout::TopToBottom;
}

void BesideOrAbove::resizeEvent(QResizeEvent* event)
{
    const bool stack = width() < besideWidth();
    if (stack != stacked()) {
        m_layout->setSpacing(stack ? m_stackedSpacing : m_spacing);
        m_layout->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        updateGeometry();
    }
    QWidget::resizeEvent(event);
}
