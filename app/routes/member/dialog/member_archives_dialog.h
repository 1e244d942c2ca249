#pragma once
// The member archive list: the shop's members page by page (pull down to
// reload, pull up for the next page), searched by a text one second after the
// last change; a row's log-in button logs that member in at the till and
// closes every member dialog, a tap elsewhere on the row opens its details;
// the new-member button opens the registration.

#include <QPointer>

#include <memory>
#include <vector>

#include "common/page_source_controller.h"
#include "framework/clock.h"
#include "models/member_model.h"
#include "routes/member/dialog/member_dialog_closer.h"
#include "routes/member/member_links.h"
#include "widgets/base_center_dialog.h"

class MemberController;
class RefreshController;
class TextEditingController;
class FocusNode;

class MemberArchivesDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    explicit MemberArchivesDialog(MemberCartContext cart = {}, QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), cart(std::move(cart))
    {
    }
    BaseCenterDialogState* buildState() override;

    const MemberCartContext cart;
    static constexpr int kSearchDebounceMs = 1000;
};

class _MemberArchivesDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    _MemberArchivesDialogState() : closer(QStringLiteral("MemberArchivesDialog")) {}
    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildChildWidget() override;

    void doQuery(bool showOverlay);
    void onRefreshDataSource(bool showOverlay);
    void initPageSourceController();
    void onSearchKeyChanged(const QString& key);
    void loginRow(const MemberArchivesListBean& row);
    void openDetails(const MemberArchivesListBean& row);
    void openRegister();

    QWidget* buildBackButton();
    QWidget* buildCloseButton();
    QWidget* buildListItem(const MemberArchivesListBean& row, int index);

    std::vector<MemberArchivesListBean> rows;
    RefreshController* refreshController = nullptr;
    std::unique_ptr<PageSourceController> pageSourceController;
    QString searchKey;
    TextEditingController* searchController = nullptr;
    FocusNode* searchFocus = nullptr;
    QPointer<MemberController> memberController;
    MemberDialogCloser closer;

private:
    std::unique_ptr<ClockTimer> m_searchTimer;
};
