#pragma once
// The rows of the cart column, one under the other, inside a scroll area.
// A row's widget is made only while the row lies in (or next to) the view and
// let go when it leaves it: a cart of 1,000 lines holds the widgets of the
// rows on screen, and a change of one row costs about the same as in a cart
// of 10. Rows are placed by hand from their heights, each measured once per
// width when its widget is there; a row whose widget was not there at this
// width counts with the height it had (a row never made, with the height of
// the last row measured) until it comes into view.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;

class CartRowList : public QWidget
{
    Q_OBJECT
public:
    using RowId = quint64;
    // Makes the widget of the row `id`, which stands at `index`, when the list
    // needs it; none makes an empty row. One for the whole list: a row holds
    // no more than its id, widget and height, as a list may hold 1,000 rows.
    using MakeRow = std::function<QWidget*(RowId id, int index)>;

    // Scrolling `scroll` (whose widget this list becomes) shows the rows that come into view.
    CartRowList(QScrollArea* scroll, MakeRow make);

    int count() const { return int(m_rows.size()); }
    // The row's widget, made now when it is not there (a row out of view goes
    // again when the list is next placed).
    QWidget* rowAt(int index);
    // The row's widget when it is there, else none.
    QWidget* madeRowAt(int index) const;
    // How many rows have their widget now.
    int madeCount() const;
    // A row, whose widget is made when it is needed, under an id the caller
    // gives it: no other row of the list may have it.
    void insertRow(int index, RowId id);
    // Takes the row out; its widget goes.
    void removeRow(RowId id);
    void removeAll();
    // Where the row stands (its widget need not be there).
    QRect placeOf(int index);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row
    {
        RowId id = 0;
        QPointer<QWidget> widget;
        int heightWidth = -1;  // the width its height was measured at
        int height = -1;       // -1: never measured
    };
    int heightOf(const Row& row, int width) const;
    void make(Row& row, int index);
    void letGo(Row& row);
    // Measures, places, makes and lets go of the rows, once per event-loop turn.
    void schedule();
    void arrange();

    QPointer<QScrollArea> m_scroll;
    MakeRow m_make;
    mutable std::vector<Row> m_rows;
    mutable int m_lastHeight = 0;  // of the last row measured
    bool m_scheduled = false;
};
