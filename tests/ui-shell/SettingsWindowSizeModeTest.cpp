#include "ui/shell/SettingsWindowSizeMode.h"

#include <gtest/gtest.h>

#include <limits>

using Mode = SettingsWindowSizeMode;
using Kind = UserAuthState::Kind;
namespace size = settingswindowsize;

TEST(SettingsWindowSizeModeTest, BoundsOfEachMode)
{
    EXPECT_EQ(size::minimumSize(Mode::Compact), QSizeF(980, 420));
    EXPECT_EQ(size::maximumSize(Mode::Compact), QSizeF(1080, 800));
    EXPECT_EQ(size::minimumSize(Mode::Expanded), QSizeF(980, 800));
    EXPECT_EQ(size::maximumSize(Mode::Expanded), QSizeF(std::numeric_limits<double>::max(), 800));
    EXPECT_EQ(size::standardSize, QSizeF(1080, 800));
}

TEST(SettingsWindowSizeModeTest, DragsAreClampedToTheModesBounds)
{
    struct Case
    {
        const char *name;
        Mode mode;
        QSizeF proposed;
        QSizeF result;
    };
    for (const Case &c : {
             Case{"compact, too wide and too low", Mode::Compact, {1200, 300}, {1080, 420}},
             Case{"compact, too narrow and too high", Mode::Compact, {500, 900}, {980, 800}},
             Case{"compact, inside", Mode::Compact, {1000.5, 600}, {1000.5, 600}},
             Case{"expanded, wide and low", Mode::Expanded, {1200, 300}, {1200, 800}},
             Case{"expanded, very wide and high", Mode::Expanded, {50000, 900}, {50000, 800}},
             Case{"expanded, too narrow", Mode::Expanded, {700, 800}, {980, 800}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(size::clampedResize(c.mode, c.proposed), c.result);
    }
}

TEST(SettingsWindowSizeModeTest, OnlyASizeOffByMoreThanHalfAPixelCountsAsDifferent)
{
    EXPECT_FALSE(size::differsFromStandardSize({1080, 800}));
    EXPECT_FALSE(size::differsFromStandardSize({1080.4, 799.5}));
    EXPECT_TRUE(size::differsFromStandardSize({1000, 800}));
    EXPECT_TRUE(size::differsFromStandardSize({1080, 800.6}));
}

TEST(SettingsWindowSizeModeTest, ModeForEachSignInState)
{
    for (const Mode preferred : {Mode::Compact, Mode::Expanded}) {
        SCOPED_TRACE(preferred == Mode::Compact ? "compact preferred" : "expanded preferred");
        EXPECT_EQ(size::modeFor(Kind::Unauthenticated, preferred), Mode::Compact);
        EXPECT_EQ(size::modeFor(Kind::Authenticated, preferred), Mode::Expanded);
        EXPECT_EQ(size::modeFor(Kind::Loading, preferred), preferred);
        EXPECT_EQ(size::modeFor(Kind::Authorizing, preferred), Mode::Compact);
    }
}
