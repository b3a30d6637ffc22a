#include "platform/AudioCaptureBackend.h"

#include "platform/linux/PulseAudioCaptureBackend.h"
#include "platform/testing/FakeAudioCaptureBackend.h"

std::unique_ptr<AudioCaptureBackend> makeAudioCaptureBackend(PlatformBackend backend)
{
    if (backend == PlatformBackend::Fake)
        return std::make_unique<FakeAudioCaptureBackend>();
    return std::make_unique<PulseAudioCaptureBackend>();
}

#include "moc_AudioCaptureBackend.cpp"
