#include "framework/ui/overlay_slot.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/transitions.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

const QColor panelColor(0, 0, 0, 0xCC);

// One item of the slot, drawn in a single paint pass: the dark panel, the
// optional spinning circle and the text. Fading changes the painter's opacity,
// so no graphics effect is stacked on another (those draw a shifted second
// copy and make Qt complain about nested painters).
class OverlayItem : public QWidget {
public:
    struct Look {
        bool blocking = false;  // covers the window and swallows every tap
        bool spinner = false;
        QString text;
        double radius = 5;
        double fontPixels = 20;
        double spinnerSize = 35;
        QMargins padding;
        int spacing = 0;
    };

    OverlayItem(Look look, QWidget* parent) : QWidget(parent), m_look(std::move(look))
    {
        setAttribute(Qt::WA_NoSystemBackground);
        m_font = font();
        m_font.setPixelSize(std::max(1, qRound(m_look.fontPixels)));
        if (m_look.spinner && Transitions::enabled()) {
            auto* turn = new QVariantAnimation(this);
            turn->setStartValue(0.0);
            turn->setEndValue(360.0);
            turn->setDuration(1000);
            turn->setLoopCount(-1);
            connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                m_angle = v.toDouble();
                updatePanel();
            });
            turn->start();
        }
    }

    void setOpacity(double opacity)
    {
        m_opacity = opacity;
        updatePanel();
    }
    double opacity() const { return m_opacity; }

    // The panel's size for the longest line it may take.
    QSize panelSize(int maxWidth) const
    {
        const QSize text = textSize(maxWidth - m_look.padding.left() - m_look.padding.right());
        int width = text.width();
        int height = text.height();
        if (m_look.spinner) {
            const int spin = qRound(m_look.spinnerSize);
            width = std::max(width, spin);
            height += spin + (text.isEmpty() ? 0 : m_look.spacing);
        }
        return {width + m_look.padding.left() + m_look.padding.right(),
                height + m_look.padding.top() + m_look.padding.bottom()};
    }

    // Where the panel lies inside the item.
    QRect panelRect() const
    {
        if (!m_look.blocking) return rect();
        const QSize size = panelSize(int(width() * 0.8));
        return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    }

    QString text() const { return m_look.text; }
    void setText(const QString& text)
    {
        m_look.text = text;
        update();
    }

    // A blocking item covers the window only to take the taps; it draws its
    // panel alone, so a turn of the spinner or a step of the fade repaints the
    // panel, not every widget under the whole window.
    void updatePanel() { update(panelRect()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(m_opacity);
        const QRect panel = panelRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(panelColor);
        painter.drawRoundedRect(QRectF(panel), m_look.radius, m_look.radius);

        QRect content = panel.marginsRemoved(m_look.padding);
        if (m_look.spinner) {
            const double size = m_look.spinnerSize;
            const double pen = std::max(2.0, size / 10.0);
            const QRectF box = QRectF(content.center().x() - size / 2, content.top(), size, size)
                                   .adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(255, 255, 255, 60), pen));
            painter.drawEllipse(box);
            painter.setPen(QPen(Qt::white, pen, Qt::SolidLine, Qt::RoundCap));
            painter.drawArc(box, int(-m_angle * 16), 90 * 16);
            content.setTop(content.top() + qRound(size) + m_look.spacing);
        }
        if (!m_look.text.isEmpty()) {
            painter.setPen(Qt::white);
            painter.setFont(m_font);
            painter.drawText(content, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_look.text);
        }
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }

private:
    QSize textSize(int maxWidth) const
    {
        if (m_look.text.isEmpty()) return {};
        const QRect bounds = QFontMetrics(m_font).boundingRect(QRect(0, 0, std::max(1, maxWidth), 100000),
                                                               Qt::AlignHCenter | Qt::TextWordWrap, m_look.text);
        return bounds.size();
    }

    Look m_look;
    QFont m_font;
    double m_opacity = 1.0;
    double m_angle = 0;
};

OverlayItem* asItem(QWidget* widget)
{
    return static_cast<OverlayItem*>(widget);
}

// Runs the item's opacity from `from` to `to` in the fade time; `done` after.
void fade(OverlayItem* item, double from, double to, std::function<void()> done = {})
{
    if (!Transitions::enabled()) {
        item->setOpacity(to);
        if (done) done();
        return;
    }
    item->setOpacity(from);
    auto* animation = new QVariantAnimation(item);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(OverlaySlot::fadeMs);
    QObject::connect(animation, &QVariantAnimation::valueChanged, item,
                     [item](const QVariant& value) { item->setOpacity(value.toDouble()); });
    if (done) QObject::connect(animation, &QAbstractAnimation::finished, item, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void removeNow(QWidget* item)
{
    if (!item) return;
    item->hide();
    item->deleteLater();
}

}  // namespace

OverlaySlot::OverlaySlot(QWidget* window) : QObject(window), m_window(window)
{
    OverlayPresenter::install(this);
    // The subscription ends with the slot.
    m_languageWatch = Translations::changes().listen([this] { retranslate(); });
}

void OverlaySlot::retranslate()
{
    if (m_kind != Kind::loading || !m_item) return;
    asItem(m_item)->setText(trKey(QStringLiteral("str_jiazaizhong")));
    place(m_item);
}

QString OverlaySlot::shownText() const
{
    return m_item ? asItem(m_item)->text() : QString();
}

OverlaySlot::~OverlaySlot()
{
    OverlayPresenter::remove(this);
}

void OverlaySlot::clear()
{
    // The slot shows one item at a time: an item still fading out goes at once.
    m_expiry.reset();
    removeNow(m_leaving);
    removeNow(m_item);
    m_leaving = nullptr;
    m_item = nullptr;
    m_kind = Kind::none;
    m_text.clear();
}

void OverlaySlot::showToast(const QString& text)
{
    clear();
    OverlayItem::Look look;
    look.text = text;
    look.radius = m_loadingShownOnce ? SizeAdapter::width(10) : 5.0;
    look.fontPixels = SizeAdapter::textSize(20);
    look.padding = QMargins(qRound(SizeAdapter::width(24)), qRound(SizeAdapter::height(14)),
                            qRound(SizeAdapter::width(24)), qRound(SizeAdapter::height(14)));
    auto* item = new OverlayItem(look, m_window);
    item->setObjectName(QStringLiteral("toast"));
    m_item = item;
    m_kind = Kind::toast;
    m_text = text;
    place(item);
    item->show();
    item->raise();
    fade(item, 0.0, 1.0);
    m_expiry = Clock::instance().singleShot(toastDurationMs, this, [this, item] {
        if (m_item == item) leave();
    });
}

void OverlaySlot::showLoading()
{
    clear();
    m_loadingShownOnce = true;
    OverlayItem::Look look;
    look.blocking = true;
    look.spinner = true;
    look.text = trKey(QStringLiteral("str_jiazaizhong"));
    look.radius = SizeAdapter::width(10);
    look.fontPixels = SizeAdapter::textSize(15);
    look.spinnerSize = SizeAdapter::width(35);
    const int pad = qRound(SizeAdapter::width(20));
    look.padding = QMargins(pad, pad, pad, pad);
    look.spacing = qRound(SizeAdapter::height(12));
    auto* item = new OverlayItem(look, m_window);
    item->setObjectName(QStringLiteral("loading"));
    m_item = item;
    m_kind = Kind::loading;
    place(item);
    item->show();
    item->raise();
    fade(item, 0.0, 1.0);
}

void OverlaySlot::dismiss()
{
    leave();
}

void OverlaySlot::dismissLoading()
{
    if (m_kind == Kind::loading) leave();
}

void OverlaySlot::leave()
{
    // The item stops counting as shown at once; it fades out and goes.
    m_expiry.reset();
    removeNow(m_leaving);
    m_leaving = m_item;
    m_item = nullptr;
    m_kind = Kind::none;
    m_text.clear();
    if (!m_leaving) return;
    QWidget* leaving = m_leaving;
    leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!leaving->isVisible()) {
        removeNow(leaving);
        m_leaving = nullptr;
        return;
    }
    fade(asItem(leaving), asItem(leaving)->opacity(), 0.0, [this, leaving] {
        if (m_leaving == leaving) m_leaving = nullptr;
        removeNow(leaving);
    });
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
    const QSize size = asItem(item)->panelSize(int(m_window->width() * 0.8));
    const int x = (m_window->width() - size.width()) / 2;
    const int y = m_text.isEmpty() ? (m_window->height() - size.height()) / 2 : int(m_window->height() * 0.08);
    item->setGeometry(x, y, size.width(), size.height());
}
