/*
 * Opens dialogs and sheets as routes on a page stack and closes the top one again. The opening
 * methods ignore their context argument and go through Nav, while pop() looks for the stack of its
 * context first.
 */
#include "widgets/common_dialog_handler.h"

#include "framework/ui/nav.h"
#include "widgets/show_alert_dialog.h"
#include "widgets/show_sheet_dialog.h"

RouteFuture CommonDialogHandler::showCommonConfirmDialog(QWidget*, ShowAlertDialog* dialog)
{
    return Nav::dialog(dialog);
}

RouteFuture CommonDialogHandler::showBottomSheetDialog(QWidget* context, std::function<void(int)> onItemClick,
                                                       const QStringList& items, const QString& title)
{
    auto* sheet = new ShowSheetDialog(
        items,
        [onItemClick](int index) {
            if (onItemClick) onItemClick(index);
        },
        title);
    return bottomSheetDialog(context, sheet);
}

RouteFuture CommonDialogHandler::bottomSheetDialog(QWidget*, ShowSheetDialog* sheet)
{
    Navigator* root = Nav::root();
    if (!root) {
        // With no stack to take the sheet it is deleted here, so a caller must not touch it after
        // this call.
        delete sheet;
        return RouteFuture();
    }
    RouteOptions options;
    options.opaque = false;
    options.dialog = true;
    options.barrierColor = QColor(0, 0, 0, 138);
    options.barrierDismissible = true;
    options.transition = RouteTransition::slideUp;
    options.durationMs = 250;
    options.curve = QEasingCurve::OutCubic;
    options.contentAlignment = Qt::AlignBottom;
    return root->push(sheet, options);
}

// Falls back to the root stack when the context is null or lies in no stack. The bottom route is
// kept: at a depth of 2 the top one is removed, at a depth of 1 nothing happens.
void CommonDialogHandler::pop(QWidget* context)
{
    Navigator* navigator = context ? Navigator::of(context) : Nav::root();
    if (!navigator) navigator = Nav::root();
    if (navigator && navigator->topRoute() && navigator->depth() > 1) navigator->removeRoute(navigator->topRoute());
}
