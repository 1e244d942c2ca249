#pragma once
// The table selector, opened by the table cart screen over the whole window:
// the shop's free tables area by area, picked by tapping (one for a transfer,
// any number for a merge or a link, kept across areas in picking order).
// Confirm moves the current table's order to the picked table (transfer),
// merges the picked tables into the current one (merge) or links them with it
// into a group ordered and settled together (link), and rearranges the table
// cart to match. A failure shows the back end's message and keeps the
// selector open with its picks and the cart unchanged; while a request is
// out, confirm does nothing.
//
// Answers 1 after a transfer or a link (the cart screen reloads the current
// table's order), nothing after a merge, a cancel or a tap on the dimmed area.

#include <vector>

#include "models/cashier_desk_model.h"
#include "routes/base/base_no_title_page.h"

class DeskCartForRetailController;
class DeskTableList;

class DeskSelectPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    enum OperateType { transfer = 1, merge = 2, link = 3 };

    DeskSelectPage(QString title, int operateType, QWidget* parent = nullptr)
        : BaseNoTitlePage(parent), title(std::move(title)), operateType(operateType)
    {
        setObjectName(QStringLiteral("DeskSelectPage"));
    }
    BaseWidgetState* getState() override;

    // Opens the selector over the whole window; completes with its answer.
    static RouteFuture open(QString title, int operateType);

    const QString title;
    const int operateType;
};

class _DeskSelectPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    DeskCartForRetailController* shopCartController = nullptr;
    // The areas and the chosen area's free tables, page by page.
    DeskTableList* tableList = nullptr;
    // The tables picked, in picking order (kept across areas).
    std::vector<DeskModel> mSelectedDeskList;

    void initState() override;
    void onBuildFinish() override;
    QWidget* buildContentWidget(QWidget* context) override;
    QColor customContentBackgroundColor() const override { return Qt::transparent; }

    void onAreaTapped(int index);
    void onTileTapped(const DeskModel& table);
    bool isPicked(const DeskModel& table) const;

    void onConfirm();
    void deskUpdate();
    void deskMearge();
    void close(const QVariant& result = {});

    bool isRequestOut() const { return m_requestOut; }

private:
    QWidget* buildPanel();
    QWidget* buildAreaTabs();
    QWidget* buildGrid();
    QWidget* buildButtons();
    QWidget* buildTile(const DeskModel& table, int index);

    bool m_requestOut = false;
};
