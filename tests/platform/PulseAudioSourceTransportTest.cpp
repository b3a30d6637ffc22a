#include "platform/linux/PulseAudioSourceTransport.h"

#include <gtest/gtest.h>

// PipeWire's PulseAudio service shows a filter chain's output as a source without a master: the
// chain's capture stream, in the same link group, tells which source it hears. PulseAudio's own
// filters name their master (remaps are read from a real server in PulseAudioDeviceSystemTest).
namespace {

using Transport = AudioDeviceSystem::Transport;

PulseSource source(uint32_t index, const QString &name, const PulseProperties &properties, bool isMonitor = false)
{
    return PulseSource{index, name, isMonitor, properties};
}

const PulseProperties alsaUsbMicrophone{{QStringLiteral("device.api"), QStringLiteral("alsa")},
                                        {QStringLiteral("device.bus"), QStringLiteral("usb")},
                                        {QStringLiteral("media.class"), QStringLiteral("Audio/Source")}};

PulseProperties filterNode(const QString &linkGroup)
{
    return {{QStringLiteral("media.class"), QStringLiteral("Audio/Source")},
            {QStringLiteral("node.link-group"), linkGroup},
            {QStringLiteral("node.name"), QStringLiteral("effect_output.") + linkGroup}};
}

PulseCaptureStream captureOf(uint32_t source, const QString &linkGroup)
{
    return PulseCaptureStream{source, {{QStringLiteral("node.link-group"), linkGroup}}};
}

} // namespace

TEST(PulseAudioSourceTransportTest, APipeWireFilterChainTakesTheTransportOfTheSourceItHears)
{
    const std::vector<PulseSource> sources{
        source(40, QStringLiteral("alsa_input.usb-mic"), alsaUsbMicrophone),
        source(41, QStringLiteral("alsa_output.speakers.monitor"), {}, true),
        source(50, QStringLiteral("effect_output.denoise"), filterNode(QStringLiteral("denoise"))),
        source(51, QStringLiteral("effect_output.echo"), filterNode(QStringLiteral("echo"))),
        source(52, QStringLiteral("effect_output.monitored"), filterNode(QStringLiteral("monitored"))),
        source(53, QStringLiteral("effect_output.unlinked"), filterNode(QStringLiteral("unlinked"))),
        source(54, QStringLiteral("null-source"),
               {{QStringLiteral("media.class"), QStringLiteral("Audio/Source/Virtual")},
                {QStringLiteral("factory.name"), QStringLiteral("support.null-audio-sink")}}),
        source(55, QStringLiteral("effect_output.ring-a"), filterNode(QStringLiteral("ring-a"))),
        source(56, QStringLiteral("effect_output.ring-b"), filterNode(QStringLiteral("ring-b"))),
        // What module-echo-cancel makes over the microphone.
        source(57, QStringLiteral("alsa_input.usb-mic.echo-cancel"),
               {{QStringLiteral("device.class"), QStringLiteral("filter")},
                {QStringLiteral("device.master_device"), QStringLiteral("alsa_input.usb-mic")}}),
    };
    const std::vector<PulseCaptureStream> streams{
        PulseCaptureStream{40, {{QStringLiteral("application.name"), QStringLiteral("Recorder")}}},
        captureOf(40, QStringLiteral("denoise")),
        captureOf(50, QStringLiteral("echo")),
        captureOf(41, QStringLiteral("monitored")),
        captureOf(56, QStringLiteral("ring-a")),
        captureOf(55, QStringLiteral("ring-b")),
    };
    const struct
    {
        size_t source;
        Transport transport;
    } cases[] = {
        {0, Transport::Usb},     {1, Transport::Virtual}, {2, Transport::Usb},     {3, Transport::Usb},     {4, Transport::Other},
        {5, Transport::Virtual}, {6, Transport::Virtual}, {7, Transport::Virtual}, {8, Transport::Virtual}, {9, Transport::Usb},
    };
    for (const auto &[index, transport] : cases) {
        SCOPED_TRACE(sources[index].name.toStdString());
        EXPECT_EQ(sourceTransport(sources[index], sources, streams), transport);
    }
}
