#include "input/context/TerminalLikeApplication.h"

#include "core/RodaLogger.h"
#include "input/context/AccessibilityReader.h"
#include "platform/testing/FakeAccessibility.h"

#include <gtest/gtest.h>

namespace {

RunningApplication application(const char *windowClass, const char *name)
{
    RunningApplication result;
    result.processIdentifier = 77;
    if (*windowClass)
        result.bundleIdentifier = QString::fromUtf8(windowClass);
    if (*name)
        result.localizedName = QString::fromUtf8(name);
    return result;
}

} // namespace

TEST(TerminalLikeApplicationTest, RecognisesTerminalsByWindowClassIdentifierOrName)
{
    struct Case
    {
        const char *windowClass;
        const char *name;
        bool terminal;
    };
    const Case cases[] = {
        // Not terminals.
        {"", "", false},
        {"Gedit", "gedit", false},
        {"org.example.Editor", "  \n\t ", false},
        {"kate", "Text Editor", false},
        {"firefox", "firefox-esr", false},
        {"alacritty-nightly", "", false},
        {"sterm", "", false},
        // The X11 terminals by their WM_CLASS class and instance names, in any case.
        {"XTerm", "xterm", true},
        {"UXTerm", "", true},
        {"xterm", "", true},
        {"konsole", "konsole", true},
        {"URxvt", "urxvt", true},
        {"Rxvt", "", true},
        {"Gnome-terminal", "gnome-terminal-server", true},
        {"gnome-terminal-server", "", true},
        {"Tilix", "tilix", true},
        {"Terminator", "python3", true},
        {"St", "st", true},
        {"st-256color", "", true},
        {"Xfce4-terminal", "", true},
        {"Mate-terminal", "", true},
        {"Lxterminal", "", true},
        {"qterminal", "", true},
        {"Alacritty", "alacritty", true},
        {"kitty", "Editor", true},
        {"KITTY", "", true},
        {"org.wezfurlong.wezterm", "wezterm-gui", true},
        {"foot", "", true},
        {"terminology", "", true},
        {"Guake", "python3", true},
        {"yakuake", "", true},
        {"Tilda", "", true},
        {"Sakura", "", true},
        {"cool-retro-term", "", true},
        // The macOS identifiers, and names holding a terminal's name.
        {"com.apple.Terminal", "", true},
        {"com.googlecode.iterm2", "", true},
        {"com.mitchellh.ghostty", "", true},
        {"dev.warp.Warp", "", true},
        {"Hyper", "", true},
        {"org.example.Editor", "  iTerm2  \n", true},
        {"org.example.Editor", "GNOME TERMINAL", true},
        {"org.example.Editor", "Hyperion", true},
        {"org.example.Editor", "Warp Speed", true},
        {"org.example.Editor", "cmux", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isTerminalLikeApplication(application(c.windowClass, c.name)), c.terminal) << c.windowClass << " / " << c.name;
    }
    EXPECT_FALSE(isTerminalLikeApplication(std::nullopt));
}

TEST(TerminalLikeApplicationTest, AnApplicationWhoseFocusedElementIsATerminalScreenIsOne)
{
    FakeAccessibility accessibility;
    const RodaLogger logger(QStringLiteral("dictation.context"));
    const AccessibilityReader reader(accessibility, logger);
    const RunningApplication editor = application("org.example.Editor", "editor");
    FakeAccessibility::Node screen;
    screen.processIdentifier = editor.processIdentifier;
    screen.attributes.insert(Accessibility::Attribute::Role, QStringLiteral("AXTextArea"));
    const Accessibility::Element focused = accessibility.add(screen);
    accessibility.applicationFocus.insert(editor.processIdentifier, focused);

    EXPECT_FALSE(isTerminalLikeApplication(editor, reader)) << "a text area";

    accessibility.node(focused).attributes.insert(Accessibility::Attribute::Subrole, Accessibility::terminalSubrole);
    EXPECT_TRUE(isTerminalLikeApplication(editor, reader));
    EXPECT_FALSE(isTerminalLikeApplication(editor)) << "the application alone does not say";
    EXPECT_TRUE(isTerminalLikeApplication(application("XTerm", ""), reader)) << "without a focused element";
}
