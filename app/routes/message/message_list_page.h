#pragma once
// The message centre's list pane: its title and nothing under it yet.

#include "routes/base/base_no_title_page.h"

class MessageListPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit MessageListPage(QWidget* parent = nullptr) : BaseNoTitlePage(parent)
    {
        setObjectName(QStringLiteral("MessageListPage"));
    }
    BaseWidgetState* getState() override;
};

class _MessageListPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    QColor customContentBackgroundColor() const override { return Qt::white; }
    QWidget* buildContentWidget(QWidget* context) override;
    QWidget* buildTitle();
};
