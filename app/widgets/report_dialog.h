#pragma once
// A long report that stays until it is read: its heading over a scrolling
// list of the items it names (goods not sent to a scale, goods without a
// label), one a line and whole however long, and a close button. A tap
// outside does not close it. LongReport::show opens it through
// Installed<ReportDialogLinks> when a list is too long for a toast.
#include "widgets/base_center_dialog.h"

#include <QStringList>

#include <memory>

struct ReportDialogLinks;

class ReportDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    ReportDialog(QString heading, QStringList items, QWidget* parent = nullptr)
        : BaseCenterDialog(false, parent), heading(std::move(heading)), items(std::move(items))
    {
        setObjectName(QStringLiteral("reportDialog"));
    }

    BaseCenterDialogState* buildState() override;

    // The links that open this dialog, for the main window to install.
    static std::unique_ptr<ReportDialogLinks> links();

    const QString heading;
    const QStringList items;

    // In design units: the panel's width and the most the list takes before it scrolls.
    static constexpr int kWidth = 720;
    static constexpr int kListHeight = 480;
};

class _ReportDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    QWidget* buildChildWidget() override;
    void close();
};
