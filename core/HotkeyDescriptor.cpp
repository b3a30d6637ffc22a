#include "core/HotkeyDescriptor.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <initializer_list>

namespace {

std::optional<quint32> unsigned32(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number < 0 || number > double(0xFFFFFFFFu) || std::floor(number) != number)
        return std::nullopt;
    return quint32(number);
}

// The label that stands for the Fn key: its role is played by Right Ctrl here.
const QString fnRoleLabel = QStringLiteral("Right Ctrl");
const QString displaySeparator = QStringLiteral(" + ");

const QHash<quint32, QString> &modifierKeyLabels()
{
    static const QHash<quint32, QString> labels{
        {54, QStringLiteral("⌘(R)")}, {55, QStringLiteral("⌘(L)")}, {56, QStringLiteral("⇧(L)")}, {58, QStringLiteral("⌥(L)")},
        {59, QStringLiteral("⌃")},    {60, QStringLiteral("⇧(R)")}, {61, QStringLiteral("⌥(R)")}, {62, QStringLiteral("⌃(R)")},
    };
    return labels;
}

// Pairs the key codes, in order, with the characters of `characters`.
QHash<quint32, QString> keyNamesFor(std::initializer_list<quint32> codes, QStringView characters)
{
    QHash<quint32, QString> names;
    qsizetype index = 0;
    for (const quint32 code : codes)
        names.insert(code, characters.mid(index++, 1).toString().toUpper());
    return names;
}

const QHash<quint32, QString> &letterKeyNames()
{
    static const QHash<quint32, QString> names = keyNamesFor(
        {0, 11, 8, 2, 14, 3, 5, 4, 34, 38, 40, 37, 46, 45, 31, 35, 12, 15, 1, 17, 32, 9, 13, 7, 16, 6},
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return names;
}

const QHash<quint32, QString> &digitKeyNames()
{
    static const QHash<quint32, QString> names = keyNamesFor({29, 18, 19, 20, 21, 23, 22, 26, 28, 25}, u"0123456789");
    return names;
}

const QHash<quint32, QString> &fixedKeyNames()
{
    static const QHash<quint32, QString> names{
        {36, QStringLiteral("Return")},
        {48, QStringLiteral("Tab")},
        {49, QStringLiteral("Space")},
        {53, QStringLiteral("Escape")},
    };
    return names;
}

constexpr quint32 spaceKeyCode = 49;

bool isReservedCommandShortcut(quint32 keyCode, quint32 flags)
{
    // Undo/redo, save as, new window and the screenshot keys with Shift; the standard application
    // and editing commands without it.
    static const QSet<quint32> withShift{6, 1, 45, 20, 21, 23};
    static const QSet<quint32> withoutShift{12, 13, 0, 1, 6, 7, 8, 9, 45, 31, 35, 3, 4, 46, 48, 49, 50};
    if (flags & HotkeyDescriptor::controlFlag)
        return false;
    return (flags & HotkeyDescriptor::shiftFlag) ? withShift.contains(keyCode) : withoutShift.contains(keyCode);
}

} // namespace

std::optional<HotkeyDescriptor> HotkeyDescriptor::fromKeyEvent(quint32 keyCode, quint32 eventFlags)
{
    quint32 flags = 0;
    if (eventFlags & eventCommandFlag)
        flags |= commandFlag;
    if (eventFlags & eventOptionFlag)
        flags |= optionFlag;
    if (eventFlags & eventControlFlag)
        flags |= controlFlag;
    if (eventFlags & eventShiftFlag)
        flags |= shiftFlag;
    if (flags == 0)
        return std::nullopt;
    return HotkeyDescriptor{keyCode, flags};
}

quint32 HotkeyDescriptor::eventModifierFlags() const
{
    quint32 flags = 0;
    if (modifierFlags & commandFlag)
        flags |= eventCommandFlag;
    if (modifierFlags & optionFlag)
        flags |= eventOptionFlag;
    if (modifierFlags & controlFlag)
        flags |= eventControlFlag;
    if (modifierFlags & shiftFlag)
        flags |= eventShiftFlag;
    return flags;
}

bool HotkeyDescriptor::isModifierOnly() const
{
    return modifierKeyLabels().contains(keyCode) && (modifierFlags & modifierMask) != 0;
}

std::optional<quint32> HotkeyDescriptor::modifierOnlyFlags() const
{
    if (!isModifierOnly())
        return std::nullopt;
    return modifierFlags & modifierMask;
}

std::optional<QString> HotkeyDescriptor::modifierKeyLabel() const
{
    if (!isModifierOnly())
        return std::nullopt;
    return modifierKeyLabels().value(keyCode);
}

bool HotkeyDescriptor::isReservedSystemShortcut() const
{
    if (isReserved() || isModifierOnly())
        return false;
    if ((modifierFlags & commandFlag) && !(modifierFlags & optionFlag))
        return isReservedCommandShortcut(keyCode, modifierFlags);
    // Control+Space switches the input source.
    return keyCode == spaceKeyCode && (modifierFlags & modifierMask) == controlFlag;
}

QStringList HotkeyDescriptor::displayComponents() const
{
    if (*this == fnKey())
        return {fnRoleLabel};
    if (*this == fnSpace())
        return {fnRoleLabel, keyName(spaceKeyCode)};
    if (isDisabled())
        return {};
    if (const std::optional<QString> label = modifierKeyLabel())
        return {*label};
    return modifierSymbols(modifierFlags) << keyName(keyCode);
}

QString HotkeyDescriptor::displayString() const
{
    return displayComponents().join(displaySeparator);
}

QString HotkeyDescriptor::keyName(quint32 keyCode)
{
    for (const QHash<quint32, QString> *names : {&letterKeyNames(), &digitKeyNames(), &fixedKeyNames()}) {
        if (const auto found = names->constFind(keyCode); found != names->cend())
            return *found;
    }
    return QStringLiteral("KeyCode %1").arg(keyCode);
}

QStringList HotkeyDescriptor::modifierSymbols(quint32 flags)
{
    QStringList symbols;
    if (flags & commandFlag)
        symbols << QStringLiteral("⌘");
    if (flags & optionFlag)
        symbols << QStringLiteral("⌥");
    if (flags & controlFlag)
        symbols << QStringLiteral("⌃");
    if (flags & shiftFlag)
        symbols << QStringLiteral("⇧");
    return symbols;
}

QJsonObject HotkeyDescriptor::toJson() const
{
    return {{QStringLiteral("keyCode"), double(keyCode)}, {QStringLiteral("modifierFlags"), double(modifierFlags)}};
}

std::optional<HotkeyDescriptor> HotkeyDescriptor::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const std::optional<quint32> keyCode = unsigned32(object.value(QStringLiteral("keyCode")));
    const std::optional<quint32> modifierFlags = unsigned32(object.value(QStringLiteral("modifierFlags")));
    if (!json.isObject() || !keyCode || !modifierFlags)
        return std::nullopt;
    return HotkeyDescriptor{*keyCode, *modifierFlags};
}
