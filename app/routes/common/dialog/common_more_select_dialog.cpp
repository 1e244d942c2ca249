/*
 * Draws a title bar, a list of tickable rows and a bottom bar from m_items, which initState fills
 * before the first build. A tap flips one entry's status inside setState, and the next build reads
 * the ticks back from the entries. Nothing else records what is ticked: confirm collects the
 * result from the same status values.
 */
#include "routes/common/dialog/common_more_select_dialog.h"

#include "framework/while_alive.h"
#include "routes/common/dialog/select_dialog_frame.h"
#include "routes/common/dialog/select_list.h"

#include <QVBoxLayout>

BaseCenterDialogState* CommonMoreSelectDialog::buildState()
{
    return new _CommonMoreSelectDialogState;
}

void _CommonMoreSelectDialogState::initState()
{
    // The list holds shared pointers, so these are the same entry objects the caller has.
    m_items = widgetAs<CommonMoreSelectDialog>()->items;
}

QWidget* _CommonMoreSelectDialogState::buildChildWidget()
{
    using namespace SelectDialogFrame;
    auto* dialog = widgetAs<CommonMoreSelectDialog>();
    auto* content = new QWidget;
    content->setFixedSize(units(640), units(720));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar(dialog->title.value_or(QString()),
                               whileAlive(this, [](_CommonMoreSelectDialogState* self) { self->closeDialog(); })));
    std::vector<SelectListRow> rows;
    for (const auto& item : m_items)
        rows.push_back({QString::fromStdString(item->name.value_or(std::string())),
                        item->status.value_or(false) ? Tick::ticked : Tick::unticked});
    column->addWidget(
        SelectList::build(rows,
                          whileAlive(this, [](_CommonMoreSelectDialogState* self, int index) { self->tapItem(index); }),
                          this, &m_listPlace),
        1);
    column->addWidget(bottomBar(whileAlive(this, [](_CommonMoreSelectDialogState* self) { self->closeDialog(); }),
                                whileAlive(this, [](_CommonMoreSelectDialogState* self) { self->confirm(); })));
    return content;
}

void _CommonMoreSelectDialogState::tapItem(int index)
{
    if (index < 0 || index >= m_items.size()) return;
    setState([&] {
        auto& item = *m_items[index];
        // An unset status counts as unticked, so the first tap on such an entry makes it true.
        item.status = !item.status.value_or(false);
    });
}

void _CommonMoreSelectDialogState::confirm()
{
    // With no entries at all confirm does nothing and the dialog stays open; with entries but no
    // ticks it closes with an empty result.
    if (m_items.isEmpty()) return;
    CommonMoreSelectDialog::Result ticked;
    for (const auto& item : m_items)
        if (item->status.value_or(false)) ticked.append(item);
    closeDialog(QVariant::fromValue(ticked));
}
