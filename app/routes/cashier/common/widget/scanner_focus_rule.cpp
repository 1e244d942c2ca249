/*
 * Decides whether a page's scanner field may have the keyboard focus, asking in turn about the
 * page, the routes over it, the loading overlay and the widget focused now; the first obstacle
 * refuses. It only reads state and moves no focus itself.
 */
#include "routes/cashier/common/widget/scanner_focus_rule.h"

#include <QApplication>

#include "framework/ui/app_frame.h"
#include "framework/ui/held_keys.h"
#include "framework/ui/navigator.h"
#include "framework/ui/overlay_slot.h"
#include "widgets/focus_node.h"
#include "widgets/text_field_controller.h"

bool ScannerFocusRule::isTextInput(QWidget* widget)
{
    return HeldKeys::takesText(widget);
}

bool ScannerFocusRule::mayTakeFocus(QWidget* page, const TextFieldController* scanner)
{
    if (!page || !page->isVisible()) return false;
    // A dialog or a page over the page, on its own stack or on any stack that holds it.
    for (Route* route = Route::of(page); route; route = route->navigator() ? Route::of(route->navigator()) : nullptr)
        if (route->navigator() && route->navigator()->topRoute() != route) return false;
    if (AppFrame* frame = AppFrame::current();
        frame && frame->overlay() && frame->overlay()->kind() == OverlaySlot::Kind::loading)
        return false;
    QWidget* focus = QApplication::focusWidget();
    // The scanner's own field is no rival, and an input outside the page does not count.
    QWidget* field = scanner ? scanner->focusNode->widget() : nullptr;
    if (focus && focus != field && page->isAncestorOf(focus) && isTextInput(focus)) return false;
    return true;
}
