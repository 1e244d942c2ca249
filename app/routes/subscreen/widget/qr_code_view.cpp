#include "routes/subscreen/widget/qr_code_view.h"

#include <QPainter>
#include <QResizeEvent>

#include <qrencode.h>

QrCodeView::QrCodeView(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setObjectName(QStringLiteral("qrCode"));
    if (text.isEmpty()) return;
    const QByteArray bytes = text.toUtf8();
    QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (code == nullptr) return;
    m_width = code->width;
    m_modules.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_width));
    for (size_t i = 0; i < m_modules.size(); ++i) m_modules[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
}

bool QrCodeView::isDark(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_width) return false;
    return m_modules[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

void QrCodeView::paintEvent(QPaintEvent*)
{
    if (m_width == 0) return;
    QPainter painter(this);
    const int side = qMin(width(), height());
    // A quiet zone of two modules around the code.
    const double module = double(side) / (m_width + 4);
    const QRectF area((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.fillRect(area, Qt::white);
    for (int y = 0; y < m_width; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (!isDark(x, y)) continue;
            painter.fillRect(
                QRectF(area.left() + (x + 2) * module, area.top() + (y + 2) * module, module + 0.5, module + 0.5),
                Qt::black);
        }
    }
}

void LayerStack::addLayer(QWidget* layer)
{
    layer->setParent(this);
    layer->setGeometry(rect());
    layer->show();
}

void LayerStack::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QObject* child : children()) {
        if (auto* layer = qobject_cast<QWidget*>(child); layer != nullptr && !layer->isWindow())
            layer->setGeometry(rect());
    }
}
