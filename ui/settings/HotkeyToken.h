#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One piece of a shortcut as the hotkey field draws it: a key label, or the text between two.
struct HotkeyToken
{
    enum class Kind {
        chip,
        separator,
    };

    Kind kind = Kind::chip;
    QString text;

    static HotkeyToken chip(const QString &label) { return {Kind::chip, label}; }
    static HotkeyToken separator(const QString &text) { return {Kind::separator, text}; }

    // What is drawn: a chip labelled fn in any letter case names the key that plays Fn.
    QString shownText() const;

    // The labels as chips with "+" between them.
    static QList<HotkeyToken> joined(const QStringList &labels);

    friend bool operator==(const HotkeyToken &, const HotkeyToken &) = default;
};
