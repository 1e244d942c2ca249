/*
 * Builds the pages the start can lead to, each created without a parent so that the caller takes
 * charge of it, and a plain page that shows one centred, translated text.
 */
#include "routes/splash/start_destination_page.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "routes/account/login/login_page.h"

#include <QLabel>

namespace {

class _StartDestinationPageState : public BaseNoTitlePageState
{
public:
    QWidget* buildContentWidget(QWidget*) override
    {
        auto* label = new QLabel(trKey(widgetAs<StartDestinationPage>()->titleKey()));
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        // The scaled size is cut to whole pixels and held at 1 or more, since QFont refuses zero:
        // 0.6 is cut to 0 and becomes 1.
        font.setPixelSize(std::max(1, static_cast<int>(SizeAdapter::textSize(32))));
        label->setFont(font);
        return label;
    }
};

}  // namespace

StartDestinationPage::StartDestinationPage(QString name, QString titleKey) : m_titleKey(std::move(titleKey))
{
    setObjectName(name);
}

BaseWidgetState* StartDestinationPage::getState()
{
    return new _StartDestinationPageState;
}

QWidget* createLoginPage()
{
    auto* page = new LoginPage();
    page->setObjectName(QStringLiteral("LoginPage"));
    return page;
}

QWidget* createMainPage()
{
    return new MainPage();
}
