/*
 * Shows a paged, searchable table of members, from which a row can be logged in or opened in
 * detail and a new member registered. Opening the dialog, a changed search and a successful
 * registration all go through onRefreshDataSource, which resets the paging and then queries with
 * the current search text. Answers return to the paging controller under a ticket, and it calls
 * back to fill the row store that the table is built from. Controllers, search text and rows live
 * in the state rather than in the widgets, so building the content again does not lose them.
 */
#include "routes/member/dialog/member_archives_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/refresh_controller.h"
#include "widgets/smart_refresh_list_widget.h"
#include "common/text_editing_controller.h"
#include "framework/ui/scan_fields.h"
#include "framework/dependency_container.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/member/member_controller.h"
#include "routes/member/dialog/member_info_dialog.h"
#include "routes/member/dialog/member_register_and_modify_dialog.h"
#include "routes/member/service/member_service.h"
#include "routes/member/handler/member_event_handler.h"
#include "routes/member/widget/member_dialog_parts.h"
#include "utils/numer_util.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/common_edit_text_widget.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/focus_node.h"

namespace MemberUi = MemberDialogParts;

namespace {

// The columns of the list: title key and width, in design units. They hold
// an 11-digit phone, a 13-digit balance or points, a name of ten characters
// on two lines and the English titles on two.
const std::pair<const char*, int> kArchiveColumns[] = {
    {"str_shoujihaoma", 172}, {"str_xinming", 156},    {"str_xinbie", 100}, {"str_shenri", 150},
    {"str_shenyujifen", 196}, {"str_chuzhiyuee", 206}, {"str_caozuo", 120},
};
// The columns add up to 1100 units and archiveLine adds 48 on each side, which makes 1196 of these
// 1200. Widening a column by more than 4 units needs a wider panel.
constexpr double kArchiveWidth = 1200;

// Lays out the title line and the member lines alike, which keeps the columns aligned. Cells are
// matched to kArchiveColumns by position with no bounds check, so a caller must not pass more than
// seven.
QWidget* archiveLine(const std::vector<QWidget*>& cells, double height)
{
    auto* line = new QWidget();
    // Taller where a name's two lines need it in a taller (Chinese) font.
    line->setMinimumHeight(MemberUi::units(height));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(MemberUi::units(48), 0, MemberUi::units(48), 0);
    layout->setSpacing(0);
    for (size_t i = 0; i < cells.size(); ++i) {
        // Each column as wide as the table gives it, whatever its text asks.
        cells[i]->setFixedWidth(MemberUi::units(kArchiveColumns[i].second));
        layout->addWidget(cells[i]);
    }
    // Takes up the width left over after the fixed columns, so that no gaps open between them.
    layout->addStretch(1);
    return line;
}

// A cell's text, centred in its row's height; names and titles may take two lines.
CommonTextLabel* archiveText(const QString& value, QRgb color, int weight, Qt::Alignment align, int maxLines = 1)
{
    return CommonText::of(value, 22, QColor::fromRgba(color),
                          {.fontWeight = weight, .maxLines = maxLines, .textAlign = align | Qt::AlignVCenter});
}

// Maps "1" and "2" to their translated words. A missing value compares unequal to both, so it
// gives an empty cell just as an unknown code does.
QString genderText(const std::optional<std::string>& gender)
{
    if (gender == "1") return trKey(QStringLiteral("str_lan"));
    if (gender == "2") return trKey(QStringLiteral("str_nv"));
    return QString();
}

}  // namespace

BaseCenterDialogState* MemberArchivesDialog::buildState()
{
    return new _MemberArchivesDialogState();
}

void _MemberArchivesDialogState::initState()
{
    // May find no controller, which is why loginRow checks the pointer before using it.
    memberController = Di::find<MemberController>();
    initPageSourceController();
    // Made once here and owned by the state; buildChildWidget only hands them to the search field
    // it creates.
    searchController = new TextEditingController(QString(), this);
    searchFocus = new FocusNode(this);
}

// Connects the paging controller to this state through three callbacks: redraw, start over from
// the first page, and load the current page. Both loading callbacks pass false, so paging started
// by the controller runs without the loading overlay.
void _MemberArchivesDialogState::initPageSourceController()
{
    refreshController = new RefreshController(this);
    pageSourceController = std::make_unique<PageSourceController>(
        whileAlive(this, [](_MemberArchivesDialogState* self) { self->onRefreshState(); }),
        whileAlive(this, [](_MemberArchivesDialogState* self) { self->onRefreshDataSource(false); }),
        whileAlive(this, [](_MemberArchivesDialogState* self) { self->doQuery(false); }), refreshController);
}

void _MemberArchivesDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    onRefreshDataSource(true);
}

void _MemberArchivesDialogState::dispose()
{
    // Drops a search that is still waiting, so it does not start a query for a dialog being taken
    // down.
    m_searchTimer.reset();
    closer.cancel();
    BaseCenterDialogState::dispose();
}

void _MemberArchivesDialogState::onSearchKeyChanged(const QString& key)
{
    // Stored at once, not when the timer fires: doQuery reads this field, so the delayed query
    // sends the latest text without the timer having to carry it.
    searchKey = key;
    // One request for quick typing: a second after the last change.
    m_searchTimer = Clock::instance().singleShot(MemberArchivesDialog::kSearchDebounceMs, this, [this] {
        if (mounted()) onRefreshDataSource(true);
    });
}

void _MemberArchivesDialogState::onRefreshDataSource(bool showOverlay)
{
    // The reset has to come first, because doQuery takes both its page number and its ticket from
    // the controller.
    pageSourceController->resetData();
    doQuery(showOverlay);
}

// Loads the controller's current page for the current search text. The overlay flag is captured
// with the request, so hideLoading runs only for a query that also called showLoading.
void _MemberArchivesDialogState::doQuery(bool showOverlay)
{
    // Taken before the request starts and handed back with the answer, so the controller can tell
    // which request the answer belongs to.
    const quint64 ticket = pageSourceController->requestTicket();
    if (showOverlay) showLoading();
    auto query = outcomeOf(MemberService::archivePage(pageSourceController->mCurPage, searchKey));
    // With this state as the context object, the handler is not called once the state has been
    // destroyed.
    QCoro::connect(std::move(query), this, [this, ticket, showOverlay](const TaskOutcome<PageModel>& answer) {
        // Comes before the failure check so that the overlay goes away on either outcome.
        if (showOverlay) hideLoading();
        if (answer.failure) {
            ToastMan::showErrorMessage(answer.failure);
            if (pageSourceController->onLoadFailure(ticket)) onRefreshState();
            return;
        }
        // A first page replaces the rows and a later one is appended: with 20 rows held, 20 more
        // make 40, while a new first page of 5 leaves 5. The callback captures by reference, so it
        // is valid only while this handler is running.
        pageSourceController->onLoadSuccess(ticket, answer.value, [&](bool firstPage) {
            if (firstPage) rows.clear();
            for (MemberArchivesListBean& row : answer.value.items<MemberArchivesListBean>())
                rows.push_back(std::move(row));
        });
    });
}

QWidget* _MemberArchivesDialogState::buildChildWidget()
{
    auto* column = new QWidget();
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The header: the drawn band with the search field near its lower edge.
    auto* header = new QWidget();
    header->setFixedHeight(MemberUi::units(220));
    auto* headerGrid = new QGridLayout(header);
    headerGrid->setContentsMargins(0, 0, 0, 0);
    headerGrid->addWidget(MemberUi::headerBand(220, kArchiveWidth), 0, 0);
    CommonEditTextWidgetOptions search;
    search.width = 528;
    search.hintText = trKey(QStringLiteral("str_srhysjhss"));
    search.textAlign = Qt::AlignCenter;
    search.showRemoveIcon = true;
    search.borderRadius = 28;
    search.focusNode = searchFocus;
    // Typing and the clear button both report here.
    search.onChanged = whileAlive(this, &_MemberArchivesDialogState::onSearchKeyChanged);
    auto* searchField =
        new CommonEditTextWidget(searchController, 56, QColor(0xFFE0E0E0), QMarginsF(20, 0, 20, 0), search);
    searchField->setObjectName(QStringLiteral("memberSearchField"));
    // A member's card may be scanned into the search.
    ScanFields::markLineEdit(searchField, searchField->editor(), ScanFields::Kind::takesCodes);
    auto* searchBox = new QWidget();
    auto* searchLayout = new QVBoxLayout(searchBox);
    searchLayout->setContentsMargins(0, 0, 0, MemberUi::units(48));
    searchLayout->addStretch(1);
    searchLayout->addWidget(searchField, 0, Qt::AlignHCenter);
    // Goes into the same grid cell as the band, so the field lies over the drawing instead of
    // below it.
    headerGrid->addWidget(searchBox, 0, 0);
    layout->addWidget(header);

    std::vector<QWidget*> titles;
    // Counts columns only to left-align the first title, matching the phone numbers beneath it;
    // the other titles are centred like their cells.
    int i = 0;
    for (const auto& [key, width] : kArchiveColumns) {
        titles.push_back(archiveText(trKey(QLatin1String(key)), MemberUi::kGrey, 500,
                                     i++ == 0 ? Qt::AlignLeft : Qt::AlignHCenter, 2));
        (void)width;
    }
    layout->addWidget(archiveLine(titles, 72));
    layout->addWidget(CommonDivider::ofSize(1));

    auto* list = new QWidget();
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    for (size_t r = 0; r < rows.size(); ++r) listLayout->addWidget(buildListItem(rows[r], int(r)));
    // Keeps a short list at the top instead of spreading its rows over the full height.
    listLayout->addStretch(1);
    auto* refresh = new SmartRefreshListWidget(
        refreshController,
        whileAlive(this, [](_MemberArchivesDialogState* self) { self->pageSourceController->onLoadMore(); }),
        whileAlive(this, [](_MemberArchivesDialogState* self) { self->pageSourceController->onRefresh(); }), list);
    refresh->setObjectName(QStringLiteral("memberArchiveList"));
    // The stretch factor gives the list the height that the header, titles and divider leave.
    layout->addWidget(refresh, 1);

    auto* newMember = MemberUi::outlinedButton(trKey(QStringLiteral("str_xinzenhuiyuan")), 120, 48,
                                               whileAlive(this, &_MemberArchivesDialogState::openRegister),
                                               QStringLiteral("memberNewButton"));
    auto* left = new QWidget();
    auto* leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 0, 0);
    leftRow->setSpacing(MemberUi::units(16));
    leftRow->addWidget(buildBackButton());
    leftRow->addWidget(newMember);
    return MemberUi::cornerPanel(column, left, buildCloseButton(), kArchiveWidth, 860,
                                 QStringLiteral("memberArchivesPanel"));
}

QWidget* _MemberArchivesDialogState::buildListItem(const MemberArchivesListBean& row, int index)
{
    // Turns a missing value into an empty text, so the cell still exists and later cells stay
    // under their titles.
    const auto fromStd = [](const std::optional<std::string>& value) {
        return QString::fromStdString(value.value_or(""));
    };
    std::vector<QWidget*> cells = {
        archiveText(fromStd(row.phone), MemberUi::kText, 400, Qt::AlignLeft),
        archiveText(fromStd(row.name), MemberUi::kText, 400, Qt::AlignHCenter, 2),
        archiveText(genderText(row.gender), MemberUi::kText, 400, Qt::AlignHCenter),
        archiveText(fromStd(row.birthDay), MemberUi::kText, 400, Qt::AlignHCenter),
        archiveText(QString::number(row.point.value_or(0)), MemberUi::kText, 400, Qt::AlignHCenter),
        archiveText(NumberUtil::formatDoubleNumber(row.balance.value_or(0.0), 2, true), MemberUi::kText, 400,
                    Qt::AlignHCenter),
    };
    // Decides both the login button and the tap on the row, since each of them works by phone
    // number.
    const bool hasPhone = row.phone && !row.phone->empty();
    if (hasPhone) {
        // The handler keeps its own copy of the row, because a reload clears the stored rows and a
        // reference could outlive its element.
        auto* login =
            MemberUi::outlinedButton(trKey(QStringLiteral("str_denglu")), 70, 48,
                                     whileAlive(this, [row](_MemberArchivesDialogState* self) { self->loginRow(row); }),
                                     QStringLiteral("memberRowLogin"));
        // archiveLine forces a cell to its column's width, here 120 units. The holder takes that
        // width, leaving the 70-unit button its size with 25 on either side.
        auto* holder = new QWidget();
        auto* holderRow = new QHBoxLayout(holder);
        holderRow->setContentsMargins(0, 0, 0, 0);
        holderRow->addWidget(login, 0, Qt::AlignCenter);
        cells.push_back(holder);
    } else {
        // A member without a phone can be neither looked up nor logged in.
        cells.push_back(new QWidget());
    }
    auto* line = archiveLine(cells, 64);
    auto* item = new QWidget();
    auto* itemLayout = new QVBoxLayout(item);
    itemLayout->setContentsMargins(0, 0, 0, 0);
    itemLayout->setSpacing(0);
    itemLayout->addWidget(line);
    itemLayout->addWidget(CommonDivider::ofSize(1));
    // Without a phone the options keep no tap callback, so such a row does not open the details.
    CustomClickOptions options;
    if (hasPhone)
        options.onTapCallback = whileAlive(this, [row](_MemberArchivesDialogState* self) { self->openDetails(row); });
    auto* tap = new CustomClickWidget(item, options);
    tap->setObjectName(QStringLiteral("memberRow_%1").arg(index));
    return tap;
}

QWidget* _MemberArchivesDialogState::buildBackButton()
{
    return MemberUi::backButton(whileAlive(this, [](_MemberArchivesDialogState* self) { self->closeDialog(); }));
}

QWidget* _MemberArchivesDialogState::buildCloseButton()
{
    // Unlike the back button, which closes just this dialog, this one runs closeAllMemberPage.
    return MemberUi::closeButton(&MemberEventHandler::closeAllMemberPage);
}

void _MemberArchivesDialogState::loginRow(const MemberArchivesListBean& row)
{
    if (!memberController) return;
    memberController->login(QString::fromStdString(row.phone.value_or("")), &MemberEventHandler::closeAllMemberPage);
}

// Passes on only the phone number and this dialog's cart, not the row's other values. The result
// is dropped, so closing the details does not reload the list from here.
void _MemberArchivesDialogState::openDetails(const MemberArchivesListBean& row)
{
    (void)MemberDialogParts::open(new MemberInfoDialog(QString::fromStdString(row.phone.value_or("")), std::nullopt,
                                                       widgetAs<MemberArchivesDialog>()->cart),
                                  true);
}

void _MemberArchivesDialogState::openRegister()
{
    RouteFuture closed = MemberDialogParts::open(
        new MemberRegisterAndModifyDialog(std::nullopt, MemberRegisterAndModifyDialog::Mode::register_), true);
    // Reloads only when the dialog closes with its success result; cancelling leaves rows and
    // paging alone. The reload keeps the current search text, so the new member is looked for
    // under that search too.
    QCoro::connect(routeResult(closed), this, [this](const QVariant& result) {
        if (result.toString() == QLatin1String(MemberRegisterAndModifyDialog::kRegisterSuccess))
            onRefreshDataSource(true);
    });
}
