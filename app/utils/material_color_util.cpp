/*
 * Derives ten shades from one base colour by moving each channel towards white or black in
 * proportion to the shade's strength.
 */
#include "utils/material_color_util.h"

#include <cmath>
#include <vector>

MaterialColor MaterialColorUtil::createMaterialColor()
{
    const QColor base = QColor::fromRgba(kBaseColor);
    std::vector<double> strengths{0.05};
    for (int i = 1; i < 10; ++i) strengths.push_back(0.1 * i);

    // Lighter below strength 0.5, darker above; std::round takes halves away from zero.
    const auto channel = [](int c, double d) {
        // Red 108 at strength 0.05 has d = 0.45 and gains 66, giving 174.
        return static_cast<int>(c + std::round((d < 0 ? c : 255 - c) * d)) & 0xFF;
    };
    MaterialColor swatch{base, {}};
    for (const double strength : strengths) {
        const double d = 0.5 - strength;
        // Rounded, since products such as 0.1 * 3 are not exact and the key must be whole.
        swatch.shades[static_cast<int>(std::round(strength * 1000))] =
            QColor(channel(base.red(), d), channel(base.green(), d), channel(base.blue(), d), 255);
    }
    return swatch;
}
