// The theme's primary colour swatch: ten shades of the base colour 0xFF6C7DFF.
#ifndef ZARVEK_MATERIAL_COLOR_UTIL_H
#define ZARVEK_MATERIAL_COLOR_UTIL_H

#include <QColor>

#include <map>

struct MaterialColor
{
    // The swatch's own value.
    QColor value;
    // Shade key (50, 100, ..., 900) to colour.
    std::map<int, QColor> shades;

    QColor shade(int key) const
    {
        const auto found = shades.find(key);
        return found == shades.end() ? QColor() : found->second;
    }
};

class MaterialColorUtil
{
public:
    static constexpr QRgb kBaseColor = 0xFF6C7DFF;

    static MaterialColor createMaterialColor();
};

#endif
