#pragma once
// One table tile of the table board and of the table selector: the table's
// name, its state text, and its seats (free table) or the time it has been in
// use, over the picture of its state. The board's tile adds the corner button
// (cancel or turn) and the linked group's name; the selector's adds the check
// mark of a picked table. The whole tile takes taps; the corner button takes
// its own.

#include <QPixmap>
#include <QWidget>

#include <functional>

#include "models/cashier_desk_model.h"

class DeskTileWidget : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        // Board tiles: the corner button and the group's name.
        bool boardTile = true;
        // Selector tiles: the table is picked.
        bool checked = false;
        std::function<void()> onTap;
        std::function<void()> onCornerTap;
    };

    DeskTileWidget(const DeskModel& table, Options options, QWidget* parent = nullptr);

    // The picture of a table state.
    static QString backgroundOf(std::optional<int64_t> status);
    // The texts shown, for tests: name, corner, group, state, last row.
    QString textOf(const QString& part) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_background;
    QPixmap m_picture;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};
