// CPU time of the capture's audio path per second of audio: 48 kHz float stereo blocks of 1024
// frames, as a sound server delivers them, converted to 16 kHz mono on the tap and collected as
// 16-bit PCM chunks, the work of the audio thread and of the main thread together. Prints the
// median time per second of audio.
#include "audio/AudioCaptureTap.h"
#include "audio/PCMBufferCollector.h"
#include "platform/testing/FakeAudioCaptureBackend.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One second of a 440 Hz sine at half scale, in 1024-frame blocks.
std::vector<AudioCaptureBuffer> oneSecondAt48kHzStereo()
{
    const AudioCaptureFormat format{48000, 2, AudioCaptureFormat::SampleType::Float32};
    const FakeAudioCaptureBackend::Source sine = FakeAudioCaptureBackend::sine(440, 0.5);
    std::vector<AudioCaptureBuffer> blocks;
    for (int first = 0; first < format.sampleRate; first += 1024) {
        const int frames = std::min(1024, format.sampleRate - first);
        blocks.push_back({format, sine(first, frames, format)});
    }
    return blocks;
}

void BM_AudioPathPerSecondOfAudio(benchmark::State &state)
{
    const std::vector<AudioCaptureBuffer> second = oneSecondAt48kHzStereo();
    AudioCaptureTap tap(16000, RodaLogger(QStringLiteral("audio")), [] {});
    tap.setOpen(true);
    qsizetype chunkBytes = 0;
    for (auto _ : state) {
        PCMBufferCollector collector(16000, 1, PCMBufferCollector::recordingGain);
        for (const AudioCaptureBuffer &block : second) {
            tap.process(block);
            for (const AudioFloatBuffer &converted : tap.takeConverted()) {
                if (const std::optional<QByteArray> chunk = collector.append(converted))
                    chunkBytes += chunk->size();
            }
        }
        benchmark::DoNotOptimize(chunkBytes);
    }
    state.counters["pcm_bytes_per_second"] = benchmark::Counter(double(chunkBytes) / double(state.iterations()));
}

} // namespace

BENCHMARK(BM_AudioPathPerSecondOfAudio)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
