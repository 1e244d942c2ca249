#include "framework/ui/overlay_slot.h"

#include "framework/before_input.h"
#include "framework/common_loading.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/message_text.h"
#include "framework/ui/navigator.h"
#include "framework/ui/scan_fields.h"
#include "framework/ui/transitions.h"
#include "utils/string_util.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <QVariantAnimation>

#include <utility>

namespace {

const QColor panelColor(0, 0, 0, 0xCC);

// One item of the slot, drawn in a single paint pass: the dark panel, the
// optional spinning circle and the text. Fading changes the painter's opacity,
// so no graphics effect is stacked on another (those draw a shifted second
// copy and make Qt complain about nested painters).
class OverlayItem : public QWidget
{
public:
    struct Look
    {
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
                update();
            });
            turn->start();
        }
    }

    void setOpacity(double opacity)
    {
        m_opacity = opacity;
        update();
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

    // The text as shown: a few lines of a long one (messageLines).
    QString text() const { return m_shownWidth < 0 ? m_look.text : m_shown; }
    void setText(const QString& text)
    {
        m_look.text = text;
        m_shownWidth = -1;
        m_still = QImage();
        update();
    }

protected:
    // The still parts (panel, the spinner's track, the text) are drawn once
    // into an image; each step of the fade or the spinner blends that image
    // and draws the turning arc alone.
    void paintEvent(QPaintEvent*) override
    {
        const qreal ratio = devicePixelRatioF();
        if (m_still.isNull() || m_still.deviceIndependentSize().toSize() != size() ||
            m_still.devicePixelRatio() != ratio)
            drawStill(ratio);
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawImage(QPoint(0, 0), m_still);
        if (m_look.spinner) {
            painter.setRenderHint(QPainter::Antialiasing);
            const double pen = spinnerPen();
            painter.setPen(QPen(Qt::white, pen, Qt::SolidLine, Qt::RoundCap));
            painter.drawArc(spinnerBox(), int(-m_angle * 16), 90 * 16);
        }
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }

private:
    double spinnerPen() const { return std::max(2.0, m_look.spinnerSize / 10.0); }
    QRectF spinnerBox() const
    {
        const QRect content = rect().marginsRemoved(m_look.padding);
        const double size = m_look.spinnerSize;
        const double pen = spinnerPen();
        return QRectF(content.center().x() - size / 2, content.top(), size, size)
            .adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    }

    void drawStill(qreal ratio)
    {
        m_still = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        m_still.setDevicePixelRatio(ratio);
        m_still.fill(Qt::transparent);
        QPainter painter(&m_still);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(panelColor);
        painter.drawRoundedRect(QRectF(rect()), m_look.radius, m_look.radius);
        QRect content = rect().marginsRemoved(m_look.padding);
        if (m_look.spinner) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(255, 255, 255, 60), spinnerPen()));
            painter.drawEllipse(spinnerBox());
            content.setTop(content.top() + qRound(m_look.spinnerSize) + m_look.spacing);
        }
        if (!m_look.text.isEmpty()) {
            painter.setPen(Qt::white);
            painter.setFont(m_font);
            painter.drawText(content, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
        }
    }

    QSize textSize(int maxWidth) const
    {
        if (m_look.text.isEmpty()) return {};
        const int width = std::max(1, maxWidth);
        if (width != m_shownWidth) {
            m_shown = messageLines(m_look.text, m_font, width);
            m_shownWidth = width;
        }
        const QRect bounds =
            QFontMetrics(m_font).boundingRect(QRect(0, 0, width, 100000), Qt::AlignHCenter | Qt::TextWordWrap, m_shown);
        return bounds.size();
    }

    Look m_look;
    // The lines shown at the width last asked for (-1: none yet).
    mutable QString m_shown;
    mutable int m_shownWidth = -1;
    QFont m_font;
    double m_opacity = 1.0;
    double m_angle = 0;
    QImage m_still;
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
    if (m_filtering) qApp->removeEventFilter(this);
    OverlayPresenter::remove(this);
}

void OverlaySlot::clear()
{
    // The slot shows one item at a time: an item still fading out goes at once.
    m_expiry.reset();
    m_lasting = false;
    m_codeInProgress = false;
    m_codeGap.reset();
    takeTaps(false);
    removeNow(m_leaving);
    removeNow(m_item);
    m_leaving = nullptr;
    m_item = nullptr;
    m_kind = Kind::none;
    m_text.clear();
}

void OverlaySlot::showToast(const QString& text)
{
    showToastItem(text, false);
}

void OverlaySlot::showLastingToast(const QString& text)
{
    showToastItem(text, true);
}

void OverlaySlot::showToastItem(const QString& text, bool lasting)
{
    const bool waited = m_kind == Kind::loading;
    // A short message over a lasting one leaves it aside, to come back; a
    // lasting one takes the place of the one aside.
    if (lasting)
        m_lastingAside.clear();
    else if (m_lasting && m_kind == Kind::toast)
        m_lastingAside = m_text;
    clear();
    OverlayItem::Look look;
    // A back end's message may be of any length: the toast keeps a bounded part.
    look.text = boundedMessage(text);
    look.radius = m_loadingShownOnce ? SizeAdapter::width(10) : 5.0;
    look.fontPixels = SizeAdapter::textSize(20);
    look.padding = QMargins(qRound(SizeAdapter::width(24)), qRound(SizeAdapter::height(14)),
                            qRound(SizeAdapter::width(24)), qRound(SizeAdapter::height(14)));
    auto* item = new OverlayItem(look, m_window);
    item->setObjectName(QStringLiteral("toast"));
    m_item = item;
    m_kind = Kind::toast;
    m_text = look.text;
    place(item);
    item->show();
    item->raise();
    fade(item, 0.0, 1.0);
    m_lasting = lasting;
    if (lasting)
        filterWhileNeeded();
    else
        m_expiry = Clock::instance().singleShot(toastDurationMs, this, [this, item] {
            if (m_item != item) return;
            if (!m_lastingAside.isEmpty())
                showLastingToast(std::exchange(m_lastingAside, QString()));
            else
                leave();
        });
    if (waited) waitEnded();
}

void OverlaySlot::showLoading()
{
    // A second holder of the wait keeps the overlay as it is.
    if (m_kind == Kind::loading) return;
    if (m_lasting && m_kind == Kind::toast) m_lastingAside = m_text;
    clear();
    m_loadingShownOnce = true;
    OverlayItem::Look look;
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
    takeTaps(true);
    item->show();
    item->raise();
    fade(item, 0.0, 1.0);
}

void OverlaySlot::dismiss()
{
    // Taken away on purpose: the codes it named are not named again.
    m_refusalOpen = false;
    m_lastingAside.clear();
    leave();
}

void OverlaySlot::dismissLoading()
{
    if (m_kind == Kind::loading) leave();
}

void OverlaySlot::leave()
{
    // The item stops counting as shown at once; it fades out and goes, and
    // the window's taps reach the page again.
    const bool waited = m_kind == Kind::loading;
    // A lasting message the wait covered comes back in its place.
    if (waited && !m_lastingAside.isEmpty()) {
        showLastingToast(std::exchange(m_lastingAside, QString()));
        return;
    }
    m_expiry.reset();
    m_lasting = false;
    m_codeInProgress = false;
    m_codeGap.reset();
    takeTaps(false);
    removeNow(m_leaving);
    m_leaving = m_item;
    m_item = nullptr;
    m_kind = Kind::none;
    m_text.clear();
    if (waited) waitEnded();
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

void OverlaySlot::waitEnded()
{
    emit loadingEnded();
    if (m_heldKeys.empty() || m_handOverQueued) return;
    // After what the end of the wait brings (the page back, its field's
    // focus), and before any key typed after it: a key that comes before
    // the hand-over's turn (a busy window hands on what waited in one go)
    // has the held ones handed first.
    m_handOverQueued = true;
    BeforeInput::post(this, [this] { handOverHeldKeys(); });
}

void OverlaySlot::handOverHeldKeys()
{
    m_handOverQueued = false;
    while (!m_heldKeys.empty()) {
        QWidget* target = QApplication::focusWidget();
        const bool takes = target && target->window() == m_window->window() && m_heldKeys.mayTake(target);
        // A key handed on may start a wait of its own (Enter looks a code
        // up): the rest waits for its end, unless the field looks its codes
        // up side by side and still takes them.
        if (m_kind == Kind::loading && !(takes && HeldKeys::takesCodesAtOnce(target))) return;
        if (!takes) break;
        // A scanned code never becomes a weight or an amount: it is named.
        if (ScanFields::refusesCodes(target) && m_heldKeys.nextIsScan()) break;
        m_heldKeys.handOne(target);
    }
    if (m_heldKeys.empty()) return;
    const bool inProgress = m_heldKeys.endInCode();
    // A message the wait ended with stays beside it.
    refuse(m_heldKeys.takeCodes(), m_kind == Kind::toast ? m_text : QString(), inProgress, Untaken::held);
}

void OverlaySlot::nameUntakenCode(const QString& code, const QString& why)
{
    const QString shown = m_kind == Kind::toast ? m_text : QString();
    refuse({code}, why.isEmpty() ? shown : why, false, Untaken::notAdded);
}

void OverlaySlot::nameCodeAtQuestion(const QString& code)
{
    refuse({code}, QString(), false, Untaken::atQuestion);
}

void OverlaySlot::refuse(QStringList codes, const QString& before, bool inProgress, Untaken why)
{
    if (!m_refusalOpen) {
        m_refusedBefore.clear();
        m_refusedCodes.clear();
        m_refusedWhy = why;
    }
    // The refusal shown is no message of its own beside the codes.
    if (!before.isEmpty() && before != m_refusalShown) m_refusedBefore = before;
    m_refusedCodes += codes;
    if (m_refusedWhy != why) m_refusedWhy = Untaken::notAdded;
    m_refusalOpen = true;
    showRefusal();
    if (!inProgress) return;
    // The code's rest, typed after the wait ended, would reach the field
    // that refused its start (and its Enter submit it): it joins the code.
    m_codeInProgress = true;
    m_codeGap = Clock::instance().singleShot(codeGapMs, this, [this] { endRefusedCode(); });
    filterWhileNeeded();
}

void OverlaySlot::showRefusal()
{
    QStringList codes = m_refusedCodes;
    const qsizetype rest = std::max<qsizetype>(0, codes.size() - refusedCodesNamed);
    codes = codes.mid(rest);
    // A customer's pay code is a payment's secret: named by its ends alone.
    for (QString& code : codes)
        if (StringUtil::matcherMobilePayCode(code))
            code = code.left(4) + QString(code.size() - 8, u'*') + code.right(4);
    const QString key = m_refusedWhy == Untaken::held         ? QStringLiteral("str_jzsmwjr")
                        : m_refusedWhy == Untaken::atQuestion ? QStringLiteral("str_dhksmwjr")
                                                              : QStringLiteral("str_tmwjr");
    QString text = trArgs(key, {codes.join(trKey(QStringLiteral("str_mcfgf")))});
    // Every code is accounted for: those not shown by their count.
    if (rest > 0) text += trArgs(QStringLiteral("str_lyjgtmwjr"), {QString::number(rest)});
    // The message the wait ended with is the peer's, of any length: bounded
    // first, it leaves the lines that name the codes in view.
    if (!m_refusedBefore.isEmpty()) text = messageBeside(m_refusedBefore) + QLatin1Char('\n') + text;
    m_refusalShown = boundedMessage(text);
    // Under a wait that others still hold (the codes scanned with this one
    // looked up), it shows once the wait ends.
    if (m_kind == Kind::loading) {
        m_lastingAside = text;
        return;
    }
    showLastingToast(text);
}

bool OverlaySlot::continueRefusedCode(const QKeyEvent& key)
{
    if (key.type() == QEvent::KeyPress) {
        if (HeldKeys::isEnter(key)) {
            endRefusedCode();
        } else {
            if (!m_refusedCodes.isEmpty()) m_refusedCodes.last() += key.text();
            m_codeGap = Clock::instance().singleShot(codeGapMs, this, [this] { endRefusedCode(); });
        }
    }
    return true;
}

void OverlaySlot::endRefusedCode()
{
    if (!m_codeInProgress) return;
    m_codeInProgress = false;
    m_codeGap.reset();
    // The message names the code whole, while it is still shown.
    if (m_lasting && m_kind == Kind::toast)
        showRefusal();
    else
        filterWhileNeeded();
}

void OverlaySlot::relayout()
{
    if (m_item) place(m_item);
}

void OverlaySlot::place(QWidget* item)
{
    const QSize size = asItem(item)->panelSize(int(m_window->width() * 0.8));
    const int x = (m_window->width() - size.width()) / 2;
    const int y = m_text.isEmpty() ? (m_window->height() - size.height()) / 2 : int(m_window->height() * 0.08);
    item->setGeometry(x, y, size.width(), size.height());
}

void OverlaySlot::takeTaps(bool take)
{
    m_takingTaps = take;
    filterWhileNeeded();
}

void OverlaySlot::filterWhileNeeded()
{
    const bool needed = m_takingTaps || m_lasting || m_codeInProgress || m_heldButtons != Qt::NoButton || m_heldTouch;
    if (needed == m_filtering) return;
    m_filtering = needed;
    if (needed)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool OverlaySlot::eventFilter(QObject* watched, QEvent* event)
{
    // Only the input the window system hands the window, before it is given
    // to the widget under the pointer: what a tap anywhere in the window would
    // reach. Other windows (dialogs of their own, pop-ups) keep their taps.
    if (!watched->isWindowType() || watched != m_window->window()->windowHandle()) return false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) return filterKey(event);
    // The tap goes where it goes; the lasting toast has been read.
    if (m_lasting && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)) {
        m_refusalOpen = false;
        m_lastingAside.clear();
        leave();
    }
    bool swallow = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (m_takingTaps) {
            m_heldButtons |= button;
            swallow = true;
        } else {
            // A new press of a button still counted as held: its release went
            // to another window. This press and its release are the page's.
            m_heldButtons &= ~button;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        // A press taken is released here too, even after the overlay has
        // gone; a press the page had keeps its release.
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        swallow = (m_heldButtons & button) != 0;
        m_heldButtons &= ~button;
        break;
    }
    case QEvent::MouseMove: swallow = m_heldButtons != Qt::NoButton; break;
    case QEvent::TouchBegin:
        if (m_takingTaps) {
            m_heldTouch = true;
            swallow = true;
        } else {
            m_heldTouch = false;
        }
        break;
    case QEvent::TouchUpdate: swallow = m_heldTouch; break;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        swallow = m_heldTouch;
        m_heldTouch = false;
        break;
    case QEvent::Wheel:
    case QEvent::ContextMenu: swallow = m_takingTaps; break;
    case QEvent::WindowBlocked:
        // A modal window took the pointer: the release of a held press goes
        // there, never here.
        m_heldButtons = Qt::NoButton;
        m_heldTouch = false;
        break;
    default: break;
    }
    if (swallow) event->accept();
    filterWhileNeeded();
    return swallow;
}

bool OverlaySlot::filterKey(QEvent* event)
{
    if (!m_takingTaps && !m_codeInProgress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!HeldKeys::isTyping(*key)) {
        // Another key ends the code named while being typed.
        if (event->type() == QEvent::KeyPress) endRefusedCode();
        return false;
    }
    // What is typed into a password box is never held: a message would name it.
    if (const auto* edit = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
        edit && edit->echoMode() != QLineEdit::Normal)
        return false;
    if (m_codeInProgress) {
        event->accept();
        return continueRefusedCode(*key);
    }
    // Typed ahead of the lookups of the codes before it: they alone hold the
    // wait, and their field takes its codes side by side, in the order
    // scanned. Nothing typed before it waits for the hand-over.
    if (m_heldKeys.empty() && !m_handOverQueued && CommonLoading::heldOnlyByCodeLookups() &&
        HeldKeys::takesCodesTypedNow(QApplication::focusWidget()))
        return false;
    if (event->type() == QEvent::KeyPress) m_heldKeys.hold(*key, Route::newestId());
    event->accept();
    return true;
}
