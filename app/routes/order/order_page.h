#pragma once
// Tab 2 of the home page: order management. The order list at the left and,
// at the right, the stack 6001: an empty view at first, then the details of
// the chosen order, over which a return can be opened. Kept alive while
// hidden, so the list keeps its rows and filters and reloads after payments.

#include <QPointer>

#include "routes/base/base_keep_alive_with_no_title_page.h"

class OfflineOrdersPage;

class OrderPage : public BaseKeepAliveWithNoTitlePage
{
    Q_OBJECT
public:
    explicit OrderPage(QWidget* parent = nullptr) : BaseKeepAliveWithNoTitlePage(parent)
    {
        setObjectName(QStringLiteral("OrderPage"));
    }
    BaseWidgetState* getState() override;

    static constexpr int kNavigatorId = 6001;
};

class _OrderPageState : public BaseKeepAliveWithNoTitlePageState
{
    Q_OBJECT
public:
    QWidget* buildContentWidget() override;
    QColor customContentBackgroundColor() const override { return QColor(0xFF232433); }

    static QWidget* buildEmptyView();

private:
    // Made once: a rebuilt tab (a new window size) keeps the list and its state.
    QPointer<OfflineOrdersPage> m_list;
};
