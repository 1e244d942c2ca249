#include "widgets/scroll_place.h"

#include <QScrollArea>
#include <QScrollBar>

#include <memory>

void ScrollPlace::keep(QScrollArea* area, QObject* owner, int* offset)
{
    QScrollBar* bar = area->verticalScrollBar();
    // Read now: the area this one replaces may still move while it goes.
    const int start = *offset;
    QObject::connect(bar, &QScrollBar::valueChanged, owner, [offset](int value) { *offset = value; });
    if (start <= 0) return;
    // Once: a later growth of the list must not take the cashier back there.
    auto restore = std::make_shared<QMetaObject::Connection>();
    *restore = QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, start, restore](int, int max) {
        if (max < start) return;
        QObject::disconnect(*restore);
        if (bar->value() == 0) bar->setValue(start);
    });
}
