/*
 * Shows the texts as rows under a title bar and closes on the first tap on one of them. The rows
 * are built in the order of m_items, so the index a tap reports leads straight back to its text.
 */
#include "routes/common/dialog/common_single_select_dialog.h"

#include "framework/while_alive.h"
#include "routes/common/dialog/select_dialog_frame.h"
#include "routes/common/dialog/select_list.h"

#include <QVBoxLayout>

BaseCenterDialogState* CommonSingleSelectDialog::buildState()
{
    return new _CommonSingleSelectDialogState;
}

void _CommonSingleSelectDialogState::initState()
{
    m_items = widgetAs<CommonSingleSelectDialog>()->items;
}

QWidget* _CommonSingleSelectDialogState::buildChildWidget()
{
    using namespace SelectDialogFrame;
    auto* dialog = widgetAs<CommonSingleSelectDialog>();
    auto* content = new QWidget;
    content->setFixedSize(units(640), units(540));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar(dialog->title.value_or(QString()),
                               whileAlive(this, [](_CommonSingleSelectDialogState* self) { self->closeDialog(); })));
    std::vector<SelectListRow> rows;
    // Without a selected item no row is ticked, not even one whose text is empty, because the
    // optional is tested before the comparison.
    for (const QString& item : m_items)
        rows.push_back({item, dialog->selectedItem && item == *dialog->selectedItem ? Tick::ticked : Tick::unticked});
    // No scroll place is kept here, unlike in the multiple choice dialog, since a tap closes the
    // dialog instead of redrawing it.
    column->addWidget(SelectList::build(rows, whileAlive(this, [](_CommonSingleSelectDialogState* self,
                                                                  int index) { self->tapItem(index); })),
                      1);
    return content;
}

void _CommonSingleSelectDialogState::tapItem(int index)
{
    if (index < 0 || index >= m_items.size()) return;
    // The caller gets the text and not the index, so two equal entries give the same answer.
    closeDialog(QVariant(m_items[index]));
}
