// The customer display's root: the design size by the stored orientation
// (1920 x 1080 landscape, 1080 x 1920 otherwise), the translations and the
// display's only screen as home.
#ifndef ZARVEK_AD_SCREEN_APP_H
#define ZARVEK_AD_SCREEN_APP_H

#include "framework/ui/app_frame.h"

#include <QSize>

class AdScreenApp
{
public:
    static constexpr QSize kLandscapeDesignSize{1920, 1080};
    static constexpr QSize kPortraitDesignSize{1080, 1920};

    // The design size of the preference `subScreenUiDirection` (absent: landscape).
    static QSize designSize();
    AppFrame* build(QWidget* parent = nullptr) const;
};

#endif
