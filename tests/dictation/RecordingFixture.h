#pragma once

#include "tests/dictation/CoordinatorFixture.h"
#include "tests/support/RunTask.h"

#include "core/HotkeyDescriptor.h"
#include "core/Localization.h"
#include "dictation/DeviceSwitch.h"
#include "dictation/RecordingStart.h"
#include "dictation/RecordingStop.h"
#include "platform/KeyEvent.h"
#include "platform/testing/FakeAudioDeviceSystem.h"
#include "platform/testing/FakeGlobalKeyboard.h"
#include "usage/UsageHistoryEntry.h"

#include <QCoreApplication>

#include <algorithm>

// A signed-in coordinator whose recordings run on the fake microphone, with a speaker whose
// volume the mute touches, and short ways to press, speak into and release the shortcut.
class RecordingTest : public CoordinatorTest
{
protected:
    static constexpr AudioDeviceSystem::DeviceID speakerID = 2;
    static constexpr float speakerVolume = 0.8f;
    static constexpr quint16 fnKeyCode = 63;

    void SetUp() override
    {
        CoordinatorTest::SetUp();
        audioDevices.plug(
            FakeAudioDeviceSystem::output(speakerID, QStringLiteral("Speakers"), QStringLiteral("speakers"), speakerVolume));
        audioDevices.setDefaultOutput(speakerID);
        state().minimumRecordingDuration = 0.5;
        // No streaming session unless a test asks for one: an opening still under way when the
        // test ends would never finish.
        recordingViewModel.setStreamingEnabled(false);
        finishOnboarding(true);
        coordinator().start();
        clock->runDue();
        testsupport::flushPostedEvents();
    }

    // Whether the signed-in user has been through onboarding (else dictations count as its guide).
    void finishOnboarding(bool finished)
    {
        defaults->setBoolean(QStringLiteral("OnboardingCompleted_") + authManager->state().session->userID, finished);
    }

    RecordingStart &start() { return coordinator().recordingStart(); }
    RecordingStop &stop() { return coordinator().recordingStop(); }
    DeviceSwitch &deviceSwitch() { return coordinator().deviceSwitch(); }

    // The shortcuts as the hotkey manager reports them.
    void press() { deliver(hotkeyManager->onKeyDown); }
    void release() { deliver(hotkeyManager->onKeyUp); }
    void pressHandsFree() { deliver(hotkeyManager->onHandsFreeShortcut); }
    // The Fn key (Right Ctrl) as the user presses it, through the hotkey manager: held past
    // `holdDelay` it is the dictation key.
    void holdFnToDictate(double holdDelay)
    {
        hotkeyManager->updateFnLongPress(true, holdDelay);
        advance(0);
    }
    void fnDown()
    {
        keyboard.liveFlags = HotkeyDescriptor::eventFnFlag;
        sendKey(KeyEvent::Type::FlagsChanged, fnKeyCode);
    }
    // Up, and the release confirmed.
    void fnUp()
    {
        keyboard.liveFlags = 0;
        sendKey(KeyEvent::Type::FlagsChanged, fnKeyCode);
        advance(0.05);
    }
    void sendKey(KeyEvent::Type type, quint16 keyCode)
    {
        KeyEvent event;
        event.type = type;
        event.keyCode = keyCode;
        event.modifierFlags = keyboard.liveFlags;
        event.timestamp = clock->now();
        keyboard.send(FakeGlobalKeyboard::Road::GlobalMonitor, event);
        advance(0);
    }
    // Moves the hand-driven clock on; what falls due and what it posts run.
    void advance(double seconds)
    {
        clock->advance(seconds);
        testsupport::flushPostedEvents();
    }

    // The microphone hears `seconds` of its tone.
    void speak(double seconds) { microphone.play(int(seconds * 16000)); }

    // A dictation's history row is written.
    [[nodiscard]] bool waitForDictation()
    {
        return waitFor([this] {
            return std::any_of(usageStore->history().cbegin(), usageStore->history().cend(),
                               [](const UsageHistoryEntry &entry) { return entry.kind == UsageHistoryEntry::Kind::dictation; });
        });
    }

    QString requestID() { return state().activeRequestID.value_or(QString()); }

    QList<UsageHistoryEntry> failureRows() const
    {
        QList<UsageHistoryEntry> rows;
        for (const UsageHistoryEntry &entry : usageStore->history()) {
            if (entry.kind == UsageHistoryEntry::Kind::dictationFailure)
                rows.append(entry);
        }
        return rows;
    }
    QStringList failureMessages() const
    {
        QStringList messages;
        for (const UsageHistoryEntry &row : failureRows())
            messages.append(row.fullText.value_or(QString()));
        return messages;
    }

    // A parameter of the newest event of that name, as text; "<absent>" when missing.
    QString lastEventParam(const QString &event, const QString &key) const
    {
        const auto recorded = events(event);
        return recorded.isEmpty() ? QStringLiteral("<no event>") : textParam(recorded.last().params, key);
    }

    bool speakerIsSilenced() { return systemAudioMute->isMuted(); }

    static void deliver(const std::function<void()> &callback)
    {
        ASSERT_TRUE(callback);
        callback();
        testsupport::flushPostedEvents();
    }

    void muteWhileRecording()
    {
        changeSettings([](VozoZovurido &settings) { settings.muteOtherAudioDuringRecording = true; });
    }
};
