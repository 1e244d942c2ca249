#pragma once
// Keys of a cashier dialog, so that it works without a mouse: a key bound on
// the dialog acts while the focus lies anywhere inside it.

#include <QKeySequence>

#include <functional>

class QWidget;

namespace DialogKeys {

void bind(QWidget* dialog, const QKeySequence& key, std::function<void()> action);

}  // namespace DialogKeys
