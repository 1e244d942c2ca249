#pragma once
// An embedded date wheel: one turning column each for year, month and day, in
// the order and with the labels of a date format such as "yyyy年|MM月|d日"
// (tokens y/Y year, M month, d/D day; the text after a token labels its column;
// "|" only separates columns). The chosen date is the middle row, marked by
// two thin lines in the accent colour. The wheel offers only dates between its
// first and last date. A column turns by the mouse wheel, by a drag, or by a
// tap on a row above or below the middle one; with the keyboard, Left and Right
// pick a column (the last one touched) and Up and Down turn it. Sizes are
// design units.
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class DateWheelPicker : public QWidget
{
    Q_OBJECT
public:
    enum Field { Year, Month, Day };

    struct Options
    {
        QDate minDate = QDate(1900, 1, 1);
        QDate maxDate;  // the last date offered (invalid: none)
        QDate current;  // the starting date, brought into the range
        QString format = QStringLiteral("yyyy年|MM月|d日");
        double height = 560;
        double rowHeight = 80;
        QColor accent = QColor::fromRgba(0xFF6C7DFF);
        std::function<void(const QDate&)> onChanged{};
    };

    explicit DateWheelPicker(const Options& options, QWidget* parent = nullptr);

    QDate date() const { return QDate(m_year, m_month, m_day); }
    QDate minimumDate() const { return m_min; }
    QDate maximumDate() const { return m_max; }
    // Brings the date into the range and shows it; reports a change.
    void setDate(const QDate& date);

    // The columns, left to right.
    int columnCount() const { return int(m_columns.size()); }
    Field columnField(int column) const { return m_columns.at(column).field; }
    // The values a field offers for the chosen date's other fields, in order.
    QList<int> values(Field field) const;
    // The text of a value in its column ("1990年", "05月").
    QString label(Field field, int value) const;
    // Turns the column by a number of rows (positive: later values), stopping at its ends.
    void turn(int column, int rows);

    // Geometry in pixels, for a tap or drag that aims at a row.
    QRect columnRect(int column) const;
    int rowHeightPx() const;
    // The middle row's rectangle across the whole width.
    QRect chosenRowRect() const;

    QSize sizeHint() const override;

signals:
    void dateChanged(const QDate& date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Column
    {
        Field field = Year;
        int width = 0;  // digits the value is padded to
        QString prefix;
        QString suffix;
    };

    static QList<Column> parseFormat(const QString& format);
    int columnAt(int x) const;
    int selected(Field field) const;
    // Sets the fields, each brought into the range that the earlier ones leave.
    void place(int year, int month, int day, bool report);

    QList<Column> m_columns;
    QDate m_min;
    QDate m_max;
    double m_designHeight;
    double m_designRowHeight;
    QColor m_accent;
    std::function<void(const QDate&)> m_onChanged;
    int m_year = 1900;
    int m_month = 1;
    int m_day = 1;

    // A press in progress: its column, where it began, how far it moved.
    int m_pressColumn = -1;
    int m_keyColumn = 0;
    double m_pressY = 0;
    double m_dragOffset = 0;
    bool m_dragging = false;
    std::array<int, 3> m_wheelRest{};
};
