#include "input/context/TerminalLikeApplication.h"

#include <gtest/gtest.h>

TEST(TerminalLikeApplicationTest, RecognisesTerminalsByIdentifierOrName)
{
    struct Case
    {
        const char *windowClass;
        const char *name;
        bool terminal;
    };
    const Case cases[] = {
        {"", "", false},
        {"org.example.Editor", "", false},
        {"org.example.Editor", "  \n\t ", false},
        {"org.example.Editor", "Text Editor", false},
        {"org.example.Editor", "  iTerm2  \n", true},
        {"org.example.Editor", "GNOME TERMINAL", true},
        {"org.example.Editor", "Hyperion", true},
        {"org.example.Editor", "Warp Speed", true},
        {"org.example.Editor", "cmux", true},
        {"kitty", "Editor", true},
        {"Alacritty", "", true},
        {"org.wezfurlong.wezterm", "", true},
        {"com.mitchellh.ghostty", "", true},
        {"dev.warp.Warp", "", true},
        {"Hyper", "", true},
        {"com.apple.Terminal", "", true},
        {"com.googlecode.iterm2", "", true},
        // Identifiers match exactly; only the name is compared loosely.
        {"KITTY", "", false},
        {"alacritty-nightly", "", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isTerminalLikeApplication(QString::fromUtf8(c.windowClass), QString::fromUtf8(c.name)), c.terminal)
            << c.windowClass << " / " << c.name;
    }
}
