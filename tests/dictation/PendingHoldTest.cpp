// The microphone opens when the dictation key goes down, before its hold is recognised: what it
// hears then is the start of the recording and reaches the stream first, and a press that comes
// to nothing leaves no stream open and nothing heard behind for the next dictation.
#include "tests/dictation/RecordingFixture.h"

#include "audio/AudioCaptureController.h"
#include "input/hotkeys/HotkeyManager.h"
#include "platform/KeyEvent.h"

#include <QList>

#include <functional>

namespace {

constexpr quint16 aKeyCode = 0;

// The frames that the capture's conversion may still hold when a chunk is reported.
constexpr double conversionLatency = 64;

// The frames of 16-bit mono bytes.
double framesOf(const QByteArray &pcm)
{
    return double(pcm.size() / 2);
}

} // namespace

class PendingHoldTest : public RecordingTest
{
protected:
    static constexpr double holdDelay = 0.1;
    // Frames heard between the press and the recognition of the hold (0.05 s), and after it.
    static constexpr int leadIn = 800;
    static constexpr int spoken = 9600;

    void SetUp() override
    {
        RecordingTest::SetUp();
        recordingViewModel.setStreamingEnabled(true);
        focusTextField();
        holdFnToDictate(holdDelay);
        const std::function<void(const QByteArray &)> forward = audioController->onPCMChunk;
        audioController->onPCMChunk = [this, forward](const QByteArray &chunk) {
            reported.append(chunk);
            forward(chunk);
        };
    }

    // Fn held past the hold delay with speech from the press on, released after `spoken` frames more.
    void dictate()
    {
        fnDown();
        microphone.play(leadIn);
        advance(holdDelay);
        ASSERT_TRUE(state().isRecording);
        microphone.play(spoken);
        fnUp();
        ASSERT_TRUE(waitForDictation());
    }

    // What the capture reported, chunk by chunk.
    QList<QByteArray> reported;
};

TEST_F(PendingHoldTest, TheStreamGetsEveryChunkFromThePressOnInOrder)
{
    dictate();

    ASSERT_FALSE(reported.isEmpty());
    EXPECT_NEAR(framesOf(reported.first()), leadIn, conversionLatency)
        << "the audio heard while the hold was pending comes first";
    const auto connection = recognitionScript().lastConnection();
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->audio, reported.join());
    EXPECT_NEAR(framesOf(connection->audio), leadIn + spoken, conversionLatency);
}

TEST_F(PendingHoldTest, ATapOrAChordLeavesNoStreamOpenAndSendsNothing)
{
    for (const bool chord : {false, true}) {
        SCOPED_TRACE(chord ? "chord" : "tap");
        fnDown();
        EXPECT_EQ(microphone.runningStreamCount(), 1) << "the microphone opens at the press";
        microphone.play(leadIn);
        if (chord)
            sendKey(KeyEvent::Type::KeyDown, aKeyCode);
        else
            fnUp();
        advance(holdDelay);
        if (chord)
            fnUp();

        EXPECT_FALSE(state().isRecording);
        EXPECT_EQ(microphone.runningStreamCount(), 0);
        EXPECT_EQ(audioController->captureState(), AudioCaptureState::Inactive);
        EXPECT_TRUE(reported.isEmpty());
        EXPECT_TRUE(recognitionScript().connections().empty());
        // Past the double-tap interval: the next press is a first tap again.
        advance(1);
    }
}

// The onboarding's shortcut step and the settings' shortcut field record keys: holding the
// dictation key there opens no microphone, and the next dictation hears nothing said meanwhile.
TEST_F(PendingHoldTest, AHoldWhileAShortcutIsRecordedOpensNothingAndLeavesNothingForTheNextDictation)
{
    hotkeyManager->setDictationShortcutCaptureActive(true);
    fnDown();
    advance(0.3);
    EXPECT_EQ(microphone.runningStreamCount(), 0);
    fnUp();
    speak(3);
    hotkeyManager->setDictationShortcutCaptureActive(false);
    advance(1);

    dictate();

    const auto connection = recognitionScript().lastConnection();
    ASSERT_TRUE(connection);
    // The lead-in is what was heard within the hold delay of the press.
    EXPECT_NEAR(framesOf(connection->audio), leadIn + spoken, conversionLatency);
}
