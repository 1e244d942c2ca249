/*
 * Edits a short number text with keys and a stepper and hands it to a confirm callback.
 * DinersEntry holds the text and its rules; the widget passes each key or step to it and then
 * calls showEntry, which brings the number and the minus icon in line with that one state. Digits,
 * delete and confirm all go through onButtonClicked, which tells them apart by their string.
 * Confirming and dismissing set the same closed flag, so the close callback runs at most once.
 */
#include "routes/cashier/restaurant/widget/desk_num_key_board_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/text_fit.h"

// ---- the entry ----------------------------------------------------------------

void DinersEntry::typeKey(const QString& key)
{
    // The blank key at the bottom left sends an empty string, which is no input.
    if (key.isEmpty()) return;
    // The limit looks at the present length, not at what was typed. An entry that the stepper took
    // to 100 therefore refuses digits until two deletes have left "1".
    if (m_text.size() >= kMaxTypedDigits) return;
    m_text += key;
}

void DinersEntry::deleteLast()
{
    // Deleting the only digit leaves an empty text, not "0"; a further delete changes nothing.
    if (!m_text.isEmpty()) m_text.chop(1);
}

void DinersEntry::plus()
{
    bool ok = false;
    const long long n = m_text.toLongLong(&ok);
    // A text that is no number, such as the empty one, counts as 0, so plus turns it into "1". The
    // way through a number also drops a leading zero: "07" becomes "8".
    m_text = QString::number((ok ? n : 0) + 1);
}

void DinersEntry::minus()
{
    // Past this check the text is known to read as a number above 0, so the conversion below needs
    // no test of its own and the result cannot fall below 0.
    if (!canMinus()) return;
    m_text = QString::number(m_text.toLongLong() - 1);
}

bool DinersEntry::canMinus() const
{
    bool ok = false;
    const long long n = m_text.toLongLong(&ok);
    // False for an empty text, for "0" and for "00"; true for "01", which minus turns into "0".
    return ok && n > 0;
}

// ---- the keypad ---------------------------------------------------------------

namespace {

// One key of the diners keypad: its text, or the delete picture, on a light face.
class DinersKey : public QWidget
{
public:
    DinersKey(QString key, std::function<void()> onTap) : m_key(std::move(key)), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("dinersKey_") + (m_key.isEmpty() ? QStringLiteral("blank") : m_key));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Only the delete key gets a picture. paintEvent goes by whether there is one, so with a
        // null picture the key would show its text, "DEL".
        if (m_key == QLatin1String(DeskNumKeyBoardWidget::kDeleteKey))
            m_picture = AssetImage::pixmap(QStringLiteral("images/icon_solide_pressed_del.png"));
        // The blank key keeps the normal cursor, as a tap on it changes nothing.
        if (!m_key.isEmpty()) setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Taken here, so that a tap on a key never reaches the pane behind it.
        event->accept();
        // The tap counts on release and only inside the key, so sliding off before letting go
        // cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // One pixel in from each edge, so that the outline is not cut off at the widget's border.
        const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(QColor(0xFFE5E6EB), 1));
        painter.setBrush(m_key.isEmpty() ? QColor(0xFFF5F6FA) : QColor(Qt::white));
        painter.drawRect(face);
        if (!m_picture.isNull()) {
            // The height follows the picture's proportions: one of 96 by 64 pixels, drawn at a
            // width of 48, becomes 48 * 64 / 96 = 32 high.
            const double w = SizeAdapter::width(48), h = w * m_picture.height() / qMax(1, m_picture.width());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(QRectF(face.center().x() - w / 2, face.center().y() - h / 2, w, h), m_picture,
                               m_picture.rect());
            return;
        }
        QFont font = this->font();
        // QFont takes only pixel sizes above 0, so a size that rounds to 0 on a very small scale
        // is raised to 1.
        font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(40))));
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(QColor(0xFF333333));
        painter.drawText(face, Qt::AlignCenter, m_key);
    }

private:
    QString m_key;
    QPixmap m_picture;
    std::function<void()> m_onTap;
};

// Builds one stepper button and, if `view` is given, also hands out the picture inside it. The
// minus button needs that because its icon changes with the entry; the plus button leaves it out.
QWidget* stepperButton(const QString& icon, const QString& name, std::function<void()> onTap,
                       AssetImageView** view = nullptr)
{
    auto* picture =
        new AssetImageView(AssetImage::pixmap(icon), QSizeF(SizeAdapter::width(28), SizeAdapter::width(28)));
    picture->assetName = icon;
    if (view) *view = picture;
    CustomClickOptions options;
    options.width = 64;
    options.height = 56;
    options.onTapCallback = std::move(onTap);
    options.alignment = Qt::AlignCenter;
    auto* button = new CustomClickWidget(picture, options);
    button->setObjectName(name);
    return button;
}

}  // namespace

// The start number becomes the entry's text and counts towards the limit for typing: after a start
// of 12 digits are refused until one is deleted, and after a start of 0 the key 5 gives "05".
DeskNumKeyBoardWidget::DeskNumKeyBoardWidget(int startNumber, ConfirmAction confirm, CloseAction close, QWidget* parent)
    : QWidget(parent), m_entry(QString::number(startNumber)), m_confirm(std::move(confirm)), m_close(std::move(close))
{
    setObjectName(QStringLiteral("DeskNumKeyBoardWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The top bar: the caption (a tap there closes, like the transparent part) and the stepper.
    auto* top = new QWidget();
    top->setObjectName(QStringLiteral("dinersTopBar"));
    top->setFixedHeight(qRound(SizeAdapter::height(136)));
    top->setAutoFillBackground(true);
    QPalette white = top->palette();
    white.setColor(QPalette::Window, Qt::white);
    top->setPalette(white);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(qRound(SizeAdapter::width(32)), 0, qRound(SizeAdapter::width(32)), 0);
    // Beside the stepper, in the middle of the bar: a caption wider than its
    // room (English in a narrow pane) gets a little smaller, then takes a
    // second line; the bar has room for both.
    auto* caption = new FittingTextLabel(trKey(QStringLiteral("str_jiucanrenshu")),
                                         CommonTextStyle::setMediumStyle(28, QColor(0xFF333333)), 2,
                                         Qt::AlignLeft | Qt::AlignVCenter, 0.8);
    caption->setObjectName(QStringLiteral("dinersCaption"));
    topRow->addWidget(caption, 1);
    auto* stepper = new QWidget();
    stepper->setObjectName(QStringLiteral("dinersStepper"));
    stepper->setFixedSize(qRound(SizeAdapter::width(240)), qRound(SizeAdapter::height(56)));
    // The stepper is part of the controls: a tap on its entry does not close the pane.
    stepper->setAttribute(Qt::WA_NoMousePropagation);
    auto* stepperRow = new QHBoxLayout(stepper);
    stepperRow->setContentsMargins(0, 0, 0, 0);
    stepperRow->setSpacing(0);
    AssetImageView* minusView = nullptr;
    stepperRow->addWidget(stepperButton(
        QStringLiteral("images/icon_reduce_black.png"), QStringLiteral("dinersMinus"), [this] { onMinus(); },
        &minusView));
    m_minusIcon = minusView;
    // Created empty; the showEntry call at the end of the constructor fills it.
    m_entryText = CommonText::of(QString(), 32, QColor(0xFF333333), [] {
        CommonTextOptions o;
        o.fontWeight = 600;
        o.maxLines = 1;
        o.textAlign = Qt::AlignCenter;
        return o;
    }());
    m_entryText->setObjectName(QStringLiteral("dinersEntry"));
    stepperRow->addWidget(m_entryText, 1, Qt::AlignVCenter);
    stepperRow->addWidget(
        stepperButton(QStringLiteral("images/icon_add_black.png"), QStringLiteral("dinersPlus"), [this] { onPlus(); }));
    topRow->addWidget(stepper, 0, Qt::AlignVCenter);
    layout->addWidget(top);

    // The key block, four rows of three.
    auto* keys = new QWidget();
    keys->setFixedHeight(qRound(SizeAdapter::height(474)));
    auto* grid = new QGridLayout(keys);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Each string is both what the key shows and what it sends. The empty one holds the place at
    // the left so that 0 stands in the middle column.
    const QStringList rows[4] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"", "0", kDeleteKey}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) grid->addWidget(buildKeyButton(rows[r][c]), r, c);
    layout->addWidget(keys);

    auto* label = CommonText::of(trKey(QStringLiteral("str_queding")), 28, Qt::white, [] {
        CommonTextOptions o;
        o.fontWeight = 500;
        o.maxLines = 1;
        o.textAlign = Qt::AlignCenter;
        return o;
    }());
    CustomClickOptions confirmOptions;
    confirmOptions.height = 88;
    confirmOptions.backgroundColor = QColor(0xFFF5222D);
    confirmOptions.alignment = Qt::AlignCenter;
    // Takes the same way as the keypad, so the closed flag stops a second confirm too.
    confirmOptions.onTapCallback = [this] { onButtonClicked(QString::fromLatin1(kConfirmKey)); };
    auto* confirmButton = new CustomClickWidget(label, confirmOptions);
    confirmButton->setObjectName(QStringLiteral("dinersConfirm"));
    layout->addWidget(confirmButton);
    // The transparent rest of the pane: a tap there closes.
    layout->addStretch(1);
    // Has to come last, as it needs the number label and the minus icon made above. It also turns
    // the minus grey for a start of 0.
    showEntry();
}

QWidget* DeskNumKeyBoardWidget::buildKeyButton(const QString& key)
{
    // The lambda keeps its own copy of the key, because the reference points into an array that
    // ends with the constructor.
    return new DinersKey(key, [this, key] { onButtonClicked(key); });
}

void DeskNumKeyBoardWidget::onButtonClicked(const QString& key)
{
    if (m_closed) return;
    if (key == QLatin1String(kDeleteKey)) {
        m_entry.deleteLast();
    } else if (key == QLatin1String(kConfirmKey)) {
        m_closed = true;
        // The entry and the confirm action are copied to locals before m_close runs, because
        // closing may destroy this widget. From then on no member may be touched, which is also
        // why this branch returns instead of reaching showEntry.
        const QString entered = m_entry.text();
        // The pane closes first; the answer may reach the back end.
        const ConfirmAction confirm = m_confirm;
        if (m_close) m_close();
        if (confirm) confirm(entered);
        return;
    } else {
        // Any other string is appended as it stands; the entry itself refuses the blank key and
        // digits over the limit.
        m_entry.typeKey(key);
    }
    showEntry();
}

void DeskNumKeyBoardWidget::onPlus()
{
    m_entry.plus();
    showEntry();
}

void DeskNumKeyBoardWidget::onMinus()
{
    m_entry.minus();
    showEntry();
}

void DeskNumKeyBoardWidget::dismiss()
{
    if (m_closed) return;
    m_closed = true;
    if (m_close) m_close();
}

// Keeps the press from reaching the cart behind the pane.
void DeskNumKeyBoardWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void DeskNumKeyBoardWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Keys and buttons take their own taps; whatever reaches the pane closes it.
    if (event->button() == Qt::LeftButton) dismiss();
}

void DeskNumKeyBoardWidget::showEntry()
{
    // Both pointers are QPointers, which turn null when their widget is deleted, hence the two
    // checks.
    if (m_entryText) m_entryText->setText(m_entry.text());
    if (m_minusIcon) {
        // The grey icon is only a sign: the button still takes taps, and DinersEntry::minus is
        // what refuses the step.
        const QString icon = m_entry.canMinus() ? QStringLiteral("images/icon_reduce_black.png")
                                                : QStringLiteral("images/icon_reduce_gray.png");
        m_minusIcon->assetName = icon;
        m_minusIcon->setPicture(AssetImage::pixmap(icon));
    }
}
