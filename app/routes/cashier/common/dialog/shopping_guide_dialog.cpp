/*
 * Loads the shop's guides, shows them as a list with at most one chosen through select, and
 * returns the chosen one as JSON text. The guides vector is the only record of the choice: taps
 * and arrow keys both go through select, which changes the isSelect flags and has fillRows redraw
 * the list from them. The list is built empty first and filled when the load answers. choose wraps
 * the whole exchange for callers and turns the text back into a ShopSaleManBean.
 */
#include "routes/cashier/common/dialog/shopping_guide_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "models/json_mapping.h"
#include "routes/cashier/common/dialog/dialog_keys.h"
#include "routes/cashier/common/service/shop_assistant_service.h"
#include "routes/common/dialog/select_dialog_frame.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

BaseCenterDialogState* ShoppingGuideDialog::buildState()
{
    return new _ShoppingGuideDialogState;
}

QCoro::Task<std::optional<ShopSaleManBean>> ShoppingGuideDialog::choose()
{
    const QVariant answer = co_await GetDialog::show(new ShoppingGuideDialog());
    // An invalid variant means the dialog was closed without a choice. The test must come before
    // the parsing, which would otherwise be given an empty text.
    if (!answer.isValid()) co_return std::nullopt;
    co_return ShopSaleManBean::fromJson(JsonText::parse(answer.toString().toStdString()));
}

void _ShoppingGuideDialogState::initState()
{
    DialogKeys::bind(widget(), QKeySequence(Qt::Key_Escape), whileAlive(this, [](auto* self) { self->closeDialog(); }));
    DialogKeys::bind(widget(), QKeySequence(Qt::Key_Up), whileAlive(this, [](auto* self) { self->moveSelection(-1); }));
    DialogKeys::bind(widget(), QKeySequence(Qt::Key_Down),
                     whileAlive(this, [](auto* self) { self->moveSelection(1); }));
    DialogKeys::bind(widget(), QKeySequence(Qt::Key_Return), whileAlive(this, &_ShoppingGuideDialogState::confirm));
    DialogKeys::bind(widget(), QKeySequence(Qt::Key_Enter), whileAlive(this, &_ShoppingGuideDialogState::confirm));
}

void _ShoppingGuideDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    // There is no text field to take the focus here, so the dialog's own widget does. The load
    // starts after the base class has finished, when the list's layout is already in place.
    widget()->setFocus();
    loadGuides();
}

QWidget* _ShoppingGuideDialogState::buildChildWidget()
{
    auto* content = new QWidget;
    content->setFixedSize(SelectDialogFrame::units(640), SelectDialogFrame::units(720));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(SelectDialogFrame::titleBar(trKey(QStringLiteral("str_xzdgy")),
                                                  whileAlive(this, [](auto* self) { self->closeDialog(); })));
    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    // This stretch stays the last item for the life of the list. It pushes the rows to the top,
    // and fillRows counts on it being there.
    rowsLayout->addStretch(1);
    m_rows = rowsLayout;
    column->addWidget(SelectDialogFrame::scrollColumn(rows, QStringLiteral("guideList")), 1);
    column->addWidget(SelectDialogFrame::bottomBar(whileAlive(this, [](auto* self) { self->closeDialog(); }),
                                                   whileAlive(this, &_ShoppingGuideDialogState::confirm)));
    fillRows();
    return content;
}

void _ShoppingGuideDialogState::fillRows()
{
    if (!m_rows) return;
    // Everything but the closing stretch is taken out: with 4 rows the layout holds 5 items, and
    // the loop stops at 1.
    while (m_rows->count() > 1) {
        QLayoutItem* item = m_rows->takeAt(0);
        if (QWidget* old = item->widget()) {
            // A redraw can be started by a tap on one of these very rows, so the old row must
            // outlive its own callback. deleteLater sees to that, and hide keeps it out of sight
            // until then.
            old->hide();
            old->deleteLater();
        }
        // takeAt hands the layout item over to the caller, and deleting the item does not delete
        // its widget.
        delete item;
    }
    for (int i = 0; i < int(guides.size()); ++i) {
        const ShopSaleManBean& guide = guides[size_t(i)];
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(SelectDialogFrame::units(24), 0, SelectDialogFrame::units(24), 0);
        // The name and its round mark share the row's middle.
        auto* name = CommonText::of(QString::fromStdString(guide.assistantStaff.value_or("")), 26, QColor(0xFF333333),
                                    {.maxLines = 1});
        name->setObjectName(QStringLiteral("guideName"));
        line->addWidget(name, 1, Qt::AlignVCenter);
        const bool chosen = guide.isSelect.value_or(false);
        line->addWidget(
            SelectDialogFrame::tickImage(chosen ? SelectDialogFrame::Tick::ticked : SelectDialogFrame::Tick::unticked),
            0, Qt::AlignVCenter);
        CustomClickOptions options;
        options.height = 80;
        options.backgroundColor = chosen ? QColor(0xFFF3F5FF) : QColor(Qt::white);
        // The index is copied into the callback. It stays right because the rows are rebuilt
        // whenever guides is replaced.
        options.onTapCallback = whileAlive(this, [i](auto* self) { self->select(i); });
        auto* tapRow = new CustomClickWidget(row, options);
        tapRow->setObjectName(QStringLiteral("guideRow"));
        m_rows->insertWidget(i, tapRow);
    }
}

void _ShoppingGuideDialogState::loadGuides()
{
    showLoading();
    // With this state as the context, the callback does not run once the state is destroyed. The
    // loading mark is taken down before the outcome is looked at, so a failure clears it too and
    // leaves the list as it was.
    QCoro::connect(outcomeOf(ShopAssistantService::queryShoppingGuides()), this,
                   [this](TaskOutcome<std::vector<ShopSaleManBean>> loaded) {
                       hideLoading();
                       if (loaded.failure) {
                           ToastMan::showErrorMessage(loaded.failure);
                           return;
                       }
                       guides = std::move(loaded.value);
                       fillRows();
                   });
}

void _ShoppingGuideDialogState::select(int index)
{
    if (index < 0 || index >= int(guides.size())) return;
    // Clearing every flag before setting one keeps the choice single.
    ShopSaleManBean::cancelAllSelectStatus(guides);
    guides[size_t(index)].isSelect = true;
    fillRows();
}

void _ShoppingGuideDialogState::moveSelection(int step)
{
    // An empty list has no last index; the bounds below would run from 0 to -1.
    if (guides.empty()) return;
    int current = -1;
    for (int i = 0; i < int(guides.size()); ++i)
        if (guides[size_t(i)].isSelect.value_or(false)) current = i;
    // With 5 guides and none chosen, Down picks index 0 and Up picks index 4. From index 4 another
    // Down gives qBound(0, 5, 4) = 4, so the choice stops at the ends and does not wrap.
    select(current < 0 ? (step > 0 ? 0 : int(guides.size()) - 1) : qBound(0, current + step, int(guides.size()) - 1));
}

void _ShoppingGuideDialogState::confirm()
{
    const std::optional<ShopSaleManBean> chosen = ShopSaleManBean::getSelected(guides);
    if (!chosen) {
        ToastMan::show(trKey(QStringLiteral("str_qxzdgy")));
        return;
    }
    // The guide travels as JSON text inside the variant, and choose parses the same form; the two
    // must change together.
    closeDialog(QString::fromStdString(JsonText::dump(chosen->toJson())));
}
