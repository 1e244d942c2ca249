#pragma once
// A list row that slides to the left to uncover its actions at its right end.
// A drag shorter than a few pixels is a tap: on a closed row it runs the row's
// tap, on an open row it runs the action under it (or only closes the row).
// Past half the actions' width a drag snaps the row open, else shut.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

struct SlideAction
{
    QString text;
    QColor background;
    std::function<void()> onTap;
    QString objectName;
};

class SlidableActionRow : public QWidget
{
    Q_OBJECT
public:
    // `actionsWidth` gives the uncovered width for a row of the given width.
    SlidableActionRow(std::vector<SlideAction> actions, std::function<int(int rowWidth)> actionsWidth,
                      std::function<void()> onTap, QWidget* parent = nullptr);

    // Runs when the actions come into view, so that a list can close any other row.
    std::function<void()> onActionOpened;

    bool isActionOpen() const { return m_open; }
    void openAction();
    void closeAction();
    QWidget* action(int index) const { return m_actionWidgets.at(static_cast<size_t>(index)); }
    QWidget* content() const { return m_content; }

    // As high as its face needs at its width.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    // The row's face, drawn above the actions; it takes no mouse events itself.
    void setContent(QWidget* content);

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeContent(int offset);
    int actionsWidth() const;

    std::vector<SlideAction> m_actions;
    std::function<int(int)> m_actionsWidth;
    std::function<void()> m_onTap;
    std::vector<QWidget*> m_actionWidgets;
    QWidget* m_content = nullptr;
    bool m_open = false;
    bool m_dragging = false;
    int m_pressX = 0;
    int m_offset = 0;
};
