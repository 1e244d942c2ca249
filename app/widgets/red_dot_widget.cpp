/*
 * Fills the widget's whole rectangle with one borderless, antialiased ellipse, so the dot is a
 * circle only when the widget is square.
 */
#include "widgets/red_dot_widget.h"

#include <QPainter>

RedDotWidget::RedDotWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void RedDotWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kColor));
    painter.drawEllipse(QRectF(rect()));
}
