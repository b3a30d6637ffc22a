#pragma once

#include "platform/AudioDeviceSystem.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <vector>

// How the devices of a PulseAudio server (or of PipeWire's PulseAudio service) are attached,
// read from their properties.
//
// A source made by a module over another source (echo cancellation, noise suppression, a remap,
// a PipeWire filter chain) carries no hardware properties of its own, yet it is the microphone
// its user speaks into: it takes the transport of the source that feeds it, down the chain.
// PulseAudio's filters name that source in "device.master_device"; PipeWire's filter nodes share
// a "node.link-group" with the capture stream that reads it. A chain that ends on the monitor of
// an output is a microphone that somebody set up to hear what plays there; its transport is not
// known. Monitors themselves, null sources and chains with nothing under them are virtual.
using PulseProperties = QMap<QString, QString>;

struct PulseSource
{
    uint32_t index = 0;
    QString name;
    bool isMonitor = false;
    PulseProperties properties;
};

// A stream that records from a source, such as the capture side of a filter.
struct PulseCaptureStream
{
    uint32_t source = 0;
    PulseProperties properties;
};

AudioDeviceSystem::Transport sinkTransport(const PulseProperties &properties);
AudioDeviceSystem::Transport sourceTransport(const PulseSource &source, const std::vector<PulseSource> &sources,
                                             const std::vector<PulseCaptureStream> &streams);
// Whether the source's transport may depend on other sources and streams (it has no hardware
// properties of its own and is no monitor).
bool transportDependsOnChain(const PulseSource &source);
