/*
 * Lays out the keypad and turns each tap into a call on the controller. Every button carries a
 * closure that sends its key string to onButtonClicked(), which passes it on with the limits and
 * acts on the outcome: a change hands the controller's text to onChange, a confirm runs onConfirm,
 * and an ignored key does nothing. The controller is held by plain pointer, so it has to outlive
 * the keypad's last tap.
 */
#include "widgets/number_key_board_widget.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "framework/translations.h"

namespace {

constexpr unsigned kKeyAccent = 0xFF6C7DFF;

// A key of the pad: its text (or the delete picture) on a light key face.
class KeyButton : public QWidget
{
public:
    // The key is what a tap stands for and what the button is found by; the label is only drawn. A
    // translated confirm text therefore leaves the lookup of "OK" unchanged.
    KeyButton(QString key, QString label, std::function<void()> onTap)
        : m_key(std::move(key)), m_label(std::move(label)), m_onTap(std::move(onTap))
    {
        // keyButton() searches for this name, so both places must build it alike. With decimals
        // off the two bottom corners are both "key_blank", and a lookup of "" returns just one of
        // them.
        setObjectName(QStringLiteral("key_") + (m_key.isEmpty() ? QStringLiteral("blank") : m_key));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        if (!m_key.isEmpty()) setCursor(Qt::PointingHandCursor);
        if (m_key == QLatin1String("DEL")) m_picture = QPixmap(QStringLiteral(":/images/key_board_del_blue.png"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The tap counts on release, and only while the pointer is still over the key: sliding off
        // before letting go cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
    }

    void paintEvent(QPaintEvent*) override
    {
        if (m_key.isEmpty()) return;  // a blank key: no face, no text
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool confirm = m_key == QLatin1String("OK");
        const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(confirm ? QColor::fromRgba(kKeyAccent) : QColor::fromRgba(0xFFF5F6FA));
        painter.drawRoundedRect(face, SizeAdapter::width(6), SizeAdapter::width(6));
        // Should the picture fail to load, drawing goes on to the label and the key reads "DEL".
        // The test also keeps a zero width out of the division below.
        if (!m_picture.isNull()) {
            // The height follows the picture's own proportions: at a scaled width of 44 pixels, an
            // 88 by 66 picture is drawn 33 high.
            const double w = SizeAdapter::width(44), h = w * m_picture.height() / m_picture.width();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(QRectF(face.center().x() - w / 2, face.center().y() - h / 2, w, h), m_picture,
                               m_picture.rect());
            return;
        }
        QFont font = this->font();
        // QFont takes no pixel size below 1, which a very small scale could round down to.
        font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(confirm ? 28 : 36))));
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(confirm ? QColor(Qt::white) : QColor::fromRgba(0xFF333333));
        painter.drawText(face, Qt::AlignCenter, m_label);
    }

private:
    QString m_key;
    QString m_label;
    QPixmap m_picture;
    std::function<void()> m_onTap;
};

}  // namespace

NumberKeyBoardWidget::NumberKeyBoardWidget(NumberKeyBoardController* controller, NumberKeyBoardOptions options,
                                           QWidget* parent)
    : QWidget(parent), m_controller(controller), m_options(std::move(options))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, m_options.backgroundColor);
    setPalette(palette);

    auto* grid = new QGridLayout(this);
    const int gap = qRound(SizeAdapter::width(10));
    grid->setContentsMargins(gap, gap, gap, gap);
    grid->setSpacing(gap);
    // Without decimals the cell still gets a key, a blank one, so the grid keeps its shape.
    const QString point = m_options.limits.maxDecimals > 0 ? QStringLiteral(".") : QString();
    // Each inner list is a column read downwards, so columns[1][3], the "0", lands in row 3 of
    // column 1.
    const QStringList columns[3] = {{"1", "4", "7", ""}, {"2", "5", "8", "0"}, {"3", "6", "9", point}};
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 4; ++row) grid->addWidget(buildKeyButton(columns[column][row]), row, column);

    // Delete above confirm, sharing the column 10 : 32.
    auto* side = new QWidget();
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(gap);
    sideLayout->addWidget(buildKeyButton(QStringLiteral("DEL")), 10);
    sideLayout->addWidget(buildKeyButton(QStringLiteral("OK")), 32);
    grid->addWidget(side, 0, 3, 4, 1);
    for (int column = 0; column < 4; ++column) grid->setColumnStretch(column, 1);
}

QWidget* NumberKeyBoardWidget::buildKeyButton(const QString& key)
{
    QString label = key;
    if (key == QLatin1String("OK"))
        label = m_options.confirmLabel.isEmpty() ? trKey(QStringLiteral("str_queding")) : m_options.confirmLabel;
    // The key is captured by value, since the reference passed in ends with this call while the
    // button lives on.
    return new KeyButton(key, label, [this, key] { onButtonClicked(key); });
}

QWidget* NumberKeyBoardWidget::keyButton(const QString& key) const
{
    return findChild<QWidget*>(QStringLiteral("key_") + (key.isEmpty() ? QStringLiteral("blank") : key));
}

void NumberKeyBoardWidget::onButtonClicked(const QString& key)
{
    switch (m_controller->onButtonClicked(key, m_options.limits)) {
    case NumberKeyBoardController::Outcome::changed:
        if (m_options.onChange) m_options.onChange(m_controller->dataSource);
        break;
    case NumberKeyBoardController::Outcome::confirm:
        if (m_options.onConfirm) m_options.onConfirm();
        break;
    case NumberKeyBoardController::Outcome::ignored: break;
    }
}
