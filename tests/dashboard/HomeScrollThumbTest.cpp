#include "dashboard/HomeScrollThumb.h"

#include <gtest/gtest.h>

TEST(HomeScrollThumbTest, TheThumbFollowsTheOffsetWithinItsTrack)
{
    const struct
    {
        double content;
        double viewport;
        double offset;
        std::optional<HomeScrollThumb> thumb;
    } cases[] = {
        {2000, 500, 0, HomeScrollThumb{39, 111.25}},
        {2000, 500, 1500, HomeScrollThumb{372.75, 111.25}},
        {2000, 500, 3000, HomeScrollThumb{372.75, 111.25}},
        {2000, 500, -20, HomeScrollThumb{39, 111.25}},
        {100000, 500, 0, HomeScrollThumb{39, 32}},
        {500.5, 500, 0, std::nullopt},
        {2000, 56, 0, std::nullopt},
        {300, 500, 0, std::nullopt},
    };
    for (const auto &example : cases)
        EXPECT_EQ(HomeScrollThumb::place(example.content, example.viewport, example.offset), example.thumb)
            << example.content << " " << example.viewport << " " << example.offset;
    EXPECT_NEAR(HomeScrollThumb::place(510, 500, 0)->length, 436.27, 0.01);
}
