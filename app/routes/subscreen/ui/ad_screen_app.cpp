/*
 * Puts together the customer display's application frame, with its design size, title,
 * translations and home page. The stored direction is read while build() runs.
 */
#include "routes/subscreen/ui/ad_screen_app.h"

#include "languagepack/messages.h"
#include "routes/subscreen/pages/ad_screen_main_page.h"
#include "utils/sp_util.h"

QSize AdScreenApp::designSize()
{
    // An absent preference reads as 0, landscape; every other value gives portrait.
    const int64_t direction = SpUtil::getInt(QStringLiteral("subScreenUiDirection")).value_or(0);
    return direction == 0 ? kLandscapeDesignSize : kPortraitDesignSize;
}

AppFrame* AdScreenApp::build(QWidget* parent) const
{
    AppFrameOptions options;
    options.designSize = QSizeF(designSize());
    options.titleKey = QStringLiteral("str_zarvekshouyin");
    options.home = [] { return new AdScreenMainPage(); };
    options.translations = Messages::keys();
    options.fallbackLocale = LocaleCode{QStringLiteral("en"), QStringLiteral("US")};
    auto* frame = new AppFrame(std::move(options), parent);
    frame->setObjectName(QStringLiteral("AdScreenApp"));
    return frame;
}
