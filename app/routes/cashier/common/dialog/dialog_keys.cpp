/*
 * Makes the dialog both parent of the shortcut and context of the action, so neither outlives it.
 */
#include "routes/cashier/common/dialog/dialog_keys.h"

#include <QShortcut>
#include <QWidget>

void DialogKeys::bind(QWidget* dialog, const QKeySequence& key, std::function<void()> action)
{
    auto* shortcut = new QShortcut(key, dialog);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, dialog, std::move(action));
}
