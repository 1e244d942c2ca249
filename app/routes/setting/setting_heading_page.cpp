/*
 * Builds the parts that the pages of the settings hub share and puts the plainest of those pages
 * together from them. The static builders hand back widgets without a parent, and the layout or
 * scroll area they are put into takes ownership. The state's buildContentWidget() stacks the
 * heading band over either a scrolling card or empty space, as the page's two constant fields say.
 */
#include "routes/setting/setting_heading_page.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "widgets/common_text.h"
#include "widgets/scroll_place.h"

#include <QScrollArea>
#include <QVBoxLayout>

BaseWidgetState* SettingHeadingPage::getState()
{
    return new _SettingHeadingPageState();
}

QWidget* SettingHeadingPage::headingBand(const QString& text)
{
    auto* heading = CommonText::of(text, 30, QColor(0xFF333333),
                                   CommonTextOptions{.fontWeight = 500, .maxLines = 1, .textAlign = Qt::AlignCenter});
    heading->setObjectName(QStringLiteral("settingHeading"));
    heading->setFixedHeight(scaledPx(80));
    return heading;
}

// The sheet selects by object name, so the white background stays on the card and does not spread
// to the widgets inside it. The name must therefore be usable as a style sheet id:
// "emptySettingCard" gives "#emptySettingCard { ... }".
QWidget* SettingHeadingPage::whiteCard(const QString& objectName)
{
    auto* card = new QWidget();
    card->setObjectName(objectName);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("#%1 { background: white; border-radius: %2px; }").arg(objectName).arg(scaledPx(8)));
    return card;
}

QScrollArea* SettingHeadingPage::clearScrollArea(QWidget* content)
{
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The child selectors reach the viewport and `content` itself but nothing deeper, so cards
    // inside the content keep their own backgrounds.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

QScrollArea* SettingHeadingPage::clearScrollArea(QWidget* content, QObject* owner, int* scrollY)
{
    // The content goes in first, so the scroll area is complete when ScrollPlace starts to follow
    // it.
    QScrollArea* scroll = clearScrollArea(content);
    ScrollPlace::keep(scroll, owner, scrollY);
    return scroll;
}

QWidget* _SettingHeadingPageState::buildContentWidget(QWidget*)
{
    auto* page = widgetAs<SettingHeadingPage>();
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(SettingHeadingPage::headingBand(trKey(page->titleKey)));
    if (page->withEmptyCard) {
        auto* cards = new QWidget();
        auto* list = new QVBoxLayout(cards);
        const int inset = scaledPx(20);
        list->setContentsMargins(inset, 0, inset, inset);
        QWidget* card = SettingHeadingPage::whiteCard(QStringLiteral("emptySettingCard"));
        card->setFixedHeight(scaledPx(80));
        list->addWidget(card);
        list->addStretch(1);
        column->addWidget(SettingHeadingPage::clearScrollArea(cards), 1);
    } else {
        // Without a card the stretch takes the free height, which holds the heading at the top.
        column->addStretch(1);
    }
    return body;
}
