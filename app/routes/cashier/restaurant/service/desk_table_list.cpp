/*
 * Loads the areas, then the chosen area's tables, and tells the owner to redraw through m_changed.
 * loadAreas ends in reload, which resets the pager and calls loadPage; loadPage without a chosen
 * area goes back to loadAreas, and m_noAreas breaks that circle. Changes to the lists go through
 * whenReleased, which may run them later, so their lambdas own the answer and are bound to this
 * object by whileAlive.
 */
#include "routes/cashier/restaurant/service/desk_table_list.h"

#include <utility>

#include "common/refresh_controller.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/while_alive.h"
#include "routes/cashier/restaurant/service/restaurant_table_service.h"

DeskTableList::DeskTableList(Query query, CommonLoadingProxy loading, std::function<void()> changed, QObject* parent)
    : QObject(parent), refreshController(new RefreshController(this)), m_query(std::move(query)),
      m_loading(std::move(loading)), m_changed(std::move(changed))
{
    // Both loads that the pager starts itself pass false, so they show no overlay.
    pager = std::make_unique<PageSourceController>(whileAlive(this,
                                                              [](DeskTableList* self) {
                                                                  if (self->m_changed) self->m_changed();
                                                              }),
                                                   whileAlive(this, [](DeskTableList* self) { self->reload(false); }),
                                                   whileAlive(this, [](DeskTableList* self) { self->loadPage(false); }),
                                                   refreshController);
}

DeskTableList::~DeskTableList() = default;

void DeskTableList::loadAreas()
{
    QCoro::connect(outcomeOf(RestaurantTableService::areas()), this,
                   [this](TaskOutcome<std::vector<DeskCategoryModel>> answer) {
                       if (answer.failure) {
                           // Set at once and not through the gate, as a failure touches neither
                           // areas nor tables.
                           m_areasFailed = true;
                           ToastMan::showErrorMessage(answer.failure);
                           return;
                       }
                       whenReleased(whileAlive(this, [found = std::move(answer.value)](DeskTableList* self) {
                           self->m_areasFailed = false;
                           self->areas = found;
                           // Has to be set before the reload below: with no areas, loadPage would
                           // otherwise ask for them again, and each empty answer would start
                           // another request.
                           self->m_noAreas = self->areas.empty();
                           // Whatever the answer says about isChosen is overwritten, so exactly
                           // one area is chosen when there is one.
                           for (DeskCategoryModel& area : self->areas) area.isChosen = false;
                           if (!self->areas.empty()) self->areas.front().isChosen = true;
                           if (self->m_changed) self->m_changed();
                           self->reload(true);
                       }));
                   });
}

void DeskTableList::reload(bool showLoading)
{
    pager->resetData();
    loadPage(showLoading);
}

void DeskTableList::loadPage(bool showLoading)
{
    const DeskCategoryModel* area = chosenArea();
    if (!area) {
        // Nothing to list: a first page asks for the areas again, unless the
        // shop has just answered that it has none.
        const bool firstPage = pager->isFirstPage();
        // An empty page ends the pager's load. It can change where the pager stands, which is why
        // firstPage is read beforehand.
        pager->onLoadSuccess(PageModel{});
        if (firstPage && !m_noAreas) loadAreas();
        return;
    }
    // Marks this load. If area B is chosen while area A's page is under way, A's answer comes with
    // an old ticket and its tables are not put in.
    const quint64 ticket = pager->requestTicket();
    if (showLoading) m_loading.showLoading();
    QCoro::connect(outcomeOf(RestaurantTableService::tablePage(m_query(area->id.value_or(0), pager->mCurPage))), this,
                   [this, ticket, showLoading](TaskOutcome<PageModel> answer) {
                       // Hidden before any look at the ticket, so each overlay shown is hidden
                       // again even when the answer is dropped.
                       if (showLoading) m_loading.hideLoading();
                       if (answer.failure) {
                           ToastMan::showErrorMessage(answer.failure);
                           whenReleased(whileAlive(this, [ticket](DeskTableList* self) {
                               // Redraws only if the pager accepts the failure for this ticket;
                               // one from an older load changes nothing.
                               if (self->pager->onLoadFailure(ticket) && self->m_changed) self->m_changed();
                           }));
                           return;
                       }
                       whenReleased(whileAlive(this, [ticket, page = std::move(answer.value)](DeskTableList* self) {
                           self->pager->onLoadSuccess(ticket, page, [&](bool firstPage) {
                               // A first page replaces the tables and later ones add to them. They
                               // are cleared only here, so a reload keeps the old tables until its
                               // answer is applied.
                               if (firstPage) self->tables.clear();
                               for (DeskModel& table : page.items<DeskModel>())
                                   self->tables.push_back(std::move(table));
                           });
                       }));
                   });
}

void DeskTableList::whenReleased(std::function<void()> change)
{
    // With a gate the change may run after this call has returned, so `change` must hold no
    // references to the caller's locals.
    if (m_gate)
        m_gate(std::move(change));
    else
        change();
}

const DeskCategoryModel* DeskTableList::chosenArea() const
{
    for (const DeskCategoryModel& area : areas)
        if (area.isChosen) return &area;
    return nullptr;
}

bool DeskTableList::chooseArea(int index)
{
    // The range is tested before the list is indexed, so -1 or an index equal to the size returns
    // false without reading an element.
    if (index < 0 || index >= int(areas.size()) || areas[size_t(index)].isChosen) return false;
    for (DeskCategoryModel& area : areas) area.isChosen = false;
    areas[size_t(index)].isChosen = true;
    // Shows the new choice at once, while the tables are still those of the area before.
    if (m_changed) m_changed();
    reload(false);
    return true;
}
