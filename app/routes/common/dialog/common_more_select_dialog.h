#pragma once
// Ticks and unticks entries of a short list. The ticking changes the caller's
// own entry records at once (also when the dialog is then cancelled). "confirm"
// closes with the ticked entries in list order (a CommonMoreSelectDialog::Result,
// possibly empty); close, "cancel" and a tap outside close with no value.
#include "models/common_more_select_bean.h"
#include "widgets/base_center_dialog.h"

#include <QList>
#include <QMetaType>

#include <memory>
#include <optional>

class CommonMoreSelectDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    using Entry = std::shared_ptr<CommonMoreSelectBean>;
    using Result = QList<Entry>;

    CommonMoreSelectDialog(std::optional<QString> title, QList<Entry> items, QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), title(std::move(title)), items(std::move(items))
    {
    }

    BaseCenterDialogState* buildState() override;

    const std::optional<QString> title;
    const QList<Entry> items;
};

Q_DECLARE_METATYPE(CommonMoreSelectDialog::Result)

class _CommonMoreSelectDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    void initState() override;
    QWidget* buildChildWidget() override;
    void tapItem(int index);
    void confirm();

private:
    QList<CommonMoreSelectDialog::Entry> m_items;
    int m_listPlace = 0;  // a tick redraws the list where it stood
};
