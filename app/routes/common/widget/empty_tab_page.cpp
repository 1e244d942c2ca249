/*
 * Draws an empty page in the colour given to EmptyTabPage, which its state reads when it builds.
 */
#include "routes/common/widget/empty_tab_page.h"

namespace {
class EmptyTabPageState : public BaseWidgetState
{
public:
    QWidget* build() override
    {
        auto* body = new QWidget();
        // A plain child widget paints its palette's Window colour only with this set.
        body->setAutoFillBackground(true);
        QPalette palette = body->palette();
        palette.setColor(QPalette::Window, widgetAs<EmptyTabPage>()->background());
        body->setPalette(palette);
        return body;
    }
};
}  // namespace

EmptyTabPage::EmptyTabPage(QColor background, QWidget* parent) : BaseWidget(parent), m_background(background) {}

BaseWidgetState* EmptyTabPage::getState()
{
    return new EmptyTabPageState();
}
