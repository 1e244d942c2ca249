/*
 * Builds the list pane as a column without gaps: a title of fixed height, a thin line and a
 * stretch. buildContentWidget puts the column together and calls buildTitle for its upper part.
 */
#include "routes/message/message_list_page.h"

#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "widgets/common_text.h"

#include <cmath>

BaseWidgetState* MessageListPage::getState()
{
    return new _MessageListPageState();
}

QWidget* _MessageListPageState::buildTitle()
{
    auto* title = new QWidget;
    title->setFixedHeight(int(std::lround(SizeAdapter::width(80))));
    auto* layout = new QVBoxLayout(title);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new CommonTextLabel(trKey(QStringLiteral("str_xiaoxi")),
                                     CommonTextStyle::setMediumStyle(28, QColor::fromRgba(0xFF333333)), 1, true,
                                     Qt::AlignCenter);
    text->setObjectName(QStringLiteral("messageTitle"));
    layout->addWidget(text, 0, Qt::AlignCenter);
    return title;
}

QWidget* _MessageListPageState::buildContentWidget(QWidget*)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitle());
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("messageTitleLine"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: #F2F2F2;"));
    // At a scale of 0.4 the line's height would round to 0 and it would vanish, so it is kept at 1
    // pixel or more.
    line->setFixedHeight(std::max(1, int(std::lround(SizeAdapter::width(1)))));
    layout->addWidget(line);
    // Takes up the remaining height, which holds the title and line at the top.
    layout->addStretch(1);
    return column;
}
