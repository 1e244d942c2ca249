#pragma once
// The shop's areas and one area's tables page by page, as the table board and
// the table selector list them: the areas are asked for first and the first
// one chosen; then the chosen area's first page of tables (pull down to
// reload it, pull up for the next page). A failed area request is asked again
// by the next reload; an answer that brought no area is not (the grid then
// stays empty and nothing loops). Each answer is dropped when a newer load of
// the list has started since.

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

#include "common/page_source_controller.h"
#include "framework/common_loading_proxy.h"
#include "models/cashier_desk_model.h"

class RefreshController;

class DeskTableList : public QObject
{
    Q_OBJECT
public:
    // The query of a page of the chosen area's tables.
    using Query = std::function<QueryDeskListParam(int64_t areaId, int page)>;

    // `changed` redraws the owner; `loading` is the owner's overlay.
    DeskTableList(Query query, CommonLoadingProxy loading, std::function<void()> changed, QObject* parent = nullptr);
    ~DeskTableList() override;

    std::vector<DeskCategoryModel> areas;
    std::vector<DeskModel> tables;
    RefreshController* const refreshController;
    std::unique_ptr<PageSourceController> pager;

    void loadAreas();
    // The chosen area's first page again.
    void reload(bool showLoading);
    // The page the pager stands at.
    void loadPage(bool showLoading);
    const DeskCategoryModel* chosenArea() const;
    // Chooses another area and loads its first page; false for the chosen one.
    bool chooseArea(int index);

    // How an answer's change of the areas or tables reaches the screen: the
    // list the tiles are shown in runs it once no finger is down on it, so that
    // a tap whose press came before the answer opens the table it pressed. At
    // once when none is given.
    using ChangeGate = std::function<void(std::function<void()> change)>;
    void applyChangesWith(ChangeGate gate) { m_gate = std::move(gate); }

    bool areasFailed() const { return m_areasFailed; }
    bool noAreas() const { return m_noAreas; }

private:
    void whenReleased(std::function<void()> change);

    Query m_query;
    ChangeGate m_gate;
    CommonLoadingProxy m_loading;
    std::function<void()> m_changed;
    bool m_areasFailed = false;
    bool m_noAreas = false;
};
