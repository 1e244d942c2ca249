#include "widgets/scroll_place.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <memory>

void ScrollPlace::keep(QScrollArea* area, QObject* owner, int* offset)
{
    QScrollBar* bar = area->verticalScrollBar();
    // Read now: the area this one replaces may still move while it goes.
    const int start = *offset;
    QObject::connect(bar, &QScrollBar::valueChanged, owner, [offset](int value) { *offset = value; });
    if (start <= 0) return;
    // The content comes in steps (its rows laid out, then its height known):
    // at each, the area stands as near to the old place as the content
    // allows; a shorter list than before ends at its foot. Once the place is
    // reached, or once the cashier scrolled, a later growth of the list no
    // longer moves it.
    struct Restore
    {
        QMetaObject::Connection connection;
        int placed = 0;
    };
    auto restore = std::make_shared<Restore>();
    restore->connection = QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, start, restore](int, int max) {
        // Read before the bar brings its value into the new range.
        if (bar->value() != restore->placed) {
            QObject::disconnect(restore->connection);
            return;
        }
        restore->placed = std::clamp(start, 0, std::max(max, 0));
        bar->setValue(restore->placed);
        if (max >= start) QObject::disconnect(restore->connection);
    });
}
