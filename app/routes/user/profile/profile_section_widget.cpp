/*
 * Builds the shared frame and the filled button that the portrait and birthday pages are assembled
 * from. Both functions are stateless: they turn design units into widgets, and the caller places
 * the result.
 */
#include "routes/user/profile/profile_section_widget.h"

#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "widgets/common_text.h"
#include "widgets/custom_card_widget.h"
#include "widgets/custom_text_button_widget.h"

#include <algorithm>
#include <cmath>

QWidget* ProfileSection::body(QWidget* content, QWidget* below)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    const int side = int(std::lround(SizeAdapter::width(kPagePadding)));
    const int top = int(std::lround(SizeAdapter::height(kPagePadding)));
    layout->setContentsMargins(side, top, side, top);
    layout->setSpacing(0);
    auto* card = CustomCard{.radius = 6, .backgroundColor = Qt::white, .child = content}.build();
    card->setObjectName(QStringLiteral("profileCard"));
    layout->addWidget(card);
    if (below) {
        layout->addSpacing(int(std::lround(SizeAdapter::height(40))));
        layout->addWidget(below, 0, Qt::AlignHCenter);
    }
    // Takes up the spare height, so the card stays at the top instead of being stretched.
    layout->addStretch(1);
    return page;
}

QWidget* ProfileSection::accentButton(const QString& text, double width, double height, std::function<void()> onTap)
{
    CustomTextButtonWidget button;
    button.onPressed = std::move(onTap);
    // As wide as asked, wider when the caption needs it (English).
    const double captionUnits = boundingTextSize(text, CommonTextStyle::setMediumStyle(26, Qt::white)).width() /
                                std::max(0.01, SizeAdapter::widthFactor());
    // The measured caption is divided by the width factor to get back to design units. A caption
    // 300 pixels wide at factor 1.5 is 200 units, plus 40 makes 240, which beats a requested 160.
    // The floor of 0.01 prevents a division by zero.
    button.width = std::max(width, captionUnits + 40);
    button.height = height;
    button.backgroundColor = QColor::fromRgba(kAccent);
    button.pressedColor = QColor::fromRgba(kAccentPressed);
    button.text = text;
    // Must match the size the caption is measured with above, or the computed width no longer fits
    // the text.
    button.textSize = 26;
    button.radius = 6;
    return button.build();
}
