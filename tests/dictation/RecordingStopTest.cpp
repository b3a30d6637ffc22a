#include "dictation/RecordingStop.h"

#include "tests/dictation/RecordingFixture.h"

#include "async/Sleep.h"
#include "dictation/OutcomeRecording.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

using namespace std::chrono_literals;

class RecordingStopTest : public RecordingTest
{
protected:
    // Nothing reaches the microphone until the input check gives up on it.
    void failForWantOfAudio()
    {
        clock->advance(3);
        ASSERT_FALSE(state().isRecording);
    }

    std::shared_ptr<Script::Connection> connectionOf(const QString &sessionID)
    {
        for (const auto &connection : recognitionScript().connections())
            if (connection->sessionID == sessionID)
                return connection;
        return nullptr;
    }
};

// What the microphone heard goes to the streaming session before its "end", also when the key is
// released before the socket is open.
TEST_F(RecordingStopTest, EveryCapturedSampleReachesTheStreamBeforeItsEnd)
{
    recordingViewModel.setStreamingEnabled(true);
    for (const bool releasedWhileConnecting : {true, false}) {
        SCOPED_TRACE(releasedWhileConnecting ? "released while connecting" : "released once open");
        press();
        const QString request = requestID();
        const QString session = state().activeDictationSessionID.value_or(QString());
        if (releasedWhileConnecting)
            ASSERT_TRUE(coordinator().streaming().current()->isConnecting());
        else
            ASSERT_TRUE(waitFor([this] { return coordinator().streaming().hasOpenSession(); }));
        speak(1);
        release();
        const double recorded = state().dictationMetrics.value(request).recordingDuration;
        ASSERT_GT(recorded, 0.9);

        ASSERT_TRUE(waitFor([&] {
            const auto connection = connectionOf(session);
            return connection && connection->types().contains(QStringLiteral("end"));
        }));
        const auto connection = connectionOf(session);
        EXPECT_EQ(connection->audio.size(), qsizetype(std::lround(recorded * 16000)) * 2);
        const QStringList types = connection->types();
        EXPECT_EQ(types.lastIndexOf(QStringLiteral("audio_frame")), types.indexOf(QStringLiteral("end")) - 1);
    }
}

// A quit hands the recording to processing as its release would; the release that still comes
// afterwards (the keyboard confirms one a moment after the key went up) leaves that dictation alone.
TEST_F(RecordingStopTest, QuitHandsTheRecordingToProcessingAndALateReleaseLeavesItAlone)
{
    press();
    const std::optional<QString> session = state().activeDictationSessionID;
    ASSERT_TRUE(session);
    speak(1);
    stop().stopForQuit();
    EXPECT_FALSE(state().isRecording);
    EXPECT_TRUE(state().transcriptionTask.isActive());
    EXPECT_EQ(recordingViewModel.status(), RecordingStatus::transcribing());

    release();
    EXPECT_EQ(state().activeDictationSessionID, session);
    EXPECT_TRUE(failureRows().isEmpty());
}

// Once the quit has begun no shortcut records, and the microphone stays closed: a hold pending at
// that moment is dropped, and neither a key-down already on its way, nor the dictation key, its
// hold or the hands-free shortcut pressed afterwards starts anything.
TEST_F(RecordingStopTest, NoShortcutRecordsOnceTheQuitHasBegun)
{
    constexpr double holdDelay = 0.1;
    holdFnToDictate(holdDelay);
    fnDown();
    ASSERT_EQ(microphone.runningStreamCount(), 1) << "the microphone opens while the hold is pending";
    // A key-down that the coordinator has yet to handle.
    hotkeyManager->onKeyDown();
    const int starts = microphone.device(microphoneUID)->startAttempts;
    const quint64 generation = state().recordingGeneration;

    coordinator().beginQuit();
    EXPECT_EQ(microphone.runningStreamCount(), 0) << "the pending hold was not dropped";
    advance(holdDelay);
    fnUp();
    const struct
    {
        const char *name;
        std::function<void()> press;
        std::function<void()> release;
    } roads[] = {
        {"the dictation key", [this] { press(); }, [this] { release(); }},
        {"the dictation key held past its hold delay",
         [this] {
             fnDown();
             advance(holdDelay);
         },
         [this] { fnUp(); }},
        {"the hands-free shortcut", [this] { pressHandsFree(); }, [] {}},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        road.press();
        EXPECT_EQ(microphone.runningStreamCount(), 0);
        EXPECT_FALSE(state().isRecording);
        road.release();
    }
    EXPECT_EQ(microphone.device(microphoneUID)->startAttempts, starts);
    EXPECT_EQ(state().recordingGeneration, generation) << "a recording started";
    EXPECT_FALSE(capsulePanel.visible);
}

TEST_F(RecordingStopTest, ReleaseLeavesAHandsFreeRecordingRunning)
{
    press();
    state().handsFreeActive = true;
    release();
    EXPECT_TRUE(state().isRecording);
    EXPECT_FALSE(state().isHotkeyPressed);
    EXPECT_TRUE(state().activeRequestID.has_value());
}

TEST_F(RecordingStopTest, ClipOfTheMinimumLengthIsProcessedAndAShorterOneLeavesOneFailureRow)
{
    // A little over half a second of speech (long enough to be recognised, so that the probe's
    // processing waits for the service), as long as the capture makes it.
    state().minimumRecordingDuration = 0;
    press();
    const QString probe = requestID();
    speak(0.6);
    release();
    const double length = state().dictationMetrics.value(probe).recordingDuration;
    ASSERT_GT(length, 0.5);

    for (const double minimum : {length, std::nextafter(length, 1.0)}) {
        const bool tooShort = minimum > length;
        SCOPED_TRACE(tooShort ? "a hair shorter than the minimum" : "exactly the minimum");
        state().minimumRecordingDuration = minimum;
        const qsizetype rowsBefore = failureRows().size();
        press();
        const QString request = requestID();
        speak(0.6);
        release();
        EXPECT_FALSE(state().isRecording);
        EXPECT_FALSE(state().activeRequestID.has_value());
        if (!tooShort) {
            EXPECT_EQ(failureRows().size(), rowsBefore);
            EXPECT_EQ(recordingViewModel.status(), RecordingStatus::transcribing());
            continue;
        }
        ASSERT_EQ(failureRows().size(), rowsBefore + 1);
        EXPECT_EQ(failureRows().first().fullText, localizedString(QStringLiteral("roda_dashboard_recording_below_threshold")));
        EXPECT_EQ(failureRows().first().context.requestID, request);
        EXPECT_EQ(failureRows().first().context.appName, QStringLiteral("gedit"));
        EXPECT_EQ(recordingViewModel.status(), RecordingStatus::idle());
        EXPECT_FALSE(capsulePanel.visible);
        EXPECT_FALSE(state().dictationMetrics.contains(request));
        EXPECT_FALSE(state().activeDictationSessionID.has_value());
    }
}

// A too-short recording closes its end-of-recognition event at once, so each stop's termination
// type shows there.
TEST_F(RecordingStopTest, EachWayOfStoppingNamesItsTermination)
{
    struct Case
    {
        const char *name;
        std::function<void()> stop;
        QString termination;
    };
    const Case cases[] = {
        {"key release", [this] { release(); }, QStringLiteral("user")},
        {"hands-free stop control",
         [this] {
             stop().stopRecording(RecordingCompletionBehavior::toast, QStringLiteral("免按模式手动结束"),
                                  QStringLiteral("click-stop"));
         },
         QStringLiteral("click-stop")},
        {"time-out", [this] { stop().stopRecording(RecordingCompletionBehavior::inject, QStringLiteral("录音超时")); },
         QStringLiteral("auto-timeout")},
        {"input device change",
         [this] {
             deviceSwitch().handleAppInputSourceChanged(
                 {microphoneUID, QStringLiteral("Microphone"), QStringLiteral("usb"), QStringLiteral("USB"), {}});
         },
         QStringLiteral("device-switch")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        press();
        speak(0.2);
        c.stop();
        EXPECT_FALSE(state().isRecording);
        EXPECT_EQ(lastEventParam(QStringLiteral("end_asr"), QStringLiteral("type")), c.termination);
        EXPECT_EQ(events(QStringLiteral("end_asr")).last().params.value(QStringLiteral("is_success")), AnalyticsValue(false));
    }
}

TEST_F(RecordingStopTest, ReleaseAfterTheInputGaveNoAudioWritesNoSecondFailureRow)
{
    press();
    failForWantOfAudio();
    release();
    EXPECT_EQ(failureMessages(), QStringList{localizedString(QStringLiteral("app_input_device_no_audio"))});
    EXPECT_FALSE(state().activeRequestID.has_value());
    EXPECT_FALSE(state().isHotkeyPressed);
}

TEST_F(RecordingStopTest, NewStopLeavesTheEarlierDictationsProcessingRunning)
{
    // An earlier dictation's processing that is still waiting for its result.
    state().transcriptionTask = async::TaskHandle<>([](async::CancellationToken token) { return async::sleepFor(1h, token); });
    press();
    speak(1);
    release();

    ASSERT_EQ(state().earlierTranscriptionTasks.size(), 1u);
    EXPECT_TRUE(state().earlierTranscriptionTasks.front().isActive());
    EXPECT_FALSE(state().earlierTranscriptionTasks.front().isCancelled());
}

TEST_F(RecordingStopTest, SoundMutedForARecordingComesBackOnEveryWayOut)
{
    struct Case
    {
        const char *name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"release",
         [this] {
             speak(1);
             release();
         }},
        {"too short",
         [this] {
             speak(0.1);
             release();
         }},
        {"input device change",
         [this] {
             deviceSwitch().handleAppInputSourceChanged(
                 {microphoneUID, QStringLiteral("Microphone"), QStringLiteral("usb"), QStringLiteral("USB"), {}});
         }},
        {"no audio, then release",
         [this] {
             failForWantOfAudio();
             release();
         }},
        {"device switch called off by the release",
         [this] {
             speak(1);
             deviceSwitch().handleDeviceSwitchBegin(QStringLiteral("USB"), audioController->stopRecording());
             release();
             deviceSwitch().handleDeviceSwitchCompleted();
         }},
        {"device switch whose resume cannot start capture",
         [this] {
             speak(1);
             deviceSwitch().handleDeviceSwitchBegin(QStringLiteral("USB"), audioController->stopRecording());
             microphone.failNextStarts(microphoneUID, 100);
             deviceSwitch().handleDeviceSwitchCompleted();
         }},
    };
    muteWhileRecording();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        microphone.failNextStarts(microphoneUID, 0);
        press();
        ASSERT_TRUE(state().isRecording);
        EXPECT_TRUE(speakerIsSilenced());
        c.end();
        EXPECT_FALSE(state().isRecording);
        EXPECT_FALSE(speakerIsSilenced());
        EXPECT_FLOAT_EQ(audioDevices.device(speakerID)->volumes.value(AudioDeviceSystem::mainElement), speakerVolume);
        state().ignoreNextHotkeyUp = false;
        state().isHotkeyPressed = false;
    }
}

TEST_F(RecordingStopTest, SoundIsLeftAloneWhenMutingIsOff)
{
    press();
    speak(1);
    release();
    EXPECT_FALSE(speakerIsSilenced());
    EXPECT_TRUE(audioDevices.volumeWrites.isEmpty());
}

} // namespace
