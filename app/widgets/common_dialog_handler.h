#pragma once
// Opening the alert and the list sheet, and closing the top route of a page
// stack.
#include "framework/route_future.h"

#include <QStringList>

#include <functional>

class QWidget;
class ShowAlertDialog;
class ShowSheetDialog;

class CommonDialogHandler
{
public:
    // The alert as a modal dialog over a dimmed window; completes with the
    // index it was closed with (invalid when it was closed otherwise).
    static RouteFuture showCommonConfirmDialog(QWidget* context, ShowAlertDialog* dialog);
    // A sheet of the items; the callback receives the chosen index.
    static RouteFuture showBottomSheetDialog(QWidget* context, std::function<void(int)> onItemClick,
                                             const QStringList& items, const QString& title = {});
    // The sheet rising from the bottom edge; the dimmed area above closes it.
    static RouteFuture bottomSheetDialog(QWidget* context, ShowSheetDialog* sheet);
    // Closes the top route of the page stack of the context (no result).
    static void pop(QWidget* context);
};
