/*
 * Checks that a window's origin and size are multiplied by dpi / 96 and cut to whole pixels, with
 * one test for each screen scale in the table.
 */
#include "window_metrics.h"

#include <gtest/gtest.h>

namespace {

struct DpiCase
{
    unsigned dpi;
    host::WindowPlacement expected;
};

class MainWindowPlacement : public ::testing::TestWithParam<DpiCase>
{};

TEST_P(MainWindowPlacement, ScalesOriginAndSizeAndCutsTowardZero)
{
    EXPECT_EQ(host::scaledPlacement({10, 10}, {1280, 720}, GetParam().dpi), GetParam().expected);
}

// At 168 dpi the factor is 1.75, so 1280 x 720 becomes 2240 x 1260. The last argument names each
// case by its dpi.
INSTANTIATE_TEST_SUITE_P(Dpi, MainWindowPlacement,
                         ::testing::Values(DpiCase{96, {10, 10, 1280, 720}},
                                           DpiCase{120, {12, 12, 1600, 900}},  // 12.5 is cut to 12
                                           DpiCase{144, {15, 15, 1920, 1080}},
                                           DpiCase{168, {17, 17, 2240, 1260}}),  // 17.5 is cut to 17
                         [](const auto& info) { return std::to_string(info.param.dpi); });

}  // namespace
