#pragma once
// Tab 4 of the home page: the message centre. It holds the place of the
// messages to come: the list pane's title at the left, an empty pane at the
// right; it loads nothing and takes no input.

#include "routes/base/base_keep_alive_with_no_title_page.h"

class MessageCenterPage : public BaseKeepAliveWithNoTitlePage
{
    Q_OBJECT
public:
    explicit MessageCenterPage(QWidget* parent = nullptr) : BaseKeepAliveWithNoTitlePage(parent)
    {
        setObjectName(QStringLiteral("MessageCenterPage"));
    }
    BaseWidgetState* getState() override;
};

class _MessageCenterPageState : public BaseKeepAliveWithNoTitlePageState
{
    Q_OBJECT
public:
    QWidget* buildContentWidget() override;
};
