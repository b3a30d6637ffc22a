#include "platform/linux/PulseAudioSourceTransport.h"

#include <algorithm>
#include <optional>
#include <set>

namespace {

using Transport = AudioDeviceSystem::Transport;

// The transport named by the hardware properties, when there are any.
std::optional<Transport> hardwareTransport(const PulseProperties &properties)
{
    const QString bus = properties.value(QStringLiteral("device.bus"));
    const QString api = properties.value(QStringLiteral("device.api"));
    if (bus == QLatin1String("bluetooth") || api.startsWith(QLatin1String("bluez")))
        return Transport::Bluetooth;
    if (bus == QLatin1String("usb"))
        return Transport::Usb;
    if (bus == QLatin1String("pci") || bus == QLatin1String("platform") || bus == QLatin1String("isa")
        || properties.value(QStringLiteral("device.form_factor")) == QLatin1String("internal"))
        return Transport::BuiltIn;
    return std::nullopt;
}

// A device that nothing else feeds. Null devices are "abstract", monitors "monitor" and filters
// "filter"; a device that a module made without any hardware API behind it is virtual as well.
Transport standaloneTransport(const PulseProperties &properties)
{
    const QString deviceClass = properties.value(QStringLiteral("device.class"));
    if (deviceClass == QLatin1String("abstract") || deviceClass == QLatin1String("filter")
        || deviceClass == QLatin1String("monitor") || properties.value(QStringLiteral("device.api")).isEmpty())
        return Transport::Virtual;
    return Transport::Other;
}

const PulseSource *sourceWhere(const std::vector<PulseSource> &sources, const auto &matches)
{
    const auto found = std::find_if(sources.cbegin(), sources.cend(), matches);
    return found == sources.cend() ? nullptr : &*found;
}

// The source that feeds a filter: its master, or what the capture end of its link group reads.
const PulseSource *feedingSource(const PulseSource &filter, const std::vector<PulseSource> &sources,
                                 const std::vector<PulseCaptureStream> &streams)
{
    const QString master = filter.properties.value(QStringLiteral("device.master_device"));
    if (!master.isEmpty())
        return sourceWhere(sources, [&](const PulseSource &source) { return source.name == master; });
    const QString linkGroup = filter.properties.value(QStringLiteral("node.link-group"));
    if (linkGroup.isEmpty())
        return nullptr;
    const auto capture = std::find_if(streams.cbegin(), streams.cend(), [&](const PulseCaptureStream &stream) {
        return stream.properties.value(QStringLiteral("node.link-group")) == linkGroup;
    });
    if (capture == streams.cend())
        return nullptr;
    return sourceWhere(sources, [&](const PulseSource &source) { return source.index == capture->source; });
}

} // namespace

Transport sinkTransport(const PulseProperties &properties)
{
    return hardwareTransport(properties).value_or(standaloneTransport(properties));
}

bool transportDependsOnChain(const PulseSource &source)
{
    return !source.isMonitor && !hardwareTransport(source.properties);
}

Transport sourceTransport(const PulseSource &source, const std::vector<PulseSource> &sources,
                          const std::vector<PulseCaptureStream> &streams)
{
    if (source.isMonitor)
        return Transport::Virtual;
    std::set<uint32_t> visited;
    const PulseSource *current = &source;
    while (visited.insert(current->index).second) {
        if (const std::optional<Transport> hardware = hardwareTransport(current->properties))
            return *hardware;
        const PulseSource *feeder = feedingSource(*current, sources, streams);
        if (!feeder)
            return standaloneTransport(current->properties);
        if (feeder->isMonitor)
            return Transport::Other;
        current = feeder;
    }
    return Transport::Virtual; // filters feeding each other in a ring
}
