#include "framework/ui/overlay_slot.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/transitions.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QColor panelColor(0, 0, 0, 0xCC);

// The dark rounded panel both items use; it takes every tap on itself.
class DarkPanel : public QWidget {
public:
    DarkPanel(double radius, QWidget* parent) : QWidget(parent), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(panelColor);
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

private:
    double m_radius;
};

// A turning arc.
class SpinningCircle : public QWidget {
public:
    SpinningCircle(double size, QWidget* parent) : QWidget(parent)
    {
        setFixedSize(qRound(size), qRound(size));
        if (Transitions::enabled()) {
            auto* turn = new QVariantAnimation(this);
            turn->setStartValue(0.0);
            turn->setEndValue(360.0);
            turn->setDuration(1000);
            turn->setLoopCount(-1);
            connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                m_angle = v.toDouble();
                update();
            });
            turn->start();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double pen = std::max(2.0, width() / 10.0);
        const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
        painter.setPen(QPen(QColor(255, 255, 255, 60), pen));
        painter.drawEllipse(box);
        painter.setPen(QPen(Qt::white, pen, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(box, int(-m_angle * 16), 90 * 16);
    }

private:
    double m_angle = 0;
};

// Covers the whole window and swallows every tap; the panel sits in its centre.
class LoadingBlocker : public QWidget {
public:
    explicit LoadingBlocker(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_NoSystemBackground); }

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
};

QLabel* panelText(const QString& text, double fontSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(std::max(1, qRound(fontSize)));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

void fadeIn(QWidget* item)
{
    if (!Transitions::enabled()) return;
    auto* effect = new QGraphicsOpacityEffect(item);
    effect->setOpacity(0);
    item->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", item);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(OverlaySlot::fadeMs);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The item stops counting as shown at once; it fades out and goes.
void retire(QWidget* item)
{
    if (!item) return;
    item->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!Transitions::enabled() || !item->isVisible()) {
        item->hide();
        item->deleteLater();
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(item);
    item->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", item);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setDuration(OverlaySlot::fadeMs);
    QObject::connect(animation, &QAbstractAnimation::finished, item, &QObject::deleteLater);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace

OverlaySlot::OverlaySlot(QWidget* window) : QObject(window), m_window(window)
{
    OverlayPresenter::install(this);
}

OverlaySlot::~OverlaySlot()
{
    OverlayPresenter::remove(this);
}

void OverlaySlot::clear()
{
    m_expiry.reset();
    retire(m_item);
    m_item = nullptr;
    m_kind = Kind::none;
    m_text.clear();
}

void OverlaySlot::showToast(const QString& text)
{
    clear();
    const double radius = m_loadingShownOnce ? SizeAdapter::width(10) : 5.0;
    auto* panel = new DarkPanel(radius, m_window);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(qRound(SizeAdapter::width(24)), qRound(SizeAdapter::height(14)),
                               qRound(SizeAdapter::width(24)), qRound(SizeAdapter::height(14)));
    if (!text.isEmpty()) layout->addWidget(panelText(text, SizeAdapter::textSize(20), panel));
    panel->setObjectName(QStringLiteral("toast"));
    m_item = panel;
    m_kind = Kind::toast;
    m_text = text;
    place(panel);
    panel->show();
    panel->raise();
    fadeIn(panel);
    m_expiry = Clock::instance().singleShot(toastDurationMs, this, [this, panel] {
        if (m_item == panel) clear();
    });
}

void OverlaySlot::showLoading()
{
    clear();
    m_loadingShownOnce = true;
    auto* blocker = new LoadingBlocker(m_window);
    blocker->setObjectName(QStringLiteral("loading"));
    auto* outer = new QVBoxLayout(blocker);
    outer->setAlignment(Qt::AlignCenter);
    auto* panel = new DarkPanel(SizeAdapter::width(10), blocker);
    auto* layout = new QVBoxLayout(panel);
    const int pad = qRound(SizeAdapter::width(20));
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(qRound(SizeAdapter::height(12)));
    layout->addWidget(new SpinningCircle(SizeAdapter::width(35), panel), 0, Qt::AlignHCenter);
    layout->addWidget(panelText(trKey(QStringLiteral("str_jiazaizhong")), SizeAdapter::textSize(15), panel));
    outer->addWidget(panel, 0, Qt::AlignCenter);
    m_item = blocker;
    m_kind = Kind::loading;
    place(blocker);
    blocker->show();
    blocker->raise();
    fadeIn(panel);
}

void OverlaySlot::dismiss()
{
    clear();
}

void OverlaySlot::relayout()
{
    if (m_item) place(m_item);
}

void OverlaySlot::place(QWidget* item)
{
    if (m_kind == Kind::loading) {
        item->setGeometry(m_window->rect());
        return;
    }
    item->adjustSize();
    QSize size = item->sizeHint();
    const int maxWidth = int(m_window->width() * 0.8);
    if (size.width() > maxWidth) {
        size.setWidth(maxWidth);
        if (item->hasHeightForWidth()) size.setHeight(item->heightForWidth(maxWidth));
    }
    const int x = (m_window->width() - size.width()) / 2;
    const int y = m_text.isEmpty() ? (m_window->height() - size.height()) / 2 : int(m_window->height() * 0.08);
    item->setGeometry(x, y, size.width(), size.height());
}
