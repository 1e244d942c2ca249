/*
 * Fills the content widget's background, without a title bar above it.
 */
#include "routes/base/base_keep_alive_with_no_title_page.h"

QWidget* BaseKeepAliveWithNoTitlePageState::build()
{
    return filled(buildContentWidget(), customContentBackgroundColor());
}
