#pragma once
// The table switcher of the table cart screen: a white panel that slides down
// over the cart pane (page stack 7006) with a tile per table of the open
// order, four a row. In a linked group's cart a tile makes its table the
// current one; in any other cart a tile only closes the switcher, and so does
// a tap on the transparent part below the panel.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "models/cashier_desk_model.h"

class DeskGrideWidget : public QWidget
{
    Q_OBJECT
public:
    // `pick` runs for a tile of a linked group's cart, before `close`.
    struct Actions
    {
        std::function<void(int index)> pick;
        std::function<void()> close;
    };

    // `linkedGroup`: the current table is of a linked group; `currentId` its id.
    DeskGrideWidget(std::vector<DeskModel> tables, bool linkedGroup, std::optional<int64_t> currentId, Actions actions,
                    QWidget* parent = nullptr);

    static constexpr int kColumns = 4;
    // The panel's height in design units for `tables` tables.
    static double panelHeight(int tables);

    void onTileTapped(int index);
    void dismiss();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* buildTile(const DeskModel& table, int index, bool checked);

    bool m_linkedGroup;
    Actions m_actions;
    bool m_closed = false;
};
