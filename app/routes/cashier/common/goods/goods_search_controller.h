#pragma once
// The state of the goods search (the search page in a goods pane, and the AI
// recognition page that searches the same way): the key typed on the
// on-screen keyboard, the matching goods loaded page by page, and the typed
// search that runs one request at a time and ends on the latest key.
//
// A typed search, a pull and a member reload may overlap; each takes the
// paging controller's ticket, so only the newest request's answer lands.

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include "common/page_source_controller.h"
#include "common/refresh_controller.h"
#include "framework/common_loading_proxy.h"
#include "framework/rx.h"
#include "models/goods_model.h"
#include "routes/common/service/goods_list_service.h"

class MemberController;

class GoodsSearchController : public QObject
{
    Q_OBJECT
public:
    explicit GoodsSearchController(CommonLoadingProxy loading = {}, QObject* parent = nullptr);
    ~GoodsSearchController() override;

    RefreshController* refreshController;
    PageSourceController mPageSourceController;
    std::vector<GoodsBean> goodsBeans;
    Rx<QString> searchKey;
    // A typed search is waiting for its answer.
    bool isSearching = false;

    // Raised whenever goodsBeans is emptied or replaced.
    quint64 listGeneration() const { return m_generation; }
    // The last first-page load failed and nothing is shown (the page offers a retry).
    bool loadFailed() const { return m_failed && goodsBeans.empty(); }

    // After the first frame: the grid starts empty and idle, nothing is asked.
    void onBuildFinish();
    // The current key from page 1, under the loading overlay (member change).
    void refreshGoodsBeans();
    // The current page for the current key (23 nines when empty).
    void doQueryGoodsBeans(bool withLoading);

    // Keys of the search keyboard: a character appends and searches, the
    // delete key (and the clear button) empties the key and searches.
    void inputKey(const QString& text);
    void deleteKey();
    // The typed search with the current key.
    void doSearchGoodsBeans();

    void onRefresh();
    void onLoadMore();

signals:
    void goodsChanged();

protected:
    // Replaces the shown goods (a first page) or appends them.
    void takeGoods(std::vector<GoodsBean> goods, bool replace);
    void clearGoods();
    // A page's answer to the request of `ticket`, or its failure.
    void takeAnswer(quint64 ticket, const GoodsAnswer<PageModel>& answer);
    MemberController* memberController() const { return m_member; }
    CommonLoadingProxy m_loading;

private:
    MemberController* m_member = nullptr;
    bool m_failed = false;
    quint64 m_generation = 0;
    RxSubscription m_memberWatch;
};
