/*
 * Lays a fixed-width panel in the middle of a transparent widget and turns presses into a result
 * for the route that shows it. Both constructors end in the one that takes an AlertMessage, which
 * builds the text, a hairline and the buttons. A button goes through pressButton, a tap beside the
 * panel through the mouse handlers, and both reach close(), which hands the value to the
 * navigator.
 */
#include "widgets/show_alert_dialog.h"

#include "framework/size_adapter.h"
#include "framework/ui/navigator.h"
#include "framework/while_alive.h"
#include "widgets/common_padding.h"
#include "widgets/dialog_button_row.h"
#include "widgets/rounded_panel.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

ShowAlertDialog::ShowAlertDialog(QString message_, QStringList buttonTexts_, std::function<void(int)> onButtonClick_,
                                 std::optional<bool> closeOnOutsideTap_, QWidget* parent)
    : ShowAlertDialog(AlertMessage{.text = std::move(message_)}, std::move(buttonTexts_), std::move(onButtonClick_),
                      closeOnOutsideTap_, parent)
{
}

// `message` is copied from `words`, not from the moved-from parameter; this works because the
// class declares `words` before `message`.
ShowAlertDialog::ShowAlertDialog(AlertMessage words_, QStringList buttonTexts_, std::function<void(int)> onButtonClick_,
                                 std::optional<bool> closeOnOutsideTap_, QWidget* parent)
    : QWidget(parent), words(std::move(words_)), message(words.text), buttonTexts(std::move(buttonTexts_)),
      onButtonClick(std::move(onButtonClick_)), closeOnOutsideTap(closeOnOutsideTap_)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);

    auto* panel = new RoundedPanel(Qt::white, SizeAdapter::width(20));
    panel->setObjectName(QStringLiteral("alertPanel"));
    panel->setFixedWidth(int(std::lround(SizeAdapter::width(500))));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* textBox = new QWidget;
    auto* textLayout = new QVBoxLayout(textBox);
    textLayout->setContentsMargins(CommonPadding::leftTopRightBottom(40, 60, 40, 60).toMargins());
    // The panel's width must be fixed before this line, which derives the text width from it: at a
    // scale of 1, 500 - 2 * 40 = 420.
    textLayout->addWidget(
        words.build(panel->width() - 2 * int(std::lround(SizeAdapter::width(40))), 26, QColor::fromRgba(0xFF333333)));
    column->addWidget(textBox);
    column->addWidget(hairline(QColor::fromRgba(0xFFE7E8ED)));
    column->addWidget(DialogButtonRow::build(
        buttonTexts, 90, 24, [](int i) { return QColor::fromRgba(i == 1 ? 0xFF6C7DFF : 0xFF999999); },
        whileAlive(this, [](ShowAlertDialog* self, int index) { self->pressButton(index); })));
    m_panel = panel;
    outer->addWidget(panel, 0, Qt::AlignHCenter);
    outer->addStretch(1);
}

// Removes this alert's own route, even if another lies above it; without a route or navigator
// nothing happens.
void ShowAlertDialog::close(const QVariant& value)
{
    Route* route = Route::of(this);
    if (route && route->navigator()) route->navigator()->removeRoute(route, value);
}

void ShowAlertDialog::pressButton(int index)
{
    if (index < 0 || index >= buttonTexts.size()) return;
    // Buttons with equal texts report the same index: with "A", "B", "A", a press on 2 gives 0.
    const int first = int(buttonTexts.indexOf(buttonTexts[index]));
    // Closing may destroy this alert, so the callback and the index are held in locals and no
    // member is read after close().
    const auto callback = onButtonClick;
    close(QVariant(first));
    if (callback) callback(first);
}

void ShowAlertDialog::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_pressed = true;
}

void ShowAlertDialog::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A release counts only after a press that also arrived here; the panel swallows its own taps,
    // so they set no flag.
    if (!m_pressed) return;
    m_pressed = false;
    if (closeOnOutsideTap.value_or(false)) close(QVariant(0));
}
