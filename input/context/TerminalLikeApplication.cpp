#include "input/context/TerminalLikeApplication.h"

#include "input/context/AccessibilityReader.h"

#include <QSet>
#include <QStringList>

namespace {

// Lower-cased. The identifiers the macOS terminals publish (Apple's Terminal, iTerm2, Ghostty,
// Warp, WezTerm, kitty, Alacritty, Hyper), then the WM_CLASS class and instance names of the
// X11 terminals.
const QSet<QString> &terminalIdentifiers()
{
    static const QSet<QString> identifiers{
        QStringLiteral("com.apple.terminal"),
        QStringLiteral("com.googlecode.iterm2"),
        QStringLiteral("com.mitchellh.ghostty"),
        QStringLiteral("dev.warp.warp"),
        QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("kitty"),
        QStringLiteral("alacritty"),
        QStringLiteral("hyper"),
        QStringLiteral("konsole"),
        QStringLiteral("xterm"),
        QStringLiteral("uxterm"),
        QStringLiteral("urxvt"),
        QStringLiteral("rxvt"),
        QStringLiteral("rxvt-unicode"),
        QStringLiteral("gnome-terminal"),
        QStringLiteral("gnome-terminal-server"),
        QStringLiteral("org.gnome.terminal"),
        QStringLiteral("tilix"),
        QStringLiteral("com.gexperts.tilix"),
        QStringLiteral("terminator"),
        QStringLiteral("st"),
        QStringLiteral("st-256color"),
        QStringLiteral("xfce4-terminal"),
        QStringLiteral("mate-terminal"),
        QStringLiteral("lxterminal"),
        QStringLiteral("qterminal"),
        QStringLiteral("foot"),
        QStringLiteral("footclient"),
        QStringLiteral("terminology"),
        QStringLiteral("guake"),
        QStringLiteral("yakuake"),
        QStringLiteral("tilda"),
        QStringLiteral("sakura"),
        QStringLiteral("cool-retro-term"),
    };
    return identifiers;
}

// Any name holding one of these counts, so "Hyperion" does too.
const QStringList &terminalNameFragments()
{
    static const QStringList fragments{
        QStringLiteral("terminal"),  QStringLiteral("iterm"),   QStringLiteral("ghostty"),
        QStringLiteral("warp"),      QStringLiteral("wezterm"), QStringLiteral("kitty"),
        QStringLiteral("alacritty"), QStringLiteral("hyper"),   QStringLiteral("cmux"),
    };
    return fragments;
}

bool hasTerminalName(const std::optional<QString> &name)
{
    const QString normalised = name.value_or(QString()).trimmed().toLower();
    if (normalised.isEmpty())
        return false;
    for (const QString &fragment : terminalNameFragments()) {
        if (normalised.contains(fragment))
            return true;
    }
    return false;
}

} // namespace

bool isTerminalLikeApplication(const std::optional<RunningApplication> &application)
{
    if (!application)
        return false;
    if (application->bundleIdentifier && terminalIdentifiers().contains(application->bundleIdentifier->toLower()))
        return true;
    return hasTerminalName(application->localizedName);
}

bool isTerminalLikeApplication(const std::optional<RunningApplication> &application, const AccessibilityReader &reader)
{
    if (isTerminalLikeApplication(application))
        return true;
    if (!application)
        return false;
    const std::optional<Accessibility::Element> focused = reader.focusedElement(*application);
    return focused && reader.stringAttribute(*focused, Accessibility::Attribute::Subrole) == Accessibility::terminalSubrole;
}
