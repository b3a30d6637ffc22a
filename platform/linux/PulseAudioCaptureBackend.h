#pragma once

#include "platform/AudioCaptureBackend.h"

#include <memory>

class PulseAudioCaptureServer;

// Capture through libpulse: the inputs are the server's sources (the unique id is the server's
// name for a source, as PulseAudioDeviceSystem gives it), each stream a record stream on one of
// them that the server converts to 16 kHz mono 16-bit samples. The connection to the server is
// made when the backend is made and kept, with the list of sources and the default input, so
// that opening and starting a stream wait for nothing: the first audio comes tens of
// milliseconds after the start. A source added or removed, or another default input, is the
// configuration change.
class PulseAudioCaptureBackend final : public AudioCaptureBackend
{
    Q_OBJECT

public:
    explicit PulseAudioCaptureBackend(QObject *parent = nullptr);
    ~PulseAudioCaptureBackend() override;

    std::unique_ptr<AudioCaptureStream> openStream(const std::optional<QString> &deviceUID) override;

private:
    std::shared_ptr<PulseAudioCaptureServer> m_server;
};
