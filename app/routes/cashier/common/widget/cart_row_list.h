#pragma once
// The rows of the cart column, one under the other, inside a scroll area.
// Rows are placed by hand from their heights, each measured once per width,
// and only the rows in (or next to) the view are shown: a change of one row
// costs about the same in a cart of 1,000 lines as in one of 10.

#include <QPointer>
#include <QWidget>

#include <vector>

class QScrollArea;

class CartRowList : public QWidget
{
    Q_OBJECT
public:
    // Scrolling `scroll` (whose widget this list becomes) shows the rows that come into view.
    explicit CartRowList(QScrollArea* scroll);

    int count() const { return int(m_rows.size()); }
    QWidget* rowAt(int index) const;
    void insertRow(int index, QWidget* row);
    // Takes the row out; the caller deletes it.
    void takeRow(QWidget* row);
    // The row's height at the list's width; placed again if it changed.
    void rowChanged(QWidget* row);
    // Places a row at once (for scrolling to it) and answers its place.
    QRect placeOf(QWidget* row);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row
    {
        QPointer<QWidget> widget;
        int heightWidth = -1;  // the width its height was measured at
        int height = 0;
    };
    int heightOf(const Row& row, int width) const;
    // Measures, places and shows or hides the rows, once per event-loop turn.
    void schedule();
    void arrange();

    QPointer<QScrollArea> m_scroll;
    mutable std::vector<Row> m_rows;
    bool m_scheduled = false;
};
