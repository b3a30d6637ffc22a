#include "audio/AudioTransportType.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<AudioTransportType, const char *>, 6> rawValues{{
    {AudioTransportType::bluetooth, "bluetooth"},
    {AudioTransportType::builtIn, "built_in"},
    {AudioTransportType::usb, "usb"},
    {AudioTransportType::virtual_, "virtual"},
    {AudioTransportType::aggregate, "aggregate"},
    {AudioTransportType::unknown, "unknown"},
}};

} // namespace

QString rawValue(AudioTransportType type)
{
    for (const auto &[value, raw] : rawValues) {
        if (value == type)
            return QString::fromLatin1(raw);
    }
    return {};
}

std::optional<AudioTransportType> audioTransportTypeFromRaw(const QString &raw)
{
    for (const auto &[value, text] : rawValues) {
        if (raw == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

AudioTransportType audioTransportTypeFrom(std::optional<AudioDeviceSystem::Transport> transport)
{
    using Transport = AudioDeviceSystem::Transport;
    switch (transport.value_or(Transport::Other)) {
    case Transport::Bluetooth:
    case Transport::BluetoothLowEnergy:
        return AudioTransportType::bluetooth;
    case Transport::BuiltIn:
        return AudioTransportType::builtIn;
    case Transport::Usb:
        return AudioTransportType::usb;
    case Transport::Virtual:
        return AudioTransportType::virtual_;
    case Transport::Aggregate:
        return AudioTransportType::aggregate;
    case Transport::Other:
        break;
    }
    return AudioTransportType::unknown;
}
