/*
 * Lays out a centred dialog and closes it. The state's build puts the rounded panel and the bottom
 * content on a surface that covers the route area; a tap on the surface comes back to the state,
 * which asks the dialog whether it may close. closeDialog then removes the dialog's route and
 * hands over the value, and GetDialog::show is the way in that opens that route.
 */
#include "widgets/base_center_dialog.h"

#include "framework/size_adapter.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "widgets/rounded_panel.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The whole route area: a tap that starts and ends on it (outside the panel)
// runs the outside-tap action.
class OutsideSurface : public QWidget
{
public:
    explicit OutsideSurface(std::function<void()> onOutsideTap) : m_onOutsideTap(std::move(onOutsideTap))
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setObjectName(QStringLiteral("dialogSurface"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        m_pressed = true;
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (!m_pressed) return;
        // The flag is cleared before the action runs and nothing of the surface is used after it,
        // since the action may close the dialog the surface belongs to.
        m_pressed = false;
        if (m_onOutsideTap) m_onOutsideTap();
    }

private:
    std::function<void()> m_onOutsideTap;
    bool m_pressed = false;
};

}  // namespace

BaseWidgetState* BaseCenterDialog::getState()
{
    return buildState();
}

QWidget* BaseCenterDialog::panel() const
{
    // Null while there is no state of this kind, and also before its build has set the panel or
    // after the panel is destroyed.
    auto* s = qobject_cast<BaseCenterDialogState*>(state());
    return s ? s->panel() : nullptr;
}

QWidget* BaseCenterDialogState::buildBottomWidget()
{
    auto* empty = new QWidget;
    empty->setFixedHeight(0);
    return empty;
}

QWidget* BaseCenterDialogState::build()
{
    auto* surface = new OutsideSurface(whileAlive(this, [](BaseCenterDialogState* self) {
        if (!self->mounted() || !self->widgetAs<BaseCenterDialog>()->closesOnOutsideTap()) return;
        self->closeDialog();
    }));
    auto* outer = new QVBoxLayout(surface);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // This stretch and the equal one at the end centre the panel and the bottom content as one
    // group: bottom content 40 pixels tall lifts the panel by 20.
    outer->addStretch(1);

    auto* panel = new RoundedPanel(getBackgroundColor(), SizeAdapter::width(10));
    panel->setObjectName(QStringLiteral("dialogPanel"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    // The panel keeps to its content's size hint and follows it when the content changes, rather
    // than being stretched by the outer layout.
    panelLayout->setSizeConstraint(QLayout::SetFixedSize);
    if (QWidget* child = buildChildWidget()) panelLayout->addWidget(child);
    m_panel = panel;

    outer->addWidget(panel, 0, Qt::AlignHCenter);
    if (QWidget* bottom = buildBottomWidget()) outer->addWidget(bottom, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return surface;
}

void BaseCenterDialogState::closeDialog(const QVariant& value)
{
    if (!mounted()) return;
    // The route is looked up from the dialog itself and removed by name, so a route opened above
    // it is not closed in its place. Once the state is no longer mounted, a further call does
    // nothing.
    Route* route = Route::of(widget());
    if (route && route->navigator()) route->navigator()->removeRoute(route, value);
}

RouteFuture GetDialog::show(QWidget* dialog)
{
    DialogOptions options;
    options.transition = RouteTransition::zoom;
    options.curve = QEasingCurve::Linear;
    options.durationMs = 300;
    return Nav::dialog(dialog, options);
}
