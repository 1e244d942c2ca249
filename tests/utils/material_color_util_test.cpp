#include "utils/material_color_util.h"

#include <gtest/gtest.h>

namespace {

TEST(MaterialColorUtil, TenShadesAroundTheBaseColour)
{
    const MaterialColor swatch = MaterialColorUtil::createMaterialColor();
    EXPECT_EQ(swatch.value.rgba(), 0xFF6C7DFFu);
    ASSERT_EQ(swatch.shades.size(), 10u);
    const std::pair<int, QRgb> expected[] = {
        {50, 0xFFAEB8FF},
        {500, 0xFF6C7DFF},
        {600, 0xFF6170E5},  // green: 125 + R(125 x -0.10000000000000009) = 112
        {900, 0xFF414B99},
    };
    for (const auto& [key, colour] : expected) EXPECT_EQ(swatch.shade(key).rgba(), colour) << key;
    int key = 0;
    for (const auto& entry : swatch.shades) {
        EXPECT_GT(entry.first, key);
        key = entry.first;
    }
    EXPECT_EQ(swatch.shades.begin()->first, 50);
    EXPECT_EQ(swatch.shades.rbegin()->first, 900);
}

}  // namespace
