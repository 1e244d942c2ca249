/*
 * Builds the two panes by handing a MessageListPage and a plain, named widget to the shared
 * left-and-right container.
 */
#include "routes/message/message_center_page.h"

#include "routes/message/message_list_page.h"
#include "widgets/main_page_left_and_right_container.h"

BaseWidgetState* MessageCenterPage::getState()
{
    return new _MessageCenterPageState();
}

QWidget* _MessageCenterPageState::buildContentWidget()
{
    auto* right = new QWidget;
    right->setObjectName(QStringLiteral("messageDetailPane"));
    return new MainPageLeftAndRightContainer(new MessageListPage(), right);
}
