#pragma once
// Picks one text of a short list; the entries equal to the current one show
// the tick. Closes with the tapped text (a QString), or with no value.
#include "widgets/base_center_dialog.h"

#include <QStringList>

#include <optional>

class CommonSingleSelectDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    CommonSingleSelectDialog(std::optional<QString> title, QStringList items, std::optional<QString> selectedItem,
                             QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), title(std::move(title)), items(std::move(items)),
          selectedItem(std::move(selectedItem))
    {
    }

    BaseCenterDialogState* buildState() override;

    const std::optional<QString> title;
    const QStringList items;
    const std::optional<QString> selectedItem;
};

class _CommonSingleSelectDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    void initState() override;
    QWidget* buildChildWidget() override;
    void tapItem(int index);

private:
    QStringList m_items;
};
