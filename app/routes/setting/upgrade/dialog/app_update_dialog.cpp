/*
 * Shows the update dialog and drives the handler's download and installation from one button.
 * links() supplies present() as the entry that opens the dialog, and present() builds it from a
 * copy of the handler's release. The constructor points the handler's progress and phase callbacks
 * at two members, which buildButton() reads to choose its label and state. A press goes back to
 * the handler according to the phase. The cross and the back keys both end in requestClose(),
 * which refuses while the update is forced.
 */
#include "routes/setting/upgrade/dialog/app_update_dialog.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/ui/rebuild_host.h"
#include "framework/while_alive.h"
#include "utils/arithmetic_computor.h"
#include "utils/numer_util.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

constexpr QRgb kDialogAccent = 0xFF6C7DFF;

QLabel* dialogText(const QString& content, double designSize, QRgb colour, bool bold = false)
{
    auto* label = new QLabel(content);
    QFont font = label->font();
    // The lower bound of 1 keeps the pixel size valid for Qt at a very small scale.
    font.setPixelSize(std::max(1, static_cast<int>(SizeAdapter::textSize(designSize))));
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(colour).name()));
    return label;
}

// At most `lines` lines of the text at the width; a longer text ends with "…".
QString elideToLines(const QString& content, const QFont& font, int width, int lines)
{
    QTextLayout layout(content, font);
    layout.beginLayout();
    QString shown;
    for (int line = 0; line < lines; ++line) {
        QTextLine textLine = layout.createLine();
        // No line is left once the text is used up, so a short or empty text ends the loop early.
        if (!textLine.isValid()) break;
        // The width decides how many characters the line takes, so it must be set before the
        // line's start and length are read.
        textLine.setLineWidth(width);
        const QString part = content.mid(textLine.textStart(), textLine.textLength());
        // The last allowed line is elided only when text remains after it. With two lines and 50
        // characters, if the first line covers 0 to 19 and the second 20 to 39, then 40 < 50 and
        // everything from 20 on is cut to the width.
        if (line == lines - 1 && textLine.textStart() + textLine.textLength() < content.size()) {
            shown += QFontMetrics(font).elidedText(content.mid(textLine.textStart()), Qt::ElideRight, width);
        } else {
            // The parts are joined without line breaks; the caller's label wraps the result again.
            shown += part;
        }
    }
    layout.endLayout();
    return shown;
}

// The update picture: an arrow rising out of a circle.
class UpdatePicture : public QWidget
{
public:
    UpdatePicture() { setFixedSize(scaledPx(120), scaledPx(120)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kDialogAccent));
        // The inset of 2 pixels keeps the smoothed edge inside the widget.
        painter.drawEllipse(rect().adjusted(2, 2, -2, -2));
        // The arrow's points are shares of the widget's size, so they follow the scale: at 100
        // pixels the shaft runs from y 72 to y 28 with a pen 8 wide.
        const double w = width();
        const double h = height();
        painter.setPen(QPen(Qt::white, w * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPointF(w / 2, h * 0.72), QPointF(w / 2, h * 0.28));
        QPainterPath head;
        head.moveTo(w * 0.32, h * 0.46);
        head.lineTo(w / 2, h * 0.28);
        head.lineTo(w * 0.68, h * 0.46);
        painter.drawPath(head);
    }
};

// The close icon: a cross that calls an action when tapped.
class CloseIcon : public QWidget
{
public:
    explicit CloseIcon(std::function<void()> onTap) : m_onTap(std::move(onTap))
    {
        setFixedSize(scaledPx(40), scaledPx(40));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A fourteenth of the width, but at least 2 pixels: 42 gives 3, while 20 would give 1.4
        // and is raised to 2.
        painter.setPen(QPen(QColor(0x99, 0x99, 0x99), std::max(2.0, width() / 14.0), Qt::SolidLine, Qt::RoundCap));
        const QRectF box = QRectF(rect()).adjusted(width() * 0.25, height() * 0.25, -width() * 0.25, -height() * 0.25);
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        // The action may remove the dialog that holds this icon, so nothing here may use a member
        // after it.
        if (m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace

AppUpdateDialog::AppUpdateDialog(AppUpgradeHandler* handler, AppVersionInfo info, QWidget* parent)
    : QWidget(parent), m_handler(handler), appVersionInfo(std::move(info))
{
    setObjectName(QStringLiteral("AppUpdateDialog"));
    setFocusPolicy(Qt::StrongFocus);
    if (m_handler) {
        // The handler can be in any phase when the dialog opens, so both values start from it and
        // not from a fixed state. A running download shows 0 until its next progress report.
        m_phase.set(m_handler->downloadPhase());
        m_progress.set(m_handler->downloadPhase() == AppUpgradeHandler::DownloadPhase::ready ? 1.0 : 0.0);
        // The handler keeps these callbacks and can outlive the dialog, hence the whileAlive guard
        // around each.
        m_handler->onDownloadProgress =
            whileAlive(this, [](AppUpdateDialog* self, double progress) { self->m_progress.set(progress); });
        m_handler->onDownloadPhase = whileAlive(
            this, [](AppUpdateDialog* self, AppUpgradeHandler::DownloadPhase phase) { self->m_phase.set(phase); });
    }

    // A white card in the middle of the window, built from the window's
    // current scale and built again when the window changes size.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setAlignment(Qt::AlignCenter);
    outer->addWidget(new Obx([this] { return buildCard(); }), 0, Qt::AlignCenter);
}

QWidget* AppUpdateDialog::buildCard()
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("updateCard"));
    card->setFixedWidth(scaledPx(kCardWidth));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#updateCard { background: white; border-radius: %1px; }").arg(scaledPx(16)));

    auto* layout = new QVBoxLayout(card);
    const int padding = scaledPx(32);
    layout->setContentsMargins(padding, scaledPx(16), padding, padding);
    layout->setSpacing(scaledPx(16));

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    // A forced update gets no cross; requestClose() makes the same check, which also covers the
    // keyboard.
    if (!checkForceUpdate()) {
        auto* close = new CloseIcon([this] { requestClose(); });
        close->setObjectName(QStringLiteral("closeIcon"));
        top->addWidget(close);
    } else {
        top->addSpacing(scaledPx(40));
    }
    layout->addLayout(top);
    layout->addWidget(new UpdatePicture, 0, Qt::AlignHCenter);
    layout->addWidget(dialogText(trKey(QStringLiteral("str_bbsjtz")), 32, 0xFF333333, true), 0, Qt::AlignHCenter);

    const QStringList notes = noteLines(appVersionInfo.content);
    if (!notes.isEmpty()) {
        auto* notesBox = new QWidget;
        notesBox->setObjectName(QStringLiteral("releaseNotes"));
        auto* notesLayout = new QVBoxLayout(notesBox);
        notesLayout->setContentsMargins(0, 0, 0, 0);
        notesLayout->setSpacing(scaledPx(8));
        // Notes are measured 12 design units narrower than the box that holds them, which leaves
        // the labels some slack. With a card of 600 pixels, a padding of 32 and 12 for the slack,
        // the text is cut for 524 and the box is 536 wide.
        const int width = scaledPx(kCardWidth) - 2 * padding - scaledPx(12);
        notesLayout->addWidget(dialogText(versionLine(appVersionInfo.versionName), 24, 0xFF333333, true));
        for (const QString& line : notes) {
            // The label is made empty first because the cut must be measured with the label's own
            // font.
            QLabel* label = dialogText(QString(), 22, 0xFF666666);
            label->setText(elideToLines(line, label->font(), width, 2));
            label->setWordWrap(true);
            notesLayout->addWidget(label);
        }
        auto* scroll = new QScrollArea;
        scroll->setWidget(notesBox);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // As tall as the notes, up to 320 design units; longer notes scroll.
        notesBox->setFixedWidth(width + scaledPx(12));
        // Wrapped labels have a height that depends on their width, so this can be asked only
        // after the width is fixed.
        const int notesHeight =
            notesBox->hasHeightForWidth() ? notesBox->heightForWidth(notesBox->width()) : notesBox->sizeHint().height();
        scroll->setFixedHeight(std::min(notesHeight, scaledPx(320)));
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral("background: transparent;"));
        layout->addWidget(scroll);
    }

    // The button has an Obx of its own, so a progress report rebuilds the button and not the whole
    // card with its scrolled notes.
    layout->addWidget(new Obx([this] { return buildButton(); }));
    return card;
}

AppUpdateDialog::~AppUpdateDialog()
{
    // The handler tests both callbacks before each call, so emptying them lets a running download
    // go on without a dialog.
    if (m_handler) {
        m_handler->onDownloadProgress = {};
        m_handler->onDownloadPhase = {};
    }
}

QWidget* AppUpdateDialog::buildButton()
{
    const auto phase = m_phase.value();
    auto* button = new QPushButton(buttonLabel(phase, m_progress.value()));
    button->setObjectName(QStringLiteral("updateButton"));
    // While the installer downloads, the button offers nothing.
    button->setEnabled(phase != AppUpgradeHandler::DownloadPhase::downloading);
    button->setFixedHeight(scaledPx(72));
    QFont font = button->font();
    font.setPixelSize(std::max(1, static_cast<int>(SizeAdapter::textSize(26))));
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: %2px; }"
                       "QPushButton:disabled { background: %3; }")
            .arg(QColor::fromRgba(kDialogAccent).name())
            .arg(scaledPx(36))
            .arg(QColor::fromRgba(kDialogAccent).lighter(130).name()));
    // Each rebuild makes a new button, so the connection is made here every time.
    connect(button, &QPushButton::clicked, this, [this] { updateApp(); });
    return button;
}

void AppUpdateDialog::present(AppUpgradeHandler* handler)
{
    // Without a release there is nothing to show, and the dereference below needs one.
    if (handler == nullptr || !handler->appVersionInfo) return;
    auto* dialog = new AppUpdateDialog(handler, *handler->appVersionInfo);
    DialogOptions options;
    // A tap beside the card must not close the dialog, as that would bypass requestClose() and its
    // check for a forced update.
    options.barrierDismissible = false;
    options.name = QStringLiteral("AppUpdateDialog");
    (void)Nav::dialog(dialog, options);
    // Key presses reach keyPressEvent() only while the dialog has the focus.
    dialog->setFocus();
}

std::unique_ptr<AppUpdateLinks> AppUpdateDialog::links()
{
    auto links = std::make_unique<AppUpdateLinks>();
    links->openDialog = &AppUpdateDialog::present;
    return links;
}

// Lowers the whole name and puts a "v" in front unless it has one: "2.3" and "V2.3" both become
// "v2.3". A missing name gives an empty line.
QString AppUpdateDialog::versionLine(const std::optional<std::string>& versionName)
{
    const QString version = QString::fromStdString(versionName.value_or(std::string())).toLower();
    if (version.isEmpty() || version.startsWith(QLatin1Char('v'))) return version;
    return QLatin1Char('v') + version;
}

// Only the exact text "<br>" separates notes; real line breaks are dropped first, so "A<br>\nB"
// gives "A" and "B". Empty parts are kept: "A<br><br>B" gives three entries, the middle one empty.
// Missing or empty content gives no entries, and the card then leaves out the version line too.
QStringList AppUpdateDialog::noteLines(const std::optional<std::string>& content)
{
    if (!content || content->empty()) return {};
    QString notes = QString::fromStdString(*content);
    notes.remove(QLatin1Char('\n'));
    notes.remove(QLatin1Char('\r'));
    return notes.split(QStringLiteral("<br>"));
}

QString AppUpdateDialog::buttonLabel(AppUpgradeHandler::DownloadPhase phase, double progress)
{
    switch (phase) {
    case AppUpgradeHandler::DownloadPhase::notStarted: return trKey(QStringLiteral("str_lijishengji"));
    case AppUpgradeHandler::DownloadPhase::ready: return trKey(QStringLiteral("str_dianjianzhuang"));
    // Leaves the switch for the percentage below, the only label that uses the progress.
    case AppUpgradeHandler::DownloadPhase::downloading: break;
    }
    // The clamp keeps the label within 0 and 100: 0.25 gives 25, and 1.2 would give 100.
    const double percent = ArithmeticComputor::multiply(std::clamp(progress, 0.0, 1.0), 100);
    return trArgs(QStringLiteral("str_zhenzaixiazai"), {NumberUtil::formatDoubleNumber(percent, 0, false)});
}

bool AppUpdateDialog::checkForceUpdate() const
{
    // Once the handler is gone the update no longer counts as forced, so the dialog can be closed.
    return m_handler && m_handler->checkForceUpdate();
}

// The tasks are not awaited: they run on by themselves and report through the handler's callbacks.
// The handler checks its own phase again, so a press that comes too late starts nothing.
void AppUpdateDialog::updateApp()
{
    if (!m_handler) return;
    switch (m_phase.peek()) {
    case AppUpgradeHandler::DownloadPhase::notStarted: m_handler->downloadExeForWindows(); break;
    case AppUpgradeHandler::DownloadPhase::ready: m_handler->installWindows(); break;
    case AppUpgradeHandler::DownloadPhase::downloading: break;
    }
}

bool AppUpdateDialog::requestClose()
{
    // Returns false when nothing was closed, either because the update is forced or because an
    // earlier call already closed the dialog.
    if (checkForceUpdate() || m_closed) return false;
    // Set before the route is removed, so a second request during the removal does nothing.
    m_closed = true;
    // Removing the route deletes this dialog; the handler is told if it is still there.
    const auto tellHandler = whileAlive(m_handler.data(), [](AppUpgradeHandler* handler) {
        if (handler->onDialogClosed) handler->onDialogClosed();
    });
    // The notifier is a local made before this step, because m_handler cannot be read once the
    // dialog is deleted. No member may be used from here on.
    if (Route* route = Route::of(this)) route->navigator()->removeRoute(route);
    tellHandler();
    return true;
}

void AppUpdateDialog::keyPressEvent(QKeyEvent* event)
{
    // The back action.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        // The key counts as handled even when the close is refused, so a forced update does not
        // pass it on to the parent.
        requestClose();
        return;
    }
    QWidget::keyPressEvent(event);
}
