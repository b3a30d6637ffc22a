#include "ui/account-panel/settings/MicTestPopover.h"

#include <gtest/gtest.h>

#include <limits>

TEST(MicTestPopoverTest, TheLevelLightsBarsFromTheLeft)
{
    struct Case
    {
        float level;
        int totalBars;
        int lit;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case &c : {Case{0, 13, 0}, Case{0.025f, 13, 6}, Case{0.05f, 13, 13}, Case{1.0f, 13, 13}, Case{0.01f, 13, 2},
                          Case{-0.3f, 13, 0}, Case{nan, 13, 0}, Case{0.05f, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.level << " of " << c.totalBars);
        EXPECT_EQ(MicTestPopover::litBarCount(c.level, c.totalBars), c.lit);
    }
}
