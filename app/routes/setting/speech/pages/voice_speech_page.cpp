/*
 * Shows the voice announcement switch and carries out a flip of it. The switch never changes its
 * own position: a click reports the wanted value to onSwitchChanged(), which stores it and
 * refreshes, and a newly built switch then takes its position from the setting. Colours come from
 * palettes with auto-fill, and the scroll area is left unfilled so that the grey of build() shows
 * around the white card.
 */
#include "routes/setting/speech/pages/voice_speech_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/setting/speech/speech_tts_handler.h"
#include "utils/sp_util.h"

namespace {

// An on/off switch drawn at three quarters of its normal size.
class VoiceSwitch : public QWidget
{
public:
    // `on` is fixed for the widget's life. It is also published as the dynamic property "on", so
    // the position can be read without knowing this class, which is local to this source.
    VoiceSwitch(bool on, std::function<void(bool)> onChanged) : m_on(on), m_onChanged(std::move(onChanged))
    {
        setObjectName(QStringLiteral("voiceSwitch"));
        // At a scale of 1 this gives 59 * 0.75 * 1.5 = 66.375 by 39 * 0.75 * 1.5 = 43.875, rounded
        // to 66 by 44 pixels.
        setFixedSize(qRound(SizeAdapter::width(59 * 0.75 * 1.5)), qRound(SizeAdapter::width(39 * 0.75 * 1.5)));
        setCursor(Qt::PointingHandCursor);
        setProperty("on", on);
    }
    bool isOn() const { return m_on; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release counts only inside the widget, so a press can be taken back by dragging off
        // before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onChanged)
            m_onChanged(!m_on);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The track leaves out a fifth of the height above and below, while the knob takes four
        // fifths, so the knob stands out over the track. At 66 by 44 the track is 26.4 high and
        // the knob 35.2 wide.
        const QRectF track = QRectF(rect()).adjusted(1, height() * 0.2, -1, -height() * 0.2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_on ? QColor::fromRgba(0xFF6C7DFF) : QColor::fromRgba(0xFFD5D7DE));
        painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        const double knob = height() * 0.8;
        // One pixel is kept free at either end for the knob's outline. At 66 by 44 the knob starts
        // at 66 - 35.2 - 1 = 29.8 when on and at 1 when off.
        const double x = m_on ? width() - knob - 1 : 1;
        painter.setBrush(Qt::white);
        painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
        painter.drawEllipse(QRectF(x, (height() - knob) / 2, knob, knob));
    }

private:
    bool m_on;
    std::function<void(bool)> m_onChanged;
};

QLabel* text(const QString& value, double size, unsigned color)
{
    auto* label = new QLabel(value);
    QFont font = label->font();
    // setPixelSize() accepts only sizes above zero, so a very small scale is held at 1.
    font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(size))));
    label->setFont(font);
    // The mask drops the alpha byte and the padding keeps six digits: 0xFF333333 becomes
    // "#333333", and a colour such as 0xFF00000A becomes "#00000a".
    label->setStyleSheet(QStringLiteral("color: #%1;").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    return label;
}

}  // namespace

BaseWidgetState* VoiceSpeechPage::getState()
{
    return new _VoiceSpeechPageState();
}

QWidget* _VoiceSpeechPageState::build()
{
    auto* body = new QWidget();
    // A plain widget paints its palette's window colour only with auto-fill on; without it the
    // grey would not appear.
    body->setAutoFillBackground(true);
    QPalette palette = body->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFFEDEFF2));
    body->setPalette(palette);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildContentWidget());
    return body;
}

QWidget* _VoiceSpeechPageState::buildContentWidget()
{
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget();
    header->setFixedHeight(qRound(SizeAdapter::width(80)));
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, Qt::white);
    header->setPalette(headerPalette);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(text(trKey(QStringLiteral("str_yuyinbobao")), 28, 0xFF333333), 0, Qt::AlignCenter);
    column->addWidget(header);

    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget();
    auto* innerLayout = new QVBoxLayout(inner);
    const int margin = qRound(SizeAdapter::width(20));
    innerLayout->setContentsMargins(margin, margin, margin, margin);

    auto* card = new QWidget();
    card->setObjectName(QStringLiteral("voiceCard"));
    card->setAutoFillBackground(true);
    QPalette cardPalette = card->palette();
    cardPalette.setColor(QPalette::Window, Qt::white);
    card->setPalette(cardPalette);
    auto* row = new QHBoxLayout(card);
    // The card's padding above and below is half that at the sides, in whole pixels: a margin of
    // 25 gives 12.
    row->setContentsMargins(margin, margin / 2, margin, margin / 2);
    row->addWidget(text(trKey(QStringLiteral("str_yuyinbobao")), 24, 0xFF333333));
    row->addStretch(1);
    // Read anew on each build, which is how a stored flip reaches the screen.
    const bool on = SpeechTTSHandler::isSwitchOn();
    row->addWidget(new VoiceSwitch(on, whileAlive(this, &_VoiceSpeechPageState::onSwitchChanged)));
    innerLayout->addWidget(card);
    // Keeps the card at its own height at the top; the resizable scroll area would otherwise
    // stretch it over the pane.
    innerLayout->addStretch(1);
    scroll->setWidget(inner);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which turns auto-fill on for the widget it is given.
    inner->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    return content;
}

void _VoiceSpeechPageState::onSwitchChanged(bool on)
{
    // Stored before the refresh, because the rebuilt page takes the switch's position from the
    // setting and not from `on`.
    SpUtil::putBool(SpeechTTSHandler::kSwitchKey, on);
    onRefreshState();
    // Spoken only when switching on, and after the setting has been stored as on.
    if (on) SpeechTTSHandler::speech(trKey(QStringLiteral("str_hysyyysyxt")));
}
