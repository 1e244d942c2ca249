/*
 * Decides whether a widget may take a scanned code, and records what a field holds so that it can
 * be put back. A mark is a child object of its field, found through a property by walking outwards
 * from the widget asked about. Where no mark is found, the widget itself and its route decide.
 * Routes are followed outwards through nested navigators.
 */
#include "framework/ui/scan_fields.h"

#include "framework/ui/held_keys.h"
#include "framework/ui/navigator.h"

#include <QLineEdit>
#include <QObject>
#include <QVariant>

#include <utility>

namespace {

// The mark: a child of the field it marks.
class ScanFieldMark : public QObject
{
public:
    ScanFieldMark(QWidget* field, ScanFields::Kind kind, std::function<QString()> text,
                  std::function<void(const QString&)> restore)
        : QObject(field), kind(kind), text(std::move(text)), restore(std::move(restore))
    {
        setObjectName(QStringLiteral("scanFieldMark"));
    }
    const ScanFields::Kind kind;
    const std::function<QString()> text;
    const std::function<void(const QString&)> restore;
};

const char* const kMarkProperty = "scanFieldMark";

// The nearest mark on `target` or around it, within its window.
const ScanFieldMark* markOf(const QWidget* target)
{
    for (const QWidget* w = target; w; w = w->parentWidget()) {
        const QVariant mark = w->property(kMarkProperty);
        if (mark.isValid()) return dynamic_cast<const ScanFieldMark*>(mark.value<QObject*>());
        // Checked after the window's own property, so a mark on the window still counts but one on
        // its parent does not.
        if (w->isWindow()) break;
    }
    return nullptr;
}

bool inDialog(const QWidget* target)
{
    // A page of a navigator nested inside a dialog counts as in the dialog too.
    for (Route* route = Route::of(target); route; route = route->navigator() ? Route::of(route->navigator()) : nullptr)
        if (route->options().dialog) return true;
    return false;
}

}  // namespace

namespace ScanFields {

void mark(QWidget* field, Kind kind, std::function<QString()> text, std::function<void(const QString&)> restore)
{
    if (!field) return;
    // The field owns the mark, so both go together and the property needs no clearing.
    QObject* mark = new ScanFieldMark(field, kind, std::move(text), std::move(restore));
    field->setProperty(kMarkProperty, QVariant::fromValue(mark));
}

void markLineEdit(QWidget* field, QLineEdit* edit, Kind kind)
{
    const QPointer<QLineEdit> held(edit);
    mark(
        field, kind, [held] { return held ? held->text() : QString(); },
        [held](const QString& text) {
            if (held && held->text() != text) held->setText(text);
        });
}

void Snapshot::restore() const
{
    if (field && put) put(text);
    // Must follow the put, as setText moves the cursor to the end: 12 with the cursor at 1 becomes
    // 152 when 5 is typed, comes back as 12 with the cursor at 2, and is set to 1 here.
    if (auto* edit = qobject_cast<QLineEdit*>(field.data()); edit && cursor >= 0) edit->setCursorPosition(cursor);
}

std::optional<Snapshot> snapshot(QWidget* target)
{
    if (!target) return std::nullopt;
    if (const ScanFieldMark* mark = markOf(target)) {
        Snapshot shot;
        // The marked field, not the inner widget asked about, so that keys reaching two parts of
        // one field give the same field to compare.
        shot.field = static_cast<QWidget*>(mark->parent());
        if (mark->text) shot.text = mark->text();
        shot.put = mark->restore;
        return shot;
    }
    auto* edit = qobject_cast<QLineEdit*>(target);
    if (!edit || edit->isReadOnly()) return std::nullopt;
    Snapshot shot;
    shot.field = edit;
    shot.text = edit->text();
    shot.cursor = edit->cursorPosition();
    const QPointer<QLineEdit> guard(edit);
    shot.put = [guard](const QString& text) {
        // As if typed: the form that follows the field's edits follows this one.
        if (guard && guard->text() != text) guard->setText(text);
    };
    return shot;
}

bool isCovered(const QWidget* target)
{
    if (!target || Route::isLeaving(target)) return target != nullptr;
    // One route that is not current, at whatever level, is enough.
    for (Route* route = Route::of(target); route; route = route->navigator() ? Route::of(route->navigator()) : nullptr)
        if (!route->isCurrent()) return true;
    return false;
}

bool refusesCodes(const QWidget* target)
{
    const ScanFieldMark* mark = markOf(target);
    return mark && mark->kind == Kind::refusesCodes;
}

bool takesScan(const QWidget* target)
{
    if (!target || isCovered(target)) return false;
    // A mark decides before the dialog test below: a field in a dialog takes codes only when
    // marked for them.
    if (const ScanFieldMark* mark = markOf(target)) return mark->kind == Kind::takesCodes;
    if (auto* edit = qobject_cast<const QLineEdit*>(target); edit && edit->isReadOnly()) return false;
    return HeldKeys::takesText(target) && !inDialog(target);
}

}  // namespace ScanFields
