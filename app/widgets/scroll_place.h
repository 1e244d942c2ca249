#pragma once
// A list keeps its place when its page rebuilds: a tap on a row that redraws
// the page must not send the list back to its top, where the next tap would
// land on another row.
class QObject;
class QScrollArea;

namespace ScrollPlace {

// Every move of `area` is written to *offset (owned by the page's state and
// alive as long as `owner`); the area starts at the offset written before
// it, or as near to it as its content lets it stand (the foot of a list that
// got shorter).
void keep(QScrollArea* area, QObject* owner, int* offset);

}  // namespace ScrollPlace
