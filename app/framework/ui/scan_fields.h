#pragma once
// Which fields a scanned code may go into. A barcode scanner types into
// whatever has the focus, and the cashier scans without looking: a code must
// never become a weight, a quantity, an amount, a reason or a form's value.
// A scan is taken by
// - a field made for codes (a till's scanner field, a member's number, a
//   customer's pay code, a goods search in a dialog): marked takesCodes;
// - a text field of a page (a search), when nothing marks it otherwise;
// and by nothing else: a field marked refusesCodes (a number), a text field
// of a dialog, a widget that takes no text, and whatever lies on a page that
// a question (a dialog, a page pushed over it) now covers. What a refused
// scan typed is taken back from the fields it went into (QuestionGuard).
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace ScanFields {

enum class Kind { takesCodes, refusesCodes };

// Marks `field` (and what lies inside it). `text` reads what it holds and
// `restore` puts an earlier text back as if typed (the owner follows), so
// that the keys of a scan it should not have taken are taken back.
void mark(QWidget* field, Kind kind, std::function<QString()> text, std::function<void(const QString&)> restore);
// Marks `field` whose text is the line edit's (a search box around it).
void markLineEdit(QWidget* field, QLineEdit* edit, Kind kind);

// What a field held before a scan's keys reached it.
struct Snapshot
{
    QPointer<QWidget> field;
    QString text;
    int cursor = -1;
    // Puts the text back; nothing once the field has gone.
    void restore() const;

private:
    friend std::optional<Snapshot> snapshot(QWidget* target);
    std::function<void(const QString&)> put;
};

// The field that takes what `target` (the focus) is typed, as it holds now:
// the nearest marked field around it, else a line edit; none for a widget
// that holds no text.
std::optional<Snapshot> snapshot(QWidget* target);

// Whether a scan typed into `target` (the focus; may be null) is taken there.
bool takesScan(const QWidget* target);
// Whether the nearest mark around `target` refuses codes.
bool refusesCodes(const QWidget* target);
// Whether `target` lies on a route that another covers now (a dialog or a page
// pushed over it), or one that is going away.
bool isCovered(const QWidget* target);

}  // namespace ScanFields
