/*
 * Keeps a date as three numbers, offers for each field only the values that the limits leave, and
 * draws them as columns that turn. Wheel, drag, tap and key input end in turn(), which moves along
 * the list from values() and hands the result to place(); the constructor and setDate() call
 * place() directly. place() sets year, then month, then day, because the values of a later field
 * depend on the earlier ones. Painting reads the same lists and adds the offset of a drag in
 * progress.
 */
#include "widgets/date_wheel_picker.h"

#include "framework/size_adapter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kChosenText = 0xFF333333;
constexpr QRgb kOtherText = 0xFF999999;
// A move shorter than this (pixels) is still a tap.
constexpr double kTapSlop = 6;
// One notch of a mouse wheel.
constexpr int kWheelNotch = 120;
// Gap between the marks of neighbouring columns (design units).
constexpr double kColumnGap = 12;

QString stripped(QString text)
{
    text.remove(QLatin1Char('|'));
    return text.trimmed();
}

}  // namespace

DateWheelPicker::DateWheelPicker(const Options& options, QWidget* parent)
    : QWidget(parent), m_columns(parseFormat(options.format)),
      m_min(options.minDate.isValid() ? options.minDate : QDate(1900, 1, 1)),
      m_max(options.maxDate.isValid() ? options.maxDate : QDate(9999, 12, 31)), m_designHeight(options.height),
      m_designRowHeight(options.rowHeight), m_accent(options.accent), m_onChanged(options.onChanged)
{
    // std::clamp needs ordered bounds, so a last date before the first is raised to it.
    if (m_max < m_min) m_max = m_min;
    // Without a valid current date the wheel starts at the last date offered.
    const QDate start = std::clamp(options.current.isValid() ? options.current : m_max, m_min, m_max);
    // The starting date is set without a report, so no callback runs during construction.
    place(start.year(), start.month(), start.day(), false);
    setFixedHeight(designPx(m_designHeight));
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

// Reads the columns off the format: "yyyy年|MM月|d日" gives a year of width 4 with the suffix 年, a
// month of width 2 with 月 and an unpadded day with 日.
QList<DateWheelPicker::Column> DateWheelPicker::parseFormat(const QString& format)
{
    // A lower-case m is no token and counts as literal text.
    static const QRegularExpression token(QStringLiteral("y+|Y+|M+|d+|D+"));
    QList<Column> columns;
    QList<QRegularExpressionMatch> found;
    for (auto it = token.globalMatch(format); it.hasNext();) found.append(it.next());
    bool seen[3] = {false, false, false};
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QRegularExpressionMatch& match = found.at(i);
        const QChar letter = match.captured().at(0).toLower();
        Column column;
        column.field = letter == QLatin1Char('y') ? Year : letter == QLatin1Char('m') ? Month : Day;
        // The first token of a field wins; a repeat is dropped together with the text after it.
        if (seen[column.field]) continue;
        seen[column.field] = true;
        // A single letter means no padding: the fifth shows as "5" for "d" and as "05" for "dd".
        column.width = match.capturedLength() >= 2 ? int(match.capturedLength()) : 0;
        // The literal text up to the next token, or up to the next column
        // separator when the token is the last of its column.
        const qsizetype end = i + 1 < found.size() ? found.at(i + 1).capturedStart() : format.size();
        const QString after = format.mid(match.capturedEnd(), end - match.capturedEnd());
        column.suffix = stripped(after.section(QLatin1Char('|'), 0, 0));
        // A bare separator ("MM/DD") joins two columns and labels neither.
        if (std::none_of(column.suffix.cbegin(), column.suffix.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
            column.suffix.clear();
        // Only text before the very first token becomes a prefix; later text belongs to the column
        // on its left.
        if (i == 0) column.prefix = stripped(format.left(match.capturedStart()));
        columns.append(column);
    }
    // Repeats were skipped above, so a size of 3 means each field once. The rest of the class
    // relies on that, with one wheel remainder kept per column.
    if (columns.size() != 3) {
        // A format without all three fields: plain numbers, year first.
        columns = {Column{Year, 4, {}, {}}, Column{Month, 2, {}, {}}, Column{Day, 2, {}, {}}};
    }
    return columns;
}

// The limits narrow a field only at the edge of the range: with a first date of 15 March 2020,
// months start at 3 in 2020 and days at 15 in that March, but both start at 1 in 2021. The list is
// never empty while the earlier fields are within the limits, which place() ensures.
QList<int> DateWheelPicker::values(Field field) const
{
    int first = 1;
    int last = 1;
    switch (field) {
    case Year:
        first = m_min.year();
        last = m_max.year();
        break;
    case Month:
        first = m_year == m_min.year() ? m_min.month() : 1;
        last = m_year == m_max.year() ? m_max.month() : 12;
        break;
    case Day:
        first = (m_year == m_min.year() && m_month == m_min.month()) ? m_min.day() : 1;
        last = (m_year == m_max.year() && m_month == m_max.month()) ? m_max.day()
                                                                    : QDate(m_year, m_month, 1).daysInMonth();
        break;
    }
    QList<int> list;
    list.reserve(std::max(0, last - first + 1));
    for (int value = first; value <= last; ++value) list.append(value);
    return list;
}

QString DateWheelPicker::label(Field field, int value) const
{
    for (const Column& column : m_columns) {
        if (column.field != field) continue;
        // The number is formatted on its own and then joined, so a percent sign in the format's
        // text is not taken for a placeholder.
        return column.prefix + QStringLiteral("%1").arg(value, column.width, 10, QLatin1Char('0')) + column.suffix;
    }
    return QString::number(value);
}

int DateWheelPicker::selected(Field field) const
{
    return field == Year ? m_year : field == Month ? m_month : m_day;
}

// Each field is clamped against a list that already reflects the ones set before it, so the order
// must stay. Going from 31 January 2023 to February gives the 28th, and going on to March keeps
// the 28th, since the earlier day is not remembered.
void DateWheelPicker::place(int year, int month, int day, bool report)
{
    const QDate before = date();
    m_year = std::clamp(year, m_min.year(), m_max.year());
    const QList<int> months = values(Month);
    m_month = std::clamp(month, months.first(), months.last());
    const QList<int> days = values(Day);
    m_day = std::clamp(day, days.first(), days.last());
    update();
    // A move that ends on the same date, such as a turn against the end of a column, reports
    // nothing.
    if (report && date() != before) {
        emit dateChanged(date());
        if (m_onChanged) m_onChanged(date());
    }
}

void DateWheelPicker::setDate(const QDate& date)
{
    if (!date.isValid()) return;
    const QDate within = std::clamp(date, m_min, m_max);
    place(within.year(), within.month(), within.day(), true);
}

void DateWheelPicker::turn(int column, int rows)
{
    if (column < 0 || column >= columnCount() || rows == 0) return;
    const Field field = m_columns.at(column).field;
    const QList<int> list = values(field);
    // Stops at the ends without carrying over: December turned one row further stays December of
    // the same year.
    const int index = std::clamp(int(list.indexOf(selected(field))) + rows, 0, int(list.size()) - 1);
    const int value = list.at(index);
    place(field == Year ? value : m_year, field == Month ? value : m_month, field == Day ? value : m_day, true);
}

int DateWheelPicker::rowHeightPx() const
{
    return designPx(m_designRowHeight);
}

QRect DateWheelPicker::columnRect(int column) const
{
    const int count = std::max(1, columnCount());
    // Both edges come from the same formula, so neighbouring columns meet without gaps: a width of
    // 100 splits at 33 and 66 into 33, 33 and 34 pixels.
    const int left = width() * column / count;
    const int right = width() * (column + 1) / count;
    return QRect(left, 0, right - left, height());
}

QRect DateWheelPicker::chosenRowRect() const
{
    const int row = rowHeightPx();
    return QRect(0, (height() - row) / 2, width(), row);
}

int DateWheelPicker::columnAt(int x) const
{
    // Only x matters here, so the test uses the column's own middle height; a point beside the
    // widget gives -1.
    for (int column = 0; column < columnCount(); ++column)
        if (columnRect(column).contains(x, columnRect(column).center().y())) return column;
    return -1;
}

QSize DateWheelPicker::sizeHint() const
{
    return QSize(designPx(480), designPx(m_designHeight));
}

void DateWheelPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect chosen = chosenRowRect();
    const double row = rowHeightPx();
    // mouseReleaseEvent() measures a tap from this same middle, so the row hit is the row drawn
    // there.
    const double middle = chosen.center().y() + 0.5;
    const int gap = designPx(kColumnGap);

    QFont chosenFont = font();
    chosenFont.setPixelSize(std::max(1, int(SizeAdapter::textSize(28))));
    chosenFont.setWeight(QFont::Medium);
    QFont otherFont = font();
    otherFont.setPixelSize(std::max(1, int(SizeAdapter::textSize(24))));

    for (int column = 0; column < columnCount(); ++column) {
        const QRect area = columnRect(column);
        const Field field = m_columns.at(column).field;
        const QList<int> list = values(field);
        const int index = int(list.indexOf(selected(field)));
        // Only the column being dragged follows the pointer; the date itself changes on release.
        const double offset = column == m_pressColumn && m_dragging ? m_dragOffset : 0;
        painter.save();
        painter.setClipRect(area);
        for (int i = 0; i < list.size(); ++i) {
            const double centre = middle + (i - index) * row + offset;
            // Skips rows well outside the widget, so a range of thousands of years does not mean
            // thousands of texts drawn.
            if (centre < -row || centre > height() + row) continue;
            const double distance = std::abs(centre - middle) / row;
            // Chosen by position rather than by index, so during a drag the look passes to
            // whichever row is crossing the middle.
            const bool isChosen = distance < 0.5;
            painter.setFont(isChosen ? chosenFont : otherFont);
            // The alpha set below drops by 0.22 a row: 0.78 one row from the middle, 0.56 at two,
            // and 0.15 from the fourth on.
            QColor colour = QColor::fromRgba(isChosen ? kChosenText : kOtherText);
            // Rows fade towards the ends of the wheel.
            colour.setAlphaF(std::clamp(1.0 - distance * 0.22, 0.15, 1.0));
            painter.setPen(colour);
            const QRectF cell(area.left(), centre - row / 2, area.width(), row);
            painter.drawText(cell, Qt::AlignCenter, label(field, list.at(i)));
        }
        painter.restore();

        // The two marks of the chosen row, inset so the columns read apart.
        painter.setPen(QPen(m_accent, std::max(1.0, SizeAdapter::width(2))));
        const double left = area.left() + gap / 2.0;
        // QRect::right() is the last pixel inside, hence the 1 added to reach the real edge.
        const double right = area.right() + 1 - gap / 2.0;
        painter.drawLine(QPointF(left, chosen.top() + 0.5), QPointF(right, chosen.top() + 0.5));
        painter.drawLine(QPointF(left, chosen.bottom() + 0.5), QPointF(right, chosen.bottom() + 0.5));
    }
}

void DateWheelPicker::wheelEvent(QWheelEvent* event)
{
    const int column = columnAt(int(event->position().x()));
    if (column < 0) {
        // An ignored event goes on to the parent, which may scroll with it.
        event->ignore();
        return;
    }
    event->accept();
    // Turning the wheel towards the user (a negative delta) brings later values.
    m_keyColumn = column;
    // Fine wheels send less than a notch at a time, so the remainder is kept per column: two
    // deltas of 80 make 160, which turns one row and leaves 40.
    int& rest = m_wheelRest[size_t(column)];
    rest += event->angleDelta().y();
    const int notches = rest / kWheelNotch;
    if (notches == 0) return;
    rest -= notches * kWheelNotch;
    turn(column, -notches);
}

void DateWheelPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressColumn = columnAt(int(event->position().x()));
    if (m_pressColumn >= 0) m_keyColumn = m_pressColumn;
    m_pressY = event->position().y();
    m_dragOffset = 0;
    m_dragging = false;
    event->accept();
}

void DateWheelPicker::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressColumn < 0 || !(event->buttons() & Qt::LeftButton)) return;
    m_dragOffset = event->position().y() - m_pressY;
    // Once set, this holds until the button is released, so dragging back to the start does not
    // turn into a tap.
    if (std::abs(m_dragOffset) > kTapSlop) m_dragging = true;
    if (m_dragging) {
        setCursor(Qt::ClosedHandCursor);
        update();
    }
    event->accept();
}

// Turns the distance moved, or the distance of a tap from the middle, into whole rows. With rows
// of 80 pixels, dragging down by 100 rounds to 1 and goes one value back, while a tap 90 below the
// middle goes one value on.
void DateWheelPicker::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_pressColumn < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Copied because the press is cleared before turn(), so a callback run from there finds no
    // drag in progress.
    const int column = m_pressColumn;
    const double row = rowHeightPx();
    int rows = 0;
    if (m_dragging) {
        // Dragging down brings earlier values into the middle.
        rows = -int(std::lround((event->position().y() - m_pressY) / row));
    } else {
        // A tap turns the tapped row into the middle.
        const double fromMiddle = event->position().y() - (chosenRowRect().center().y() + 0.5);
        rows = int(std::lround(fromMiddle / row));
    }
    m_pressColumn = -1;
    m_dragging = false;
    m_dragOffset = 0;
    setCursor(Qt::OpenHandCursor);
    // Needed even when no row is turned, so that a column dragged a little way is drawn back in
    // place.
    update();
    turn(column, rows);
    event->accept();
}

void DateWheelPicker::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up: turn(m_keyColumn, -1); break;
    case Qt::Key_Down: turn(m_keyColumn, 1); break;
    case Qt::Key_PageUp: turn(m_keyColumn, -5); break;
    case Qt::Key_PageDown: turn(m_keyColumn, 5); break;
    case Qt::Key_Left: m_keyColumn = std::max(0, m_keyColumn - 1); break;
    case Qt::Key_Right: m_keyColumn = std::min(columnCount() - 1, m_keyColumn + 1); break;
    // Other keys return before the accept below, leaving the base class to decide about them.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}
