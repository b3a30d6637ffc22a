#include "input/context/TerminalLikeApplication.h"

#include <QSet>
#include <QStringList>

namespace {

// The identifiers these terminals publish: Apple's Terminal, iTerm2, Ghostty, Warp, WezTerm,
// kitty, Alacritty and Hyper.
const QSet<QString> &terminalIdentifiers()
{
    static const QSet<QString> identifiers{
        QStringLiteral("com.apple.Terminal"),
        QStringLiteral("com.googlecode.iterm2"),
        QStringLiteral("com.mitchellh.ghostty"),
        QStringLiteral("dev.warp.Warp"),
        QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("kitty"),
        QStringLiteral("Alacritty"),
        QStringLiteral("Hyper"),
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

} // namespace

bool isTerminalLikeApplication(const QString &windowClass, const QString &name)
{
    if (terminalIdentifiers().contains(windowClass))
        return true;
    const QString normalised = name.trimmed().toLower();
    if (normalised.isEmpty())
        return false;
    for (const QString &fragment : terminalNameFragments()) {
        if (normalised.contains(fragment))
            return true;
    }
    return false;
}
