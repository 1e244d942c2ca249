/*
 * Builds the content from the page's context and fills its background.
 */
#include "routes/base/base_no_title_page.h"

QWidget* BaseNoTitlePageState::build()
{
    return filled(buildContentWidget(context()), customContentBackgroundColor());
}
