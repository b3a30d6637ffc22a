#include "core/HotkeyDescriptor.h"

#include <cmath>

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

} // namespace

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
