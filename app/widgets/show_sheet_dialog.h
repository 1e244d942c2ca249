#pragma once
// A list sheet rising from the bottom edge: an optional title row, the items
// (scrolling within half the window height), a gap and a cancel row. An item
// closes the sheet and then reports the index of the first item with its
// text; cancel and the dimmed area above close it without a report.
#include <QStringList>
#include <QWidget>

#include <functional>

class ShowSheetDialog : public QWidget
{
    Q_OBJECT
public:
    ShowSheetDialog(QStringList items, std::function<void(int)> onItemClick, QString title = {},
                    QWidget* parent = nullptr);

    const QStringList items;
    const std::function<void(int)> onItemClick;
    const QString title;

    void pressItem(int index);
    void pressCancel();
    QWidget* itemList() const { return m_list; }

    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void close();
    QWidget* m_list = nullptr;
};
