#include "ui/settings/HotkeyToken.h"

#include "core/HotkeyDescriptor.h"

QString HotkeyToken::shownText() const
{
    if (kind == Kind::chip && text.compare(QStringLiteral("fn"), Qt::CaseInsensitive) == 0)
        return HotkeyDescriptor::fnKey().displayString();
    return text;
}

QList<HotkeyToken> HotkeyToken::joined(const QStringList &labels)
{
    QList<HotkeyToken> tokens;
    for (const QString &label : labels) {
        if (!tokens.isEmpty())
            tokens.append(separator(QStringLiteral("+")));
        tokens.append(chip(label));
    }
    return tokens;
}
